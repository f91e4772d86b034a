#pragma once

#include "core/files/devicefilepush.h"
#include "core/targetdevice.h"

#include <QString>
#include <QStringList>

class EditedLines;
class QWidget;
class editorDialog;

// Edits one text file of the device: pulls it into a local folder, shows it
// in the editor and, once the user confirmed the save, pushes the content
// it had as NAME.bak beside it, then the edited text in its place. A link
// stays a link: the edit reads and writes the file it leads to. The Kodi
// XML editing and the file manager both edit files this way.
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

    // Writes bytes as the whole file at path, or leaves the file as it was
    // and says why in a box (parent boxParent) and in the log; the caller
    // then opens the editor again with the text.
    static bool writeText(const QString& path, const QByteArray& bytes, QWidget* boxParent);
    // After a push of workingCopy failed: moves it to a name of its own
    // (a later edit of the same file name would pull over it), then logs
    // logText and shows boxText, each followed by where the text is kept.
    static void keepUnsavedText(QWidget* boxParent, const QString& boxText, const QString& logText,
                                const QString& workingCopy);

private:
    struct PulledText {
        bool pulled = false; // adb pulled the file whole
        QString output;      // adb's
        bool opened = true;  // the working copy could be read
        QString notText;     // why it cannot be edited
    };
    // Pulls file into workingCopy and puts its text into editor.
    PulledText pullIntoEditor(const QString& file, const QString& workingCopy, editorDialog* editor) const;

    // One Save: the working copy, which holds the pulled content, becomes
    // the backup, and the edited text is written into the working copy,
    // whole or not at all, while the backup goes to the device beside
    // devicePath (backupPush: how). False, with a box, when the working copy
    // could not be written; it then holds the pulled content again.
    bool save(editorDialog* editor, const QString& file, const QString& devicePath, const QString& workingCopy,
              DeviceFilePush* backupPush) const;
    void reportUnwritten(const QString& path, const QString& reason) const;

    TargetDevice m_device;
    QWidget* m_boxParent;
    QString m_localFolder;
    QString m_pullFailedText = QStringLiteral("Edit failed ");
};
