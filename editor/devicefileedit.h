#pragma once

#include "core/targetdevice.h"

#include <QString>

class QWidget;
class editorDialog;

// Edits one text file of the device: pulls it into a local folder, shows it
// in the editor and, once the user confirmed the save, pushes the content
// it had as NAME.bak beside it, then the edited text in its place. The
// Kodi XML editing and the file manager both edit files this way.
class DeviceFileEdit
{
public:
    enum class Outcome { Saved, NotSaved, Failed };

    // boxParent: the window that the boxes belong to; localFolder holds the
    // working copy and its backup while the edit runs.
    DeviceFileEdit(const TargetDevice& device, QWidget* boxParent, const QString& localFolder);

    // The start of the box shown when the pull fails; the pull's output follows.
    void setPullFailedText(const QString& text) { m_pullFailedText = text; }

    Outcome edit(const QString& devicePath);

    // Runs editor until the user saves: true after Save and Yes to the
    // question "Save " + shownName + "?", false when the editor was closed.
    // No to the question goes back to the editor with the text as the user
    // left it; only closing the editor gives the edit up.
    static bool editUntilSaved(editorDialog& editor, QWidget* boxParent, const QString& shownName);

    // Writes bytes as the whole file at path; says so in a box (parent
    // boxParent) and in the log when that fails.
    static bool writeText(const QString& path, const QByteArray& bytes, QWidget* boxParent);
    // After a push of workingCopy failed: moves it to a name of its own
    // (a later edit of the same file name would pull over it), then logs
    // logText and shows boxText, each followed by where the text is kept.
    static void keepUnsavedText(QWidget* boxParent, const QString& boxText, const QString& logText,
                                const QString& workingCopy);

private:

    TargetDevice m_device;
    QWidget* m_boxParent;
    QString m_localFolder;
    QString m_pullFailedText = QStringLiteral("Edit failed ");
};
