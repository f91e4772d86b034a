#include "filemanager/fileoperations.h"

#include "core/adbanswers.h"
#include "core/adbline.h"
#include "core/appinfo.h"
#include "core/files/devicefilepush.h"
#include "core/files/devicepathcheck.h"
#include "core/files/devicepaths.h"
#include "core/files/edittext.h"
#include "core/files/stagedfolder.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "editor/devicefileedit.h"
#include "editor/editordialog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

// The answer to a prompt for a name; empty when the user cancelled or gave none.
QString askName(QWidget* parent, const QString& label)
{
    bool ok = false;
    const QString answer = Prompt::instance().getText(parent, QString(), label, QString(), &ok);
    return ok ? answer : QString();
}

// A name typed for a new file or folder must stay inside its folder.
bool checkTypedName(QWidget* parent, const QString& name)
{
    if (isPlainTypedName(name))
        return true;
    Prompt::critical(parent, QString(),
                     QStringLiteral("Invalid name: ") + name
                         + QStringLiteral("\nA name may not hold \"/\", \"\\\" or \"..\"."));
    return false;
}

// A hidden name in folder for work in progress, of a kind ("copy", "old").
QString hiddenName(const QString& folder, const QString& kind)
{
    return folder + QStringLiteral(".morvane-") + kind + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// A failure box: the action's own text, then the device's reason.
QString withReason(const QString& text, const QString& reason)
{
    return text + QLatin1Char('\n') + reason;
}

} // namespace

FileOperationsHost::~FileOperationsHost() = default;

FileOperations::FileOperations(const TargetDevice& device, FileOperationsHost& host)
    : m_device(device)
    , m_host(host)
{
}

DeviceProof FileOperations::runProvenLong(const AdbLine& line)
{
    int exitCode = -1;
    const QString output = m_host.runLong(line, &exitCode);
    const DeviceProof proof = judgeDone(exitCode, output);
    if (!proof.output.isEmpty())
        logfile(proof.output);
    return proof;
}

bool FileOperations::answered(const DeviceCheck& check, const QString& what)
{
    if (check.answered())
        return true;
    logfile(what + QStringLiteral(": ") + unreachableText(check.reason));
    Prompt::critical(m_host.dialogParent(), QString(), unreachableText(check.reason));
    return false;
}

void FileOperations::copyOrMove(const QStringList& entries, const QString& target, bool move)
{
    const QString op = move ? QStringLiteral("Move") : QStringLiteral("Copy");
    if (Prompt::destructiveQuestion(m_host.dialogParent(), QString(), op + QStringLiteral(" item(s)?")) != Prompt::Yes)
        return;
    transfer(entries, target, move);
}

void FileOperations::chooseAndTransfer(const QStringList& entries, const QString& target)
{
    // Either operation can replace entries of the same name, so Enter cancels.
    const int answer = Prompt::choose(m_host.dialogParent(), Prompt::Icon::NoIcon, QString(),
                                      QStringLiteral("Choose operation for ") + QString::number(entries.size())
                                          + QStringLiteral(" item(s):"),
                                      {QStringLiteral("Move"), QStringLiteral("Copy")}, Prompt::Cancel, Prompt::Cancel);
    if (answer != Prompt::actionButton(0) && answer != Prompt::actionButton(1)) {
        qDebug() << "User cancelled operation";
        return;
    }
    transfer(entries, target, answer == Prompt::actionButton(0));
}

void FileOperations::transfer(const QStringList& entries, const QString& target, bool move)
{
    QWidget* parent = m_host.dialogParent();
    const QString op = move ? QStringLiteral("Move") : QStringLiteral("Copy");
    logfile(op + QStringLiteral(" files"));
    logfile(QStringLiteral("----------"));
    int failures = 0;
    bool reachable = true;
    for (const QString& entry : entries) {
        const QString destination = target + entryName(entry);
        QString reason;
        bool replace = false;
        Step step = Step::Failed;
        if (destination == entry) {
            reason = QStringLiteral("It is already in ") + target;
        } else {
            step = askToReplace(destination, &replace);
            if (step == Step::Unreachable) {
                reachable = false;
                break;
            }
            if (step == Step::Skipped)
                continue;
            step = move ? moveEntry(entry, destination, replace, &reason) : copyEntry(entry, destination, replace, &reason);
        }
        if (step == Step::Done) {
            logfile(entry + QLatin1Char(' ') + op + QStringLiteral(" succeeded"));
            continue;
        }
        logfile(op + QStringLiteral(" failed: ") + reason);
        Prompt::critical(parent, QString(), withReason(entry + QLatin1Char(' ') + op + QStringLiteral(" failed"), reason));
        ++failures;
        // The entries after it would only fail the same way.
        if (step == Step::Unreachable) {
            reachable = false;
            break;
        }
    }
    if (failures > 0)
        Prompt::critical(parent, QString(), op + QStringLiteral("(s) failed. See log."));
    if (reachable)
        m_host.refreshPanes();
}

