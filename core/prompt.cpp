/*
 * Routes every box, text or item input, file dialog, URL, detached start and clipboard call
 * through the one Prompt that instance() returns. That is the installed prompt, or else a built-in
 * SilentPrompt that gives negative answers and starts nothing. The static shorthands fill a
 * Message and hand it to that prompt's showMessage.
 */
#include "core/prompt.h"

#include <QUrl>

namespace {

class SilentPrompt final : public Prompt {
public:
    // Answers Cancel when the box offers it, else No, else NoButton. So a Yes/No/Cancel box gets
    // Cancel and an Ok box gets NoButton.
    int showMessage(QWidget*, const Message& message) override
    {
        if (message.buttons & Cancel)
            return Cancel;
        if (message.buttons & No)
            return No;
        return NoButton;
    }
    QString getText(QWidget*, const QString&, const QString&, const QString&, bool* ok) override
    {
        // ok may be null; when it is given it is set to false, as for a dialog the user cancelled.
        if (ok)
            *ok = false;
        return QString();
    }
    QString getItem(QWidget*, const QString&, const QString&, const QStringList&, int, bool, bool* ok) override
    {
        if (ok)
            *ok = false;
        return QString();
    }
    QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QStringList getOpenFileNames(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString getExistingDirectory(QWidget*, const QString&, const QString&) override { return QString(); }
    // 0 is the result code of a rejected dialog.
    int execDialog(QDialog*) override { return 0; }
    bool openUrl(const QUrl&) override { return false; }
    bool startDetached(const QString&, const QStringList&) override { return false; }
    void setClipboardText(const QString&) override {}
};

// install only stores this pointer, so the prompt must outlive its use; null brings back the
// silent prompt.
Prompt* installedPrompt = nullptr;

int box(QWidget* parent, Prompt::Icon icon, const QString& title, const QString& text, int buttons,
        int defaultButton = Prompt::NoButton)
{
    Prompt::Message message;
    message.icon = icon;
    message.title = title;
    message.text = text;
    message.buttons = buttons;
    message.defaultButton = defaultButton;
    return Prompt::instance().showMessage(parent, message);
}

} // namespace

Prompt::~Prompt() = default;

Prompt& Prompt::instance()
{
    static SilentPrompt silent;
    // The silent prompt is built on first use and lives until the program exits.
    return installedPrompt ? *installedPrompt : silent;
}

void Prompt::install(Prompt* prompt)
{
    installedPrompt = prompt;
}

int Prompt::critical(QWidget* parent, const QString& title, const QString& text, int buttons)
{
    return box(parent, Icon::Critical, title, text, buttons);
}

int Prompt::warning(QWidget* parent, const QString& title, const QString& text, int buttons)
{
    return box(parent, Icon::Warning, title, text, buttons);
}

int Prompt::information(QWidget* parent, const QString& title, const QString& text, int buttons)
{
    return box(parent, Icon::Information, title, text, buttons);
}

int Prompt::question(QWidget* parent, const QString& title, const QString& text, int buttons)
{
    return box(parent, Icon::Question, title, text, buttons);
}

int Prompt::choose(QWidget* parent, Icon icon, const QString& title, const QString& text,
                   const QStringList& actions, int buttons, int defaultButton)
{
    Message message;
    message.icon = icon;
    message.title = title;
    message.text = text;
    message.buttons = buttons;
    message.defaultButton = defaultButton;
    // Only choose sets actions; box leaves the list empty.
    message.actions = actions;
    return instance().showMessage(parent, message);
}

int Prompt::destructiveQuestion(QWidget* parent, const QString& title, const QString& text, int buttons, Icon icon)
{
    // Yes|No defaults to No, and Yes|Cancel, which has no No, defaults to Cancel.
    return box(parent, icon, title, text, buttons, (buttons & No) ? No : Cancel);
}
