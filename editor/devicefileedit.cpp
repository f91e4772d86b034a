#include "editor/devicefileedit.h"

#include "core/adbanswers.h"
#include "core/backgroundwork.h"
#include "core/deviceproof.h"
#include "core/files/devicefilepush.h"
#include "core/files/devicepathcheck.h"
#include "core/files/devicepaths.h"
#include "core/files/earlierbackup.h"
#include "core/files/edittext.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/transferreason.h"
#include "core/wholefile.h"
#include "editor/editordialog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>

namespace {

// Writes bytes as the whole file at path, or leaves the file as it was:
// empty when written, else why not.
// The working copies are written whole or not at all.
QString writeWhole(const QString& path, const QByteArray& bytes)
{
    QString reason;
    return writeWholeFile(path, bytes, &reason) ? QString() : reason;
}

QString cannotWriteText(const QString& path, const QString& reason)
{
    return QStringLiteral("Could not write ") + path + QStringLiteral(": ") + reason + QLatin1Char('.');
}

} // namespace

DeviceFileEdit::DeviceFileEdit(const TargetDevice& device, QWidget* boxParent, const QString& localFolder)
    : m_device(device)
    , m_boxParent(boxParent)
    , m_localFolder(localFolder)
{
}

DeviceFileEdit::Outcome DeviceFileEdit::edit(const QString& devicePath)
{
    const QString name = entryName(devicePath);
    QDir().mkpath(m_localFolder);
    const QString workingCopy = QDir(m_localFolder).filePath(localPlainName(name));
    const QString backup = workingCopy + QStringLiteral(".bak");

    // A link stays a link: the edit reads and writes the file it leads to.
    QString file;
    const DeviceProof resolved = resolveLinkedFile(m_device.line(), devicePath, &file);
    if (resolved.outcome == DeviceProof::Outcome::Unreachable) {
        reportUnreachable(m_boxParent, resolved.reason);
        return Outcome::Failed;
    }
    if (!resolved.done()) {
        const QString text = QStringLiteral("Can't edit ") + name + QStringLiteral(": ") + resolved.reason + QLatin1Char('.');
        logfile(text);
        Prompt::critical(m_boxParent, QString(), text);
        return Outcome::Failed;
    }

    int pullExit = -1;
    const quint64 serverStops = adbServerStops();
    const QString pulled = runAdbCommand(m_device.line().pull(file, workingCopy), &pullExit);
    if (!pullSucceeded(pullExit, pulled)) {
        logfile(QStringLiteral("edit failed"));
        logfile(pulled);
        Prompt::critical(m_boxParent, QString(),
                         m_pullFailedText + transferFailureReason(m_device, pulled, serverStops));
        return Outcome::Failed;
    }
    // Reading, checking and splitting megabytes of text takes a moment: on
    // a thread of its own, while the window answers.
    bool opened = false;
    QString notText;
    EditableText content;
    QString shown;
    runInBackground([&] {
        QFile file(workingCopy);
        if (!file.open(QIODevice::ReadOnly))
            return;
        opened = true;
        notText = tooLargeReason(file.size());
        if (!notText.isEmpty())
            return;
        // Mapped, the bytes are read once, by the decoding.
        uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
        const QByteArray bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), int(file.size()))
                                        : file.readAll();
        notText = EditableText::load(bytes, &content);
        if (!notText.isEmpty())
            return;
        notText = tooLongLineReason(content.longestLine());
        if (notText.isEmpty())
            shown = content.text();
        else
            content = EditableText();
    });
    if (!opened)
        return Outcome::Failed;
    if (!notText.isEmpty()) {
        QFile::remove(workingCopy);
        Prompt::critical(m_boxParent, QString(), QStringLiteral("Can't edit ") + name + QStringLiteral(": ")
                                                     + notText + QLatin1Char('.'));
        return Outcome::Failed;
    }

    // Megabytes of files and lines take a moment to go as well.
    const auto dropWorkingCopies = [&] {
        runInBackground([&] {
            QFile::remove(workingCopy);
            QFile::remove(backup);
            content = EditableText();
        });
    };
    editorDialog editor;
    editor.setText(shown);
    shown.clear();
    editor.setLabel(name);
    editor.setModal(true);
    // A working copy that could not be written costs nothing of the text:
    // the editor opens again with it.
    do {
        if (!editUntilSaved(editor, m_boxParent, devicePath)) {
            dropWorkingCopies();
            return Outcome::NotSaved;
        }
    } while (!writeWorkingCopies(editor.textPieces(), content, workingCopy));

    // The backup replaces only a backup of the same bytes: an earlier one
    // that differs (the file as the user had it before the last edit) is
    // kept under a free name.
    QString keptAs;
    const DeviceProof earlier = keepEarlierBackup(m_device.line(), file, devicePath + QStringLiteral(".bak"), &keptAs);
    if (!keptAs.isEmpty())
        logfile(QStringLiteral("earlier backup kept as ") + keptAs);
    DeviceFilePush backupPush;
    if (earlier.done()) {
        backupPush = pushDeviceFile(m_device.line(), backup, devicePath + QStringLiteral(".bak"));
        logfile(backupPush.output);
    } else {
        logfile(QStringLiteral("earlier backup not kept: ") + earlier.reasonText());
    }
    if (!backupPush.done) {
        keepUnsavedText(m_boxParent, QStringLiteral("Backup of ") + name + QStringLiteral(" failed. Edit abandoned."),
                        QStringLiteral("Backup of ") + name + QStringLiteral(" failed"), workingCopy);
        return Outcome::Failed;
    }
    const DeviceFilePush replacePush = pushDeviceFile(m_device.line(), workingCopy, file);
    logfile(replacePush.output);
    if (!replacePush.done) {
        const QString text = QStringLiteral("Problem replacing ") + name + QStringLiteral(". Edit abandoned.");
        keepUnsavedText(m_boxParent, text, text, workingCopy);
        return Outcome::Failed;
    }
    dropWorkingCopies();
    return Outcome::Saved;
}