FileOperations::Step FileOperations::failedStep(const DeviceProof& proof)
{
    return proof.outcome == DeviceProof::Outcome::Unreachable ? Step::Unreachable : Step::Failed;
}

FileOperations::Step FileOperations::askToReplace(const QString& destination, bool* replace)
{
    const DeviceCheck exists = checkPathExists(m_device.line(), destination);
    if (!answered(exists, destination))
        return Step::Unreachable;
    if (exists.no())
        return Step::Done;
    const QString question = QStringLiteral("%1 already exists in %2. Replace it?")
                                 .arg(entryName(destination), folderOfEntry(destination));
    if (Prompt::destructiveQuestion(m_host.dialogParent(), QString(), question) != Prompt::Yes) {
        logfile(destination + QStringLiteral(" not replaced."));
        return Step::Skipped;
    }
    *replace = true;
    return Step::Done;
}

FileOperations::Step FileOperations::copyEntry(const QString& entry, const QString& destination, bool replace,
                                               QString* reason)
{
    // A copy cut short (a full volume, a device that went away) must not
    // stand under the real name: it takes that name only once it is whole.
    const QString temporary = hiddenName(folderOfEntry(destination), QStringLiteral("copy"));
    AdbLine copy = m_device.line();
    copy.shell("cp -R").word(entry).word(temporary).thenDone();
    logfile(copy.text());
    const DeviceProof copied = runProvenLong(copy);
    Step step = Step::Done;
    if (copied.done()) {
        step = putInPlace(temporary, destination, replace, reason);
    } else {
        *reason = copied.reason;
        step = failedStep(copied);
    }
    if (step != Step::Done) {
        // What the copy wrote goes, when the device still answers.
        AdbLine cleanup = m_device.line();
        cleanup.shell("rm -rf").word(temporary);
        const QString output = runAdbCommand(cleanup);
        if (!output.isEmpty())
            logfile(output);
    }
    return step;
}

bool FileOperations::sameVolume(const QString& entry, const QString& folder, DeviceCheck* check)
{
    AdbLine line = m_device.line();
    line.shell().busybox(deviceWorkFolder, "stat").arg("-c %d").word(entry).word(folder).thenDone();
    const DeviceProof proof = runProven(line);
    if (proof.outcome == DeviceProof::Outcome::Unreachable) {
        check->answer = DeviceCheck::Answer::Unreachable;
        check->reason = proof.reason;
        return false;
    }
    const QStringList devices = proof.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const bool same = proof.done() && devices.size() == 2 && devices.at(0).trimmed() == devices.at(1).trimmed();
    check->answer = same ? DeviceCheck::Answer::Yes : DeviceCheck::Answer::No;
    return true;
}

FileOperations::Step FileOperations::moveEntry(const QString& entry, const QString& destination, bool replace,
                                               QString* reason)
{
    DeviceCheck same;
    if (!sameVolume(entry, folderOfEntry(destination), &same)) {
        *reason = same.reason;
        return Step::Unreachable;
    }
    // On one volume mv only renames, which is done whole or not at all.
    if (same.yes())
        return putInPlace(entry, destination, replace, reason);
    // Across volumes mv copies and then removes, and leaves what it copied
    // when the copy fails: so the copy is made whole first, and only then
    // is the entry removed.
    const Step copied = copyEntry(entry, destination, replace, reason);
    if (copied != Step::Done)
        return copied;
    AdbLine removal = m_device.line();
    removal.shell("rm -r").word(entry).thenDone();
    logfile(removal.text());
    const DeviceProof removed = runProvenLong(removal);
    if (removed.done())
        return Step::Done;
    *reason = removed.reason;
    return failedStep(removed);
}

