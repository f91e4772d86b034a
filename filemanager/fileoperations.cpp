#include "filemanager/fileoperations.h"

#include "core/adbanswers.h"
#include "core/adbline.h"
#include "core/appinfo.h"
#include "core/files/devicefilepush.h"
#include "core/files/devicelisting.h"
#include "core/files/devicepathcheck.h"
#include "core/files/devicepaths.h"
#include "core/files/editedlines.h"
#include "core/files/edittext.h"
#include "core/files/leftovers.h"
#include "core/files/stagedfolder.h"
#include "core/files/treetally.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/transferreason.h"
#include "editor/devicefileedit.h"
#include "editor/editordialog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <optional>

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

// What putInPlace's rename says when the name is there already.
const QString nameTaken = QStringLiteral("File exists");

// The hidden names that the operations of this program work under right
// now. Operations run nested (a command's wait keeps the window answering),
// so the tidying of a folder must leave the work of another one alone.
QSet<QString>& namesInUse()
{
    static QSet<QString> names;
    return names;
}

class NameInUse
{
public:
    explicit NameInUse(const QString& path)
        : m_path(path)
    {
        namesInUse().insert(m_path);
    }
    ~NameInUse() { namesInUse().remove(m_path); }
    NameInUse(const NameInUse&) = delete;
    NameInUse& operator=(const NameInUse&) = delete;

private:
    QString m_path;
};

