#include "editor/devicefileedit.h"

#include "core/adbanswers.h"
#include "core/files/devicefilepush.h"
#include "core/files/devicepaths.h"
#include "core/files/edittext.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "editor/editordialog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void cannotWrite(const QString& path, QWidget* boxParent)
{
    const QString text = QStringLiteral("Could not write ") + path + QStringLiteral(". Edit abandoned.");
    logfile(text);
    Prompt::critical(boxParent, QString(), text);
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

    int pullExit = -1;
    const QString pulled = runAdbCommand(m_device.line().pull(devicePath, workingCopy), &pullExit);
    if (!pullSucceeded(pullExit, pulled)) {
        logfile(QStringLiteral("edit failed"));
        logfile(pulled);
        Prompt::critical(m_boxParent, QString(), m_pullFailedText + pulled);
        return Outcome::Failed;
    }
    QFile file(workingCopy);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::Failed;
    const QByteArray bytes = file.readAll();
    file.close();
    const QString notText = notTextReason(bytes);
    if (!notText.isEmpty()) {
        QFile::remove(workingCopy);
        Prompt::critical(m_boxParent, QString(), QStringLiteral("Can't edit ") + name + QStringLiteral(": ")
                                                     + notText + QLatin1Char('.'));
        return Outcome::Failed;
    }
    const EditableText content(bytes);

    editorDialog editor;
    editor.setText(content.text());
    editor.setLabel(name);
    editor.setModal(true);
    if (!editUntilSaved(editor, m_boxParent, devicePath)) {
        QFile::remove(workingCopy);
        QFile::remove(backup);
        return Outcome::NotSaved;
    }

    // The working copy still holds the pulled content: that is the backup.
    // One left over from an earlier edit is older, so it goes first.
    QFile::remove(backup);
    if (!QFile::copy(workingCopy, backup)) {
        cannotWrite(backup, m_boxParent);
        return Outcome::Failed;
    }
    if (!writeText(workingCopy, content.savedBytes(editor.text()), m_boxParent))
        return Outcome::Failed;

    const DeviceFilePush backupPush = pushDeviceFile(m_device.line(), backup, devicePath + QStringLiteral(".bak"));
    logfile(backupPush.output);
    if (!backupPush.done) {
        keepUnsavedText(m_boxParent, QStringLiteral("Backup of ") + name + QStringLiteral(" failed. Edit abandoned."),
                        QStringLiteral("Backup of ") + name + QStringLiteral(" failed"), workingCopy);
        return Outcome::Failed;
    }
    const DeviceFilePush replacePush = pushDeviceFile(m_device.line(), workingCopy, devicePath);
    logfile(replacePush.output);
    if (!replacePush.done) {
        const QString text = QStringLiteral("Problem replacing ") + name + QStringLiteral(". Edit abandoned.");
        keepUnsavedText(m_boxParent, text, text, workingCopy);
        return Outcome::Failed;
    }
    QFile::remove(workingCopy);
    QFile::remove(backup);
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

bool DeviceFileEdit::writeText(const QString& path, const QByteArray& bytes, QWidget* boxParent)
{
    QFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written) {
        written = file.write(bytes) == bytes.size();
        written = file.flush() && written;
        file.close();
    }
    if (!written)
        cannotWrite(path, boxParent);
    return written;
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