bool DeviceFileEdit::editUntilSaved(editorDialog& editor, QWidget* boxParent, const QString& shownName)
{
    do {
        if (Prompt::instance().execDialog(&editor) != QDialog::Accepted)
            return false;
    } while (Prompt::question(boxParent, QStringLiteral("Save"), QStringLiteral("Save ") + shownName + QLatin1Char('?'))
             != Prompt::Yes);
    return true;
}

bool DeviceFileEdit::writeWorkingCopies(const QStringList& editedPieces, const EditableText& content,
                                        const QString& workingCopy) const
{
    const QString backup = workingCopy + QStringLiteral(".bak");
    QString failedPath;
    QString reason;
    runInBackground([&] {
        // The bytes of the edited text are made while the backup is written.
        QByteArray saved;
        std::thread making([&saved, &content, &editedPieces] { saved = content.savedBytes(editedPieces); });
        // The working copy still holds the pulled content: that is the backup.
        QFile pulled(workingCopy);
        failedPath = backup;
        if (!pulled.open(QIODevice::ReadOnly))
            reason = pulled.errorString();
        else
            reason = writeWhole(backup, pulled.readAll());
        pulled.close();
        making.join();
        if (!reason.isEmpty())
            return;
        failedPath = workingCopy;
        reason = writeWhole(workingCopy, saved);
    });
    if (reason.isEmpty())
        return true;
    const QString text = cannotWriteText(failedPath, reason)
                         + QStringLiteral("\nThe device's file is as it was, and your text stays in the editor.");
    logfile(text);
    Prompt::critical(m_boxParent, QString(), text);
    return false;
}

bool DeviceFileEdit::writeText(const QString& path, const QByteArray& bytes, QWidget* boxParent)
{
    const QString reason = writeWhole(path, bytes);
    if (reason.isEmpty())
        return true;
    const QString text = cannotWriteText(path, reason)
                         + QStringLiteral("\nNothing was sent to the device, and your text stays in the editor.");
    logfile(text);
    Prompt::critical(boxParent, QString(), text);
    return false;
}

void DeviceFileEdit::keepUnsavedText(QWidget* boxParent, const QString& boxText, const QString& logText,
                                     const QString& workingCopy)
{
    // A later edit of a file of the same name pulls into the working copy's
    // name again, so the edited text moves to a name of its own.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString keptCopy = workingCopy + QStringLiteral(".edited-") + stamp;
    for (int n = 2; QFileInfo::exists(keptCopy); ++n)
        keptCopy = workingCopy + QStringLiteral(".edited-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(workingCopy, keptCopy))
        keptCopy = workingCopy;
    const QString kept = QStringLiteral("The edited text is kept in ") + keptCopy;
    logfile(logText);
    logfile(kept);
    Prompt::critical(boxParent, QString(), boxText + QLatin1Char('\n') + kept);
}