// Why adb push failed: its error line ("adb: error: failed to copy 'L' to
// 'R': remote write failed: No space left on device"), not the summary that
// it prints after it all the same.
QString pushFailureReason(const QString& output)
{
    for (const QString& line : outputLines(output)) {
        if (line.startsWith(QLatin1String("adb: error: ")))
            return failureReason(line);
    }
    return failureReason(output);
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

void FileOperations::copyOrMove(const QStringList& entries, QString target, bool move)
{
    const QString op = move ? QStringLiteral("Move") : QStringLiteral("Copy");
    if (Prompt::destructiveQuestion(m_host.dialogParent(), QString(), op + QStringLiteral(" item(s)?")) != Prompt::Yes)
        return;
    transfer(entries, target, move);
}

void FileOperations::chooseAndTransfer(const QStringList& entries, QString target)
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

void FileOperations::transfer(const QStringList& entries, QString target, bool move)
{
    QWidget* parent = m_host.dialogParent();
    const QString op = move ? QStringLiteral("Move") : QStringLiteral("Copy");
    logfile(op + QStringLiteral(" files"));
    logfile(QStringLiteral("----------"));
    // An original that a cut-off replace put aside takes its name back
    // before anything asks about that name.
    if (!tidyFolder(target))
        return;
    int notDone = 0;
    bool reachable = true;
    for (int i = 0; i < entries.size() && reachable; ++i) {
        const QString& entry = entries.at(i);
        const QString destination = target + entryName(entry);
        QString reason;
        bool replace = false;
        Step step = Step::Failed;
        if (destination == entry) {
            reason = QStringLiteral("It is already in ") + target;
        } else {
            step = askToReplace(destination, &replace);
            if (step == Step::Skipped)
                continue;
            if (step == Step::Unreachable) {
                // The check has said so.
                notDone += entries.size() - i;
                reachable = false;
                break;
            }
            step = move ? moveEntry(entry, destination, replace, &reason) : copyEntry(entry, destination, replace, &reason);
        }
        if (step == Step::Done) {
            logfile(entry + QLatin1Char(' ') + op + QStringLiteral(" succeeded"));
            continue;
        }
        logfile(op + QStringLiteral(" failed: ") + reason);
        Prompt::critical(parent, QString(), withReason(entry + QLatin1Char(' ') + op + QStringLiteral(" failed"), reason));
        ++notDone;
        // A device that refused one entry may take the next; one that has
        // gone would only fail them all the same.
        if (step == Step::Unreachable) {
            notDone += entries.size() - i - 1;
            reachable = false;
        }
    }
    tellNotDone(op + QStringLiteral("(s) failed. See log."), move ? QStringLiteral("moved") : QStringLiteral("copied"),
                notDone, entries.size());
    if (reachable)
        m_host.refreshPanes();
}

void FileOperations::tellNotDone(const QString& failedText, const QString& verb, int notDone, int total)
{
    if (notDone == 0)
        return;
    // Of a single entry its own box has said all.
    if (total == 1) {
        Prompt::critical(m_host.dialogParent(), QString(), failedText);
        return;
    }
    const QString count = QStringLiteral("%1 of %2 entries not %3.").arg(notDone).arg(total).arg(verb);
    logfile(count);
    Prompt::critical(m_host.dialogParent(), QString(), failedText + QLatin1Char('\n') + count);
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
    const QString temporary = unfinishedCopyPath(folderOfEntry(destination));
    const NameInUse working(temporary);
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
    if (step != Step::Done)
        discard(temporary);
    return step;
}

void FileOperations::discard(const QString& temporary)
{
    AdbLine cleanup = m_device.line();
    cleanup.shell("rm -rf").word(temporary);
    const QString output = runAdbCommand(cleanup);
    if (!output.isEmpty())
        logfile(output);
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
    QString aside;
    std::optional<NameInUse> asideInUse;
    if (replace) {
        // What stood there goes aside first, so that mv never moves into a
        // folder of that name, and comes back when the rename fails. Its
        // hidden name carries its own: should the device go before the new
        // one is in place, the next operation in this folder puts it back.
        aside = putAsidePath(folderOfEntry(destination), entryName(destination));
        asideInUse.emplace(aside);
        AdbLine away = m_device.line();
        away.shell("mv").word(destination).word(aside).thenDone();
        logfile(away.text());
        const DeviceProof putAside = runProvenLong(away);
        if (!putAside.done()) {
            *reason = putAside.reason;
            return failedStep(putAside);
        }
    }
    // mv onto a folder would move into it, and onto a link (one that leads
    // nowhere too) it would replace the link: a name that appeared
    // meanwhile stops the rename.
    AdbLine line = m_device.line();
    line.shell("if [ -e")
        .word(destination)
        .arg("] || [ -L")
        .word(destination)
        .arg("]; then echo File exists; elif mv")
        .word(from)
        .word(destination)
        .arg("; then")
        .echoDone()
        .arg("; else")
        .echoFailed()
        .arg("; fi");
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

bool FileOperations::tidyFolder(const QString& folder)
{
    const QByteArray output = runAdbCommandBytes(leftoversLine(m_device.line(), folder));
    const QString text = QString::fromUtf8(output);
    // The listing ends with a line break of its own when the device answers.
    if (output.isEmpty() || isAdbDeviceError(text)) {
        reportUnreachable(m_host.dialogParent(), failureReason(text));
        return false;
    }
    QStringList told;
    for (const QString& path : printedPaths(output)) {
        const QString name = path.mid(folder.size());
        const Leftover leftover = leftoverOf(name);
        if (!path.startsWith(folder) || name.contains(QLatin1Char('/')) || leftover.kind == Leftover::Kind::None
            || namesInUse().contains(path))
            continue;
        const NameInUse handling(path);
        if (leftover.kind == Leftover::Kind::Original) {
            if (restoreOriginal(path, folder, leftover.realName, &told) == Step::Unreachable)
                return false;
            continue;
        }
        AdbLine removal = m_device.line();
        removal.shell("rm -rf").word(path).thenDone();
        const DeviceProof removed = runProvenLong(removal);
        if (removed.done()) {
            logfile(QStringLiteral("Removed an unfinished copy: ") + path);
        } else if (removed.outcome == DeviceProof::Outcome::Unreachable) {
            reportUnreachable(m_host.dialogParent(), removed.reason);
            return false;
        } else {
            logfile(QStringLiteral("Could not remove the unfinished copy ") + path + QStringLiteral(": ")
                    + removed.reason);
        }
    }
    if (!told.isEmpty())
        Prompt::information(m_host.dialogParent(), QString(), told.join(QStringLiteral("\n\n")));
    return true;
}

FileOperations::Step FileOperations::restoreOriginal(const QString& hidden, const QString& folder,
                                                     const QString& realName, QStringList* told)
{
    const QString what = realName.isEmpty() ? QStringLiteral("An original put aside by a replace that did not finish")
                                            : QStringLiteral("The original of ") + folder + realName
            + QStringLiteral(", put aside by a replace that did not finish,");
    QString reason;
    if (!realName.isEmpty()) {
        const Step step = putInPlace(hidden, folder + realName, false, &reason);
        if (step == Step::Done) {
            logfile(QStringLiteral("Put back ") + hidden + QStringLiteral(" as ") + folder + realName);
            return step;
        }
        if (step == Step::Unreachable) {
            reportUnreachable(m_host.dialogParent(), reason);
            return step;
        }
    }
    // Never left under a hidden name, never removed: a name of its own
    // beside the one that is taken now.
    if (realName.isEmpty() || reason == nameTaken) {
        for (int n = 1; n <= 9; ++n) {
            const QString kept = folder + keptOriginalName(entryName(hidden), realName, n);
            const Step step = putInPlace(hidden, kept, false, &reason);
            if (step == Step::Done) {
                logfile(QStringLiteral("Kept ") + hidden + QStringLiteral(" as ") + kept);
                told->append(what + QStringLiteral(" is kept as ") + kept
                             + (realName.isEmpty() ? QStringLiteral(".") : QStringLiteral(": its name is taken now.")));
                return step;
            }
            if (step == Step::Unreachable) {
                reportUnreachable(m_host.dialogParent(), reason);
                return step;
            }
            if (reason != nameTaken)
                break;
        }
    }
    logfile(QStringLiteral("Could not give ") + hidden + QStringLiteral(" a name: ") + reason);
    told->append(what + QStringLiteral(" is still at ") + hidden + QStringLiteral(" (") + reason + QStringLiteral(")."));
    return Step::Failed;
}

void FileOperations::remove(const QStringList& entries)
{
    QWidget* parent = m_host.dialogParent();
    if (Prompt::destructiveQuestion(parent, QString(), QStringLiteral("Delete files(s)?")) != Prompt::Yes)
        return;
    logfile(QStringLiteral("Delete Files"));
    logfile(QStringLiteral("----------"));
    int notDone = 0;
    bool reachable = true;
    for (int i = 0; i < entries.size() && reachable; ++i) {
        const QString& entry = entries.at(i);
        AdbLine removal = m_device.line();
        removal.shell("rm -r").word(entry).thenDone();
        const DeviceProof removed = runProvenLong(removal);
        if (removed.done()) {
            logfile(entry + QStringLiteral(":deletion succeeded"));
            continue;
        }
        logfile(QStringLiteral("Deletion failed: ") + removed.reason);
        Prompt::critical(parent, QString(), withReason(entry + QStringLiteral(":deletion failed"), removed.reason));
        ++notDone;
        if (removed.outcome == DeviceProof::Outcome::Unreachable) {
            notDone += entries.size() - i - 1;
            reachable = false;
        }
    }
    if (reachable)
        m_host.refreshPanes();
    tellNotDone(QStringLiteral("Delete(s) failed. See log."), QStringLiteral("deleted"), notDone, entries.size());
}

void FileOperations::rename(const QString& entry, QString folder)
{
    QWidget* parent = m_host.dialogParent();
    const QString answer = askName(parent, QStringLiteral("New name"));
    if (answer.isEmpty() || !tidyFolder(folder))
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

void FileOperations::makeFolder(QString folder)
{
    QWidget* parent = m_host.dialogParent();
    const QString answer = askName(parent, QStringLiteral("New Directory"));
    if (answer.isEmpty() || !checkTypedName(parent, answer) || !tidyFolder(folder))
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
    // The pull goes into a fresh folder beside the PC copy, on its volume,
    // and reaches the PC copy only once it is judged whole: a pull that
    // fails halfway leaves the older copy as it was.
    StagedFolder staged(local);
    if (!staged.isValid()) {
        *reason = staged.errorString();
        return Step::Failed;
    }
    // adb pulls a folder into one that exists under its own name, so a
    // folder's staging place is left for adb to make; a file goes inside.
    const QString pulled = isFolder ? staged.path() : QDir(staged.path()).filePath(QFileInfo(local).fileName());
    // adb says "0 files pulled" and exits 0 for a folder that it may not
    // list, so a folder is judged against what the device holds.
    const auto tallyOf = [this](const QString& remote, QString* output = nullptr) {
        const QString said = runAdbCommand(treeTallyLine(m_device.line(), remote));
        if (output)
            *output = said;
        return treeTallyFromOutput(said);
    };
    enum class Pulled { Whole, Short, Failed };
    quint64 serverStops = 0; // before the last pull
    const auto runPull = [this, &pulled, isFolder, &serverStops](const QString& remote, const TreeTally& held,
                                                                 QString* output) {
        serverStops = adbServerStops();
        // Also what an earlier try left there.
        if (isFolder)
            QDir(pulled).removeRecursively();
        const AdbLine line = AdbLine(m_device.line()).pull(remote, pulled);
        int exitCode = -1;
        *output = m_host.runLong(line, &exitCode);
        logfile(line.text());
        logfile(*output);
        if (!pullSucceeded(exitCode, *output))
            return Pulled::Failed;
        if (!isFolder)
            return Pulled::Whole;
        const TreeTally came = localTreeTally(pulled);
        if (held.isCoveredBy(came))
            return Pulled::Whole;
        logfile(QStringLiteral("Pulled ") + came.describe() + QStringLiteral(" of ") + remote
                + QStringLiteral(", which holds ") + held.describe());
        return Pulled::Short;
    };
    // What stopped a failed pull under adb (the server, the device), asked
    // before any other command starts the server again; empty for none.
    const auto stoppedPull = [this, &serverStops](const QString& output) {
        return mayHaveBeenCutOff(output) ? whatStoppedTheCopy(m_device, serverStops) : QString();
    };
    QString tallyOutput;
    const TreeTally held = isFolder ? tallyOf(path, &tallyOutput) : TreeTally();
    if (isFolder && !held.valid && isAdbDeviceError(tallyOutput)) {
        *reason = failureReason(tallyOutput);
        return Step::Unreachable;
    }
    QString output;
    Pulled result = runPull(path, held, &output);
    if (result != Pulled::Whole) {
        if (isAdbDeviceError(output)) {
            *reason = failureReason(output);
            return Step::Unreachable;
        }
        // What the PC could not take (a full disk) a copy on the device
        // does not mend; nor does it bring back a device or a server.
        if (result == Pulled::Failed && failedOnThePc(output)) {
            *reason = transferFailureReason(output, QString());
            return Step::Failed;
        }
        if (result == Pulled::Failed) {
            const QString stopped = stoppedPull(output);
            if (!stopped.isEmpty()) {
                *reason = transferFailureReason(output, stopped);
                return Step::Unreachable;
            }
        }
        // adb cannot read some paths that the device shell can: copy them
        // where it can and pull the copy.
        QString staging;
        const QString stagingError = stageCopy(path, &staging);
        if (!stagingError.isEmpty()) {
            logfile(QStringLiteral("Error: ") + stagingError);
            // The listing's word ("Permission denied") says more than a
            // copy that failed without one.
            *reason = !held.valid && !tallyOutput.trimmed().isEmpty() && !isAdbDeviceError(tallyOutput)
                ? failureReason(tallyOutput)
                : failureReason(stagingError);
            return isAdbDeviceError(stagingError) ? Step::Unreachable : Step::Failed;
        }
        const QString copy = staging + QLatin1Char('/') + entryName(path);
        runAdbCommand(m_device.line().shell("chmod -R 755").word(copy));
        // Judged against the device's folder itself where the shell can
        // tally it, else against the copy.
        const TreeTally copyHeld = isFolder ? (held.valid ? held : tallyOf(copy)) : TreeTally();
        result = runPull(copy, copyHeld, &output);
        const QString stopped = result == Pulled::Failed ? stoppedPull(output) : QString();
        runAdbCommand(m_device.line().shell("rm -r").word(staging));
        if (result == Pulled::Short) {
            *reason = QStringLiteral("fewer files came than ") + path + QStringLiteral(" holds");
            return Step::Failed;
        }
        if (result == Pulled::Failed) {
            *reason = transferFailureReason(output, stopped);
            return isAdbDeviceError(output) || !stopped.isEmpty() ? Step::Unreachable : Step::Failed;
        }
    }
    QString error;
    const bool placed = isFolder ? staged.merge(&error) : replaceWithFile(pulled, local, &error);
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
    } while (!DeviceFileEdit::writeText(workingCopy, EditableText().savedBytes(editor.editedLines()), parent));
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

void FileOperations::push(const QStringList& localPaths, QString folder)
{
    logfile(QStringLiteral("userpush started"));
    if (localPaths.isEmpty() || !tidyFolder(folder))
        return;
    // A name that ends in a blank arrives without it.
    const auto devicePath = [&folder](const QString& path) {
        return (folder + QFileInfo(QDir::cleanPath(path)).fileName()).trimmed();
    };
    QStringList failed;
    bool reachable = true;
    for (int i = 0; i < localPaths.size(); ++i) {
        const QString destination = devicePath(localPaths.at(i));
        bool replace = false;
        QString reason;
        Step step = askToReplace(destination, &replace);
        if (step == Step::Skipped)
            continue;
        if (step == Step::Done)
            step = pushEntry(QFileInfo(QDir::cleanPath(localPaths.at(i))).absoluteFilePath(), destination, replace,
                             &reason);
        if (step == Step::Done)
            continue;
        failed << destination;
        if (!reason.isEmpty())
            logfile(QStringLiteral("Push failed: ") + destination + QStringLiteral(": ") + reason);
        if (step == Step::Unreachable) {
            // The check said so already; a push that lost the device says so here.
            if (!reason.isEmpty())
                reportUnreachable(m_host.dialogParent(), reason);
            for (int rest = i + 1; rest < localPaths.size(); ++rest)
                failed << devicePath(localPaths.at(rest));
            reachable = false;
            break;
        }
    }
    if (reachable)
        m_host.refreshPanes();
    if (!failed.isEmpty())
        Prompt::critical(m_host.dialogParent(), QString(),
                         notPushedText(QStringLiteral("File(s) not pushed. See log."), failed));
}

FileOperations::Step FileOperations::pushEntry(const QString& local, const QString& destination, bool replace,
                                               QString* reason)
{
    // As a copy on the device goes: to a hidden name beside the target
    // first, and to its real name only once the device holds it whole.
    const QString temporary = unfinishedCopyPath(folderOfEntry(destination));
    const NameInUse working(temporary);
    const AdbLine line = AdbLine(m_device.line()).push(local, temporary);
    logfile(line.text());
    int exitCode = -1;
    const QString output = m_host.runLong(line, &exitCode);
    logfile(output);
    Step step = Step::Done;
    if (!pushSucceeded(exitCode, output)) {
        *reason = pushFailureReason(output);
        step = isAdbDeviceError(output) ? Step::Unreachable : Step::Failed;
    } else if (QFileInfo(local).isDir()) {
        // On a shell v1 device adb makes only the folders that files go
        // into, so an empty one comes here; and what the device holds, not
        // adb's summary, says whether all of it arrived.
        AdbLine made = m_device.line();
        made.shell("mkdir -p").word(temporary).thenDone();
        const DeviceProof folderMade = runProven(made);
        const TreeTally sent = localTreeTally(local);
        const TreeTally arrived = folderMade.done()
            ? treeTallyFromOutput(runAdbCommand(treeTallyLine(m_device.line(), temporary)))
            : TreeTally();
        if (!folderMade.done()) {
            *reason = folderMade.reason;
            step = failedStep(folderMade);
        } else if (!arrived.matches(sent)) {
            *reason = QStringLiteral("the device holds ") + arrived.describe() + QStringLiteral(" of ")
                + sent.describe();
            step = Step::Failed;
        }
    }
    if (step == Step::Done)
        step = putInPlace(temporary, destination, replace, reason);
    if (step != Step::Done)
        discard(temporary);
    return step;
}