FileOperations::Step FileOperations::putInPlace(const QString& from, const QString& destination, bool replace,
                                                QString* reason)
{
    AdbLine line = m_device.line();
    QString aside;
    if (replace) {
        // What stood there goes aside first, so that mv never moves into a
        // folder of that name, and comes back when the rename fails.
        aside = hiddenName(folderOfEntry(destination), QStringLiteral("old"));
        line.shell("mv").word(destination).word(aside).arg("&& mv").word(from).word(destination).thenDone();
    } else {
        // mv onto a folder would move into it: a name that appeared
        // meanwhile stops the rename.
        line.shell("if [ -e")
            .word(destination)
            .arg("]; then echo File exists; elif mv")
            .word(from)
            .word(destination)
            .arg("; then")
            .echoDone()
            .arg("; else")
            .echoFailed()
            .arg("; fi");
    }
    logfile(line.text());
    const DeviceProof placed = runProvenLong(line);
    if (!placed.done()) {
        *reason = placed.reason;
        if (replace) {
            AdbLine back = m_device.line();
            back.shell("[ -e").word(destination).arg("] || mv").word(aside).word(destination);
            runAdbCommand(back);
        }
        return failedStep(placed);
    }
    if (replace) {
        AdbLine removal = m_device.line();
        removal.shell("rm -r").word(aside).thenDone();
        const DeviceProof removed = runProvenLong(removal);
        if (!removed.done())
            logfile(QStringLiteral("Could not remove ") + aside + QStringLiteral(": ") + removed.reason);
    }
    return Step::Done;
}

void FileOperations::remove(const QStringList& entries)
{
    QWidget* parent = m_host.dialogParent();
    if (Prompt::destructiveQuestion(parent, QString(), QStringLiteral("Delete files(s)?")) != Prompt::Yes)
        return;
    logfile(QStringLiteral("Delete Files"));
    logfile(QStringLiteral("----------"));
    int failures = 0;
    bool reachable = true;
    for (const QString& entry : entries) {
        AdbLine removal = m_device.line();
        removal.shell("rm -r").word(entry).thenDone();
        const DeviceProof removed = runProvenLong(removal);
        if (removed.done()) {
            logfile(entry + QStringLiteral(":deletion succeeded"));
            continue;
        }
        logfile(QStringLiteral("Deletion failed: ") + removed.reason);
        Prompt::critical(parent, QString(), withReason(entry + QStringLiteral(":deletion failed"), removed.reason));
        ++failures;
        if (removed.outcome == DeviceProof::Outcome::Unreachable) {
            reachable = false;
            break;
        }
    }
    if (reachable)
        m_host.refreshPanes();
    if (failures > 0)
        Prompt::critical(parent, QString(), QStringLiteral("Delete(s) failed. See log."));
}

void FileOperations::rename(const QString& entry, const QString& folder)
{
    QWidget* parent = m_host.dialogParent();
    const QString answer = askName(parent, QStringLiteral("New name"));
    if (answer.isEmpty())
        return;
    const QString destination = folder + answer;
    const DeviceCheck exists = checkPathExists(m_device.line(), destination);
    if (!answered(exists, destination))
        return;
    // Rename never replaces, and never moves into a folder of that name.
    if (exists.yes()) {
        Prompt::critical(parent, QString(), destination + QStringLiteral(" already exists."));
        return;
    }
    QString reason;
    const Step step = putInPlace(entry, destination, false, &reason);
    if (step != Step::Done) {
        logfile(QStringLiteral("Rename failed: ") + reason);
        Prompt::critical(parent, QString(), withReason(entry + QStringLiteral(" Rename failed"), reason));
        if (step == Step::Unreachable)
            return;
    }
    m_host.refreshPanes();
}

void FileOperations::makeFolder(const QString& folder)
{
    QWidget* parent = m_host.dialogParent();
    const QString answer = askName(parent, QStringLiteral("New Directory"));
    if (answer.isEmpty() || !checkTypedName(parent, answer))
        return;
    const QString path = folder + answer;
    AdbLine line = m_device.line();
    line.shell("mkdir -p").word(path).thenDone();
    logfile(line.text());
    const DeviceProof made = runProven(line);
    if (!made.output.isEmpty())
        logfile(made.output);
    if (!made.done()) {
        logfile(QStringLiteral("Mkdir failed: ") + made.reason);
        Prompt::critical(parent, QString(), withReason(path + QStringLiteral(" Mkdir failed"), made.reason));
        if (made.outcome == DeviceProof::Outcome::Unreachable)
            return;
    }
    m_host.refreshPanes();
}

