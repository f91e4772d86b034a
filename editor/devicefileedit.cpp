#include "editor/devicefileedit.h"

#include "core/adbanswers.h"
#include "core/backgroundwork.h"
#include "core/deviceproof.h"
#include "core/files/devicefilepush.h"
#include "core/files/devicepathcheck.h"
#include "core/files/devicepaths.h"
#include "core/files/earlierbackup.h"
#include "core/files/editedlines.h"
#include "core/files/editortextreader.h"
#include "core/files/edittext.h"
#include "core/files/followedfile.h"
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

#include <memory>

namespace {

// The bytes of an open file, mapped while it stays open (an empty file
// maps to nothing).
QByteArray mappedBytes(QFile* file)
{
    uchar* mapped = file->size() > 0 ? file->map(0, file->size()) : nullptr;
    return mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), int(file->size())) : file->readAll();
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

    // The text goes into the editor while adb pulls it. What lay under the
    // working copy's name goes first, so that only adb's file is followed.
    QFile::remove(workingCopy);
    editorDialog editor;
    const quint64 serverStops = adbServerStops();
    const PulledText pulled = pullIntoEditor(file, workingCopy, &editor);
    if (!pulled.pulled) {
        logfile(QStringLiteral("edit failed"));
        logfile(pulled.output);
        Prompt::critical(m_boxParent, QString(),
                         m_pullFailedText + transferFailureReason(m_device, pulled.output, serverStops));
        return Outcome::Failed;
    }
    if (!pulled.opened)
        return Outcome::Failed;
    if (!pulled.notText.isEmpty()) {
        QFile::remove(workingCopy);
        Prompt::critical(m_boxParent, QString(), QStringLiteral("Can't edit ") + name + QStringLiteral(": ")
                                                     + pulled.notText + QLatin1Char('.'));
        return Outcome::Failed;
    }

    // Files of megabytes take a moment to go as well.
    const auto dropWorkingCopies = [&] {
        runInBackground([&] {
            QFile::remove(workingCopy);
            QFile::remove(backup);
        });
    };
    editor.setLabel(name);
    editor.setModal(true);
    // A working copy that could not be written costs nothing of the text:
    // the editor opens again with it.
    DeviceFilePush backupPush;
    do {
        if (!editUntilSaved(editor, m_boxParent, devicePath)) {
            dropWorkingCopies();
            return Outcome::NotSaved;
        }
    } while (!save(&editor, file, devicePath, workingCopy, &backupPush));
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

