#pragma once

#include "core/targetdevice.h"

#include <QString>
#include <QStringList>

class EditableText;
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
    // Puts the working copy, which still holds the pulled content, into
    // its backup, then the edited text into the working copy: each written
    // whole or not at all, on a thread of its own. A failure says why; the
    // working copy then still holds the pulled content.
    bool writeWorkingCopies(const QStringList& editedPieces, const EditableText& content,
                            const QString& workingCopy) const;

    TargetDevice m_device;
    QWidget* m_boxParent;
    QString m_localFolder;
    QString m_pullFailedText = QStringLiteral("Edit failed ");
};