void FileOperations::pull(const QStringList& entries, const QString& pullDir)
{
    QWidget* parent = m_host.dialogParent();
    if (!QFileInfo(pullDir).isDir()) {
        Prompt::critical(parent, QString(), QStringLiteral("Pull destination does not exist"));
        return;
    }
    if (Prompt::question(parent, QString(), QStringLiteral("Pull file(s)?")) != Prompt::Yes)
        return;
    if (entries.isEmpty() || entries.contains(QStringLiteral("..")))
        return;

    logfile(QStringLiteral("Pull Files"));
    logfile(QStringLiteral("----------"));
    int failures = 0;
    bool skipped = false;
    QString lastReason;
    for (const QString& path : entries) {
        const QString name = entryName(path);
        const QString local = QDir(pullDir).filePath(localPlainName(name));
        if (QFileInfo::exists(local)) {
            const int answer =
                Prompt::destructiveQuestion(parent, QString(), QStringLiteral("File %1 already exists. Overwrite?").arg(name),
                                            Prompt::Yes | Prompt::No | Prompt::Cancel);
            if (answer == Prompt::Cancel)
                return;
            if (answer != Prompt::Yes) {
                logfile(local + QStringLiteral(" not overwritten."));
                skipped = true;
                continue;
            }
        }
        const DeviceCheck folder = checkFolderExists(m_device.line(), path);
        if (!answered(folder, path))
            return;
        QString reason;
        const Step step = pullEntry(path, local, folder.yes(), &reason);
        if (step == Step::Done) {
            logfile(QStringLiteral("Destination: ") + pullDir + QLatin1Char('\n') + path);
            continue;
        }
        logfile(QStringLiteral("pull failed:") + path + QStringLiteral(": ") + reason);
        lastReason = reason;
        ++failures;
        if (step == Step::Unreachable) {
            Prompt::critical(parent, QString(), withReason(QStringLiteral("Error(s). See log"), reason));
            return;
        }
    }
    if (failures > 0)
        Prompt::critical(parent, QString(), withReason(QStringLiteral("Error(s). See log"), lastReason));
    else if (skipped)
        Prompt::information(parent, QString(),
                            QStringLiteral("Pull(s) complete. Some files were not overwritten. See log."));
    else
        Prompt::information(parent, QString(), QStringLiteral("Pull(s) complete. See log."));
    m_host.refreshPanes();
}

FileOperations::Step FileOperations::pullEntry(const QString& path, const QString& local, bool isFolder,
                                               QString* reason)
{
    // The pull goes into a fresh folder beside the PC copy, which it replaces
    // only once adb says the pull is whole: a pull that fails halfway leaves
    // the older copy as it was.
    StagedFolder staged(local);
    if (!staged.isValid()) {
        *reason = staged.errorString();
        return Step::Failed;
    }
    // adb pulls a folder into one that exists under its own name, so a
    // folder's staging place is left for adb to make; a file goes inside.
    const QString pulled = isFolder ? staged.path() : QDir(staged.path()).filePath(QFileInfo(local).fileName());
    const auto runPull = [this, &pulled, isFolder](const QString& remote, QString* output) {
        // Also what an earlier try left there.
        if (isFolder)
            QDir(pulled).removeRecursively();
        const AdbLine line = AdbLine(m_device.line()).pull(remote, pulled);
        int exitCode = -1;
        *output = m_host.runLong(line, &exitCode);
        logfile(line.text());
        logfile(*output);
        return pullSucceeded(exitCode, *output);
    };
    QString output;
    bool done = runPull(path, &output);
    if (!done) {
        if (isAdbDeviceError(output)) {
            *reason = failureReason(output);
            return Step::Unreachable;
        }
        // adb cannot read some paths that the device shell can: copy them
        // where it can and pull the copy.
        QString staging;
        const QString stagingError = stageCopy(path, &staging);
        if (!stagingError.isEmpty()) {
            logfile(QStringLiteral("Error: ") + stagingError);
            *reason = failureReason(stagingError);
            return isAdbDeviceError(stagingError) ? Step::Unreachable : Step::Failed;
        }
        const QString copy = staging + QLatin1Char('/') + entryName(path);
        runAdbCommand(m_device.line().shell("chmod -R 755").word(copy));
        done = runPull(copy, &output);
        runAdbCommand(m_device.line().shell("rm -r").word(staging));
        if (!done) {
            *reason = failureReason(output);
            return isAdbDeviceError(output) ? Step::Unreachable : Step::Failed;
        }
    }
    QString error;
    const bool placed = isFolder ? staged.commit(&error) : replaceWithFile(pulled, local, &error);
    if (!placed) {
        *reason = error;
        return Step::Failed;
    }
    return Step::Done;
}