DeviceFileEdit::PulledText DeviceFileEdit::pullIntoEditor(const QString& file, const QString& workingCopy,
                                                           editorDialog* editor) const
{
    PulledText pulled;
    // Megabytes of text take a moment to check, decode and put into the
    // editor: that goes on while the file is pulled, on threads of their
    // own, the working copy read as adb writes it.
    bool checked = false;
    qint64 characters = 0;
    bool lineSeparators = false;
    const bool followed = editor->setText(
        [&](const editorDialog::TextPiece& piece) {
            EditorTextReader reader(piece);
            FollowedFile following(workingCopy,
                                   [&reader](const char* bytes, qint64 size) { return reader.read(bytes, size); });
            int exitCode = -1;
            pulled.output = runAdbCommand(m_device.line().pull(file, workingCopy), &exitCode);
            pulled.pulled = pullSucceeded(exitCode, pulled.output);
            if (!pulled.pulled)
                return false;
            // What adb wrote last is still to be read and put in.
            bool whole = false;
            runInBackground([&following, &whole] { whole = following.finish(); });
            if (!whole)
                return false;
            pulled.notText = tooLargeReason(QFileInfo(workingCopy).size());
            if (pulled.notText.isEmpty())
                pulled.notText = reader.finish();
            checked = true;
            characters = reader.characters();
            lineSeparators = reader.hasLineSeparators();
            return pulled.notText.isEmpty() && editorDialog::joinsLines(characters, lineSeparators);
        },
        true);
    if (followed || !pulled.pulled || !pulled.notText.isEmpty())
        return pulled;

    // A small text, one with line separators of its own (both shown with a
    // paragraph a line), or a working copy that was not followed whole: it
    // is read again, whole, now that it is there.
    QFile pulledFile(workingCopy);
    QByteArray bytes;
    runInBackground([&] {
        pulled.opened = pulledFile.open(QIODevice::ReadOnly);
        if (!pulled.opened)
            return;
        pulled.notText = tooLargeReason(pulledFile.size());
        if (!pulled.notText.isEmpty())
            return;
        bytes = mappedBytes(&pulledFile);
        if (checked)
            return;
        EditorTextReader reader;
        reader.read(bytes.constData(), bytes.size());
        pulled.notText = reader.finish();
        characters = reader.characters();
        lineSeparators = reader.hasLineSeparators();
    });
    if (!pulled.opened || !pulled.notText.isEmpty())
        return pulled;
    editor->setText(
        [&bytes](const editorDialog::TextPiece& piece) {
            runInBackground([&] {
                EditorTextReader reader(piece);
                reader.read(bytes.constData(), bytes.size());
                reader.finish();
            });
            return true;
        },
        editorDialog::joinsLines(characters, lineSeparators));
    return pulled;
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

bool DeviceFileEdit::save(editorDialog* editor, const QString& file, const QString& devicePath,
                          const QString& workingCopy, DeviceFilePush* backupPush) const
{
    // The working copy still holds the pulled content: that is the backup,
    // by its name. A backup of an earlier edit that was not sent gives way.
    const QString backup = workingCopy + QStringLiteral(".bak");
    QFile working(workingCopy);
    QFile::remove(backup);
    if (!working.rename(backup)) {
        reportUnwritten(backup, working.errorString());
        return false;
    }

    // The lines of the pulled content, to compare the edited text with, are
    // found while the device is asked about an earlier backup.
    QFile pulledFile(backup);
    std::unique_ptr<EditableText> original;
    BackgroundWork splitting([&] {
        if (pulledFile.open(QIODevice::ReadOnly))
            original = std::make_unique<EditableText>(mappedBytes(&pulledFile));
    });
    // The backup replaces only a backup of the same bytes: an earlier one
    // that differs (the file as the user had it before the last edit) is
    // kept under a free name.
    const QString deviceBackup = devicePath + QStringLiteral(".bak");
    QString keptAs;
    const DeviceProof earlier = keepEarlierBackup(m_device.line(), file, deviceBackup, &keptAs);
    if (!keptAs.isEmpty())
        logfile(QStringLiteral("earlier backup kept as ") + keptAs);
    if (!earlier.done())
        logfile(QStringLiteral("earlier backup not kept: ") + earlier.reasonText());
    splitting.wait();
    if (!original) {
        reportUnwritten(backup, pulledFile.errorString());
        QFile::rename(backup, workingCopy);
        return false;
    }

    // Reading the edited text out of the editor, working out its line ends
    // and writing it take a moment for megabytes: they go on while the
    // backup goes to the device.
    std::unique_ptr<BackgroundWork> writing;
    EditedLines edited;
    QString notWritten;
    const auto write = [&] {
        edited = editor->editedLines();
        writing = std::make_unique<BackgroundWork>([&] {
            writeWholeFile(workingCopy, [&](QIODevice* out) { return original->writeSaved(edited, out); },
                           &notWritten);
        });
    };
    const QMetaObject::Connection read = QObject::connect(editor, &editorDialog::linesRead, editor, write);
    editor->beginReadingLines(original.get());
    *backupPush = DeviceFilePush();
    if (earlier.done()) {
        *backupPush = pushDeviceFile(m_device.line(), backup, deviceBackup);
        logfile(backupPush->output);
    }
    QObject::disconnect(read);
    if (!writing)
        write();
    writing->wait();
    writing.reset();
    edited = EditedLines();
    original.reset();
    pulledFile.close();
    if (notWritten.isEmpty())
        return true;
    // The working copy holds the pulled content again.
    QFile::rename(backup, workingCopy);
    reportUnwritten(workingCopy, notWritten);
    return false;
}

void DeviceFileEdit::reportUnwritten(const QString& path, const QString& reason) const
{
    const QString text = cannotWriteText(path, reason)
                         + QStringLiteral("\nThe device's file is as it was, and your text stays in the editor.");
    logfile(text);
    Prompt::critical(m_boxParent, QString(), text);
}

bool DeviceFileEdit::writeText(const QString& path, const QByteArray& bytes, QWidget* boxParent)
{
    QString reason;
    if (writeWholeFile(path, bytes, &reason))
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
