#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QDialog;
class QUrl;
class QWidget;

// Everything that would stop and wait for the user, or reach outside the
// program (browser, detached processes, clipboard), goes through the one
// installed Prompt. The program installs the widget form at start; tests
// install a recorder with scripted answers, so nothing blocks them.
class Prompt {
public:
    enum class Icon { NoIcon, Information, Warning, Critical, Question };

    // The values of QMessageBox::StandardButton.
    enum Button : int {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        Save = 0x00000800,
        Yes = 0x00004000,
        No = 0x00010000,
        Cancel = 0x00400000,
        Close = 0x00200000,
        Discard = 0x00800000,
        FirstAction = 0x10000000,
    };

    struct Message {
        Icon icon = Icon::NoIcon;
        QString title;
        QString text;
        int buttons = Ok;
        int defaultButton = NoButton;
        // Plain text unless a caller asks otherwise: box texts often carry device output.
        Qt::TextFormat format = Qt::PlainText;
        // Buttons of the box's own ("Install", "Move"), after the standard
        // ones. The one at index i answers actionButton(i), which may also
        // be the defaultButton.
        QStringList actions;
    };

    // What the box answers for its action button at index (never a
    // standard button's value).
    static constexpr int actionButton(int index) { return FirstAction + index; }

    virtual ~Prompt();

    // Returns the button pressed (a Button value).
    virtual int showMessage(QWidget* parent, const Message& message) = 0;
    virtual QString getText(QWidget* parent, const QString& title, const QString& label,
                            const QString& text, bool* ok) = 0;
    virtual QString getItem(QWidget* parent, const QString& title, const QString& label,
                            const QStringList& items, int current, bool editable, bool* ok) = 0;
    virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = 0;
    virtual QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                         const QString& filter) = 0;
    virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = 0;
    virtual QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) = 0;
    // Runs a dialog modally (exec()) and returns its result code.
    virtual int execDialog(QDialog* dialog) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    virtual void setClipboardText(const QString& text) = 0;

    // The installed prompt. Without one, every question gets its negative
    // answer and nothing is shown or started.
    static Prompt& instance();
    static void install(Prompt* prompt);

    // Shorthands for the common boxes.
    static int critical(QWidget* parent, const QString& title, const QString& text, int buttons = Ok);
    static int warning(QWidget* parent, const QString& title, const QString& text, int buttons = Ok);
    static int information(QWidget* parent, const QString& title, const QString& text, int buttons = Ok);
    // A question whose Yes harms nothing. One whose Yes deletes, overwrites,
    // erases or reboots is a destructiveQuestion.
    static int question(QWidget* parent, const QString& title, const QString& text,
                        int buttons = Yes | No);
    // A box with buttons of its own (actions) beside the standard ones;
    // returns actionButton(i) for the action at index i, else the standard
    // button pressed. defaultButton is what Enter presses.
    static int choose(QWidget* parent, Icon icon, const QString& title, const QString& text,
                      const QStringList& actions, int buttons, int defaultButton);
    // A question whose Yes deletes, overwrites, erases or reboots. Its
    // default button is No (Cancel when there is no No), so that Enter does
    // no harm.
    static int destructiveQuestion(QWidget* parent, const QString& title, const QString& text,
                                   int buttons = Yes | No, Icon icon = Icon::Question);
};
