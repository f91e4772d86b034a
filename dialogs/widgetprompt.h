/*
 * Declares WidgetPrompt, which backs each of its Prompt overrides with a Qt widget or desktop
 * call; being final, it cannot be derived from further.
 */
#pragma once

#include "core/prompt.h"

// The Prompt the program installs: real message boxes, input dialogs, file
// choosers, the desktop's browser, detached processes and the clipboard.
class WidgetPrompt final : public Prompt {
public:
    // Returns a standard button code, or actionButton(n) when the nth action button was clicked.
    int showMessage(QWidget* parent, const Message& message) override;
    // ok, when given, tells whether the input was confirmed rather than cancelled.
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
};
