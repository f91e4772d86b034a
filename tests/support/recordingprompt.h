#pragma once

#include "core/prompt.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// A Prompt for tests: it records everything the program shows or starts and
// answers from queues of scripted answers. An unscripted question gets the
// negative answer (Cancel, No, an empty text, a rejected dialog), so a test
// never blocks.
class RecordingPrompt final : public Prompt {
public:
    struct Shown {
        QString kind; // "critical", "warning", "information", "question", "message", "getText", ...
        QString title;
        QString text;
        int buttons = 0;
        QStringList items; // a chooser's items; a box's action buttons
        int defaultButton = 0; // what Enter presses; 0: none chosen (Qt then picks Yes or Ok)
    };

    RecordingPrompt();  // installs itself
    ~RecordingPrompt() override; // uninstalls itself

    // What queueButton(enterKey) answers: the box's default button, or the
    // one that Qt makes the default when the box names none (Yes, else Ok).
    static constexpr int enterKey = -1;
    void queueButton(int button);
    void queueText(const QString& text, bool ok = true);
    void queueFile(const QString& path);
    void queueFiles(const QStringList& paths);
    void queueDirectory(const QString& path);
    // The handler gets the dialog (constructed, not shown) and returns the
    // exec() result; it may fill the dialog's widgets first.
    void queueDialog(std::function<int(QDialog*)> handler);

    QList<Shown> shown;
    QList<QUrl> openedUrls;
    QList<QStringList> detached; // program first, then its arguments
    bool detachedStartSucceeds = true; // what startDetached answers
    QString clipboard;

    // The shown entries of one kind, and their texts.
    QList<Shown> ofKind(const QString& kind) const;
    QStringList texts() const;
    // The titles of the boxes of one kind, in order.
    QStringList titles(const QString& kind) const;
    void clear();
    // Drops the scripted answers not yet taken.
    void dropQueued();

    int showMessage(QWidget* parent, const Message& message) override;
    QString getText(QWidget* parent, const QString& title, const QString& label,
                    const QString& text, bool* ok) override;
    QString getItem(QWidget* parent, const QString& title, const QString& label,
                    const QStringList& items, int current, bool editable, bool* ok) override;
    QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
    QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) override;
    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
    QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) override;
    int execDialog(QDialog* dialog) override;
    bool openUrl(const QUrl& url) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    void setClipboardText(const QString& text) override;

private:
    QQueue<int> buttons_;
    QQueue<QPair<QString, bool>> texts_;
    QQueue<QStringList> files_;
    QQueue<QString> directories_;
    QQueue<std::function<int(QDialog*)>> dialogs_;
};
