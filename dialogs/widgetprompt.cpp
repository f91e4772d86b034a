/*
 * Implements Prompt with Qt widgets: most methods hand their arguments straight to the matching
 * QInputDialog, QFileDialog, QDesktopServices, QProcess or clipboard call and return its result.
 * showMessage does more: it builds a QMessageBox from the message's standard buttons plus named
 * action buttons, and maps a clicked action back to a Prompt code.
 */
#include "dialogs/widgetprompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

// The matching values let showMessage pass message.buttons and defaultButton to QMessageBox by a
// plain cast and return exec()'s result unchanged; a value that drifted stops the build instead of
// mapping a click to the wrong answer.
static_assert(Prompt::Ok == QMessageBox::Ok && Prompt::Cancel == QMessageBox::Cancel
                  && Prompt::Yes == QMessageBox::Yes && Prompt::No == QMessageBox::No
                  && Prompt::Save == QMessageBox::Save && Prompt::Close == QMessageBox::Close
                  && Prompt::Discard == QMessageBox::Discard,
              "Prompt buttons must match QMessageBox");

namespace {
// NoIcon falls out of the switch to QMessageBox::NoIcon, as does any value outside the listed
// cases.
QMessageBox::Icon boxIcon(Prompt::Icon icon)
{
    switch (icon) {
    case Prompt::Icon::Information:
        return QMessageBox::Information;
    case Prompt::Icon::Warning:
        return QMessageBox::Warning;
    case Prompt::Icon::Critical:
        return QMessageBox::Critical;
    case Prompt::Icon::Question:
        return QMessageBox::Question;
    case Prompt::Icon::NoIcon:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

int WidgetPrompt::showMessage(QWidget* parent, const Message& message)
{
    QMessageBox box(boxIcon(message.icon), message.title, message.text,
                    QMessageBox::StandardButtons(message.buttons), parent);
    box.setTextFormat(message.format);
    QList<QAbstractButton*> actions;
    for (const QString& action : message.actions) {
        QPushButton* button = box.addButton(action, QMessageBox::ActionRole);
        // The name comes from the text, lower-cased with spaces removed: "Open folder" becomes
        // "openfolderButton".
        button->setObjectName(action.toLower().remove(QLatin1Char(' ')) + QStringLiteral("Button"));
        actions << button;
    }
    // Actions are counted from FirstAction: defaultButton FirstAction + 1 picks the second action.
    // Outside the actions, any value but NoButton is taken as a standard button.
    const int defaultAction = message.defaultButton - FirstAction;
    if (defaultAction >= 0 && defaultAction < actions.size())
        box.setDefaultButton(static_cast<QPushButton*>(actions.at(defaultAction)));
    else if (message.defaultButton != NoButton)
        box.setDefaultButton(QMessageBox::StandardButton(message.defaultButton));
    const int result = box.exec();
    // exec() gives no usable code for an ActionRole button, so the clicked action's index becomes
    // actionButton(index); when no action was clicked, indexOf gives -1 and exec()'s standard
    // button stands.
    const int clicked = actions.indexOf(box.clickedButton());
    return clicked >= 0 ? actionButton(clicked) : result;
}

QString WidgetPrompt::getText(QWidget* parent, const QString& title, const QString& label,
                              const QString& text, bool* ok)
{
    return QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, ok);
}

QString WidgetPrompt::getItem(QWidget* parent, const QString& title, const QString& label,
                              const QStringList& items, int current, bool editable, bool* ok)
{
    return QInputDialog::getItem(parent, title, label, items, current, editable, ok);
}

QString WidgetPrompt::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList WidgetPrompt::getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                           const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString WidgetPrompt::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString WidgetPrompt::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

// Returns exec()'s result code, such as QDialog::Accepted.
int WidgetPrompt::execDialog(QDialog* dialog)
{
    return dialog->exec();
}

bool WidgetPrompt::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

// The program runs on its own, not waited on here; true only when it could be started.
bool WidgetPrompt::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

void WidgetPrompt::setClipboardText(const QString& text)
{
    QApplication::clipboard()->setText(text);
}