QString FileOperations::stageCopy(const QString& path, QString* staging)
{
    // A folder of its own, made fresh: the copy can neither meet an entry
    // of the temporary folder (busybox's work folder among them) nor leave
    // anything there but itself.
    *staging = QStringLiteral("/data/local/tmp/morvane-pull-") + QUuid::createUuid().toString(QUuid::Id128);
    AdbLine make = m_device.line();
    make.shell("mkdir").word(*staging).thenDone();
    const DeviceProof made = runProven(make);
    if (!made.done())
        return made.output.isEmpty() ? QStringLiteral("cannot make ") + *staging + QStringLiteral(": ") + made.reason
                                     : made.output;
    AdbLine copy = m_device.line();
    copy.shell("cp -R").word(path).word(*staging + QLatin1Char('/')).thenDone();
    int exitCode = -1;
    const QString output = m_host.runLong(copy, &exitCode);
    const DeviceProof copied = judgeDone(exitCode, output);
    if (copied.done())
        return QString();
    runAdbCommand(m_device.line().shell("rm -r").word(*staging));
    return copied.output.isEmpty() ? copied.reason : copied.output;
}

void FileOperations::edit(const QString& entry, const QString& localFolder)
{
    QWidget* parent = m_host.dialogParent();
    const DeviceCheck folder = checkFolderExists(m_device.line(), entry);
    if (!answered(folder, entry))
        return;
    if (folder.yes()) {
        Prompt::critical(parent, QString(), QStringLiteral("Can't edit directory ") + entry);
    } else {
        DeviceFileEdit edit(m_device, parent, localFolder);
        edit.setPullFailedText(QStringLiteral("Exit failed "));
        edit.edit(entry);
    }
    m_host.refreshPanes();
}

void FileOperations::newText(const QString& folder, const QString& localFolder)
{
    QWidget* parent = m_host.dialogParent();
    const QString name = askName(parent, QStringLiteral("Filename"));
    if (name.isEmpty() || !checkTypedName(parent, name))
        return;
    const QString devicePath = folder + name;
    const DeviceCheck exists = checkPathExists(m_device.line(), devicePath);
    if (!answered(exists, devicePath))
        return;
    if (exists.yes()
        && Prompt::destructiveQuestion(parent, QString(), QStringLiteral("File %1 already exists. Overwrite?").arg(name))
               != Prompt::Yes)
        return;

    editorDialog editor;
    editor.setText(QString());
    editor.setLabel(name);
    editor.setModal(true);
    QDir().mkpath(localFolder);
    const QString workingCopy = QDir(localFolder).filePath(name);
    // A working copy that cannot be written (a full disk) keeps the text:
    // the editor opens again with it.
    do {
        if (!DeviceFileEdit::editUntilSaved(editor, parent, name)) {
            m_host.refreshPanes();
            return;
        }
    } while (!DeviceFileEdit::writeText(workingCopy, EditableText().savedBytes(editor.text()), parent));
    const DeviceFilePush push = pushDeviceFile(m_device.line(), workingCopy, devicePath);
    logfile(push.output);
    if (!push.done) {
        const QString text = QStringLiteral("Problem writing ") + name + QStringLiteral(" to ") + folder;
        DeviceFileEdit::keepUnsavedText(parent, text, text, workingCopy);
        return;
    }
    QFile::remove(workingCopy);
    m_host.refreshPanes();
}

void FileOperations::push(const QStringList& localPaths, const QString& folder)
{
    logfile(QStringLiteral("userpush started"));
    if (localPaths.isEmpty())
        return;
    const PushRunner withProgress = [this](const AdbLine& line, int* exitCode) {
        logfile(line.text());
        return m_host.runLong(line, exitCode);
    };
    QStringList failed;
    for (const QString& path : localPaths) {
        const QFileInfo file(QDir::cleanPath(path));
        // A name that ends in a blank arrives without it.
        const QString devicePath = (folder + file.fileName()).trimmed();
        bool pushed = false;
        if (file.isDir()) {
            // A folder goes as adb pushes folders: into one of that name
            // when the device has it.
            int exitCode = -1;
            const QString output = withProgress(m_device.line().push(file.absoluteFilePath(), devicePath), &exitCode);
            logfile(output);
            pushed = pushSucceeded(exitCode, output);
        } else {
            const DeviceFilePush push = pushDeviceFile(m_device.line(), file.absoluteFilePath(), devicePath, withProgress);
            logfile(push.output);
            pushed = push.done;
        }
        if (!pushed)
            failed << devicePath;
    }
    m_host.refreshPanes();
    if (!failed.isEmpty())
        Prompt::critical(m_host.dialogParent(), QString(),
                         notPushedText(QStringLiteral("File(s) not pushed. See log."), failed));
}
