// The file operations of the file manager's context menu.
#include "filemanager/usbfiledialog.h"

#include "ui_usbfiledialog.h"

#include "core/adbanswers.h"
#include "core/adbline.h"
#include "core/files/devicefilepush.h"
#include "core/files/devicelisting.h"
#include "core/files/devicepathcheck.h"
#include "core/files/devicepaths.h"
#include "core/files/edittext.h"
#include "core/files/fileanswers.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "dialogs/deviceentries.h"
#include "editor/devicefileedit.h"
#include "editor/editordialog.h"
#include "filemanager/customlistwidget.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUuid>

namespace {

// The answer to a prompt for a name; empty when the user cancelled or gave none.
QString askName(QWidget* parent, const QString& label)
{
    // Both a cancelled prompt and an empty answer return empty, so callers treat the two alike.
    bool ok = false;
    const QString answer = Prompt::instance().getText(parent, QString(), label, QString(), &ok);
    return ok ? answer : QString();
}

// A name typed for a new file or folder must stay inside its folder.
bool checkTypedName(QWidget* parent, const QString& name)
{
    // A rejected name gets a box that states the rule, and the caller stops.
    if (isPlainTypedName(name))
        return true;
    Prompt::critical(parent, QString(),
                     QStringLiteral("Invalid name: ") + name
                         + QStringLiteral("\nA name may not hold \"/\", \"\\\" or \"..\"."));
    return false;
}

} // namespace

QStringList usbfileDialog::activeSelection() const
{
    QStringList entries;
    const QList<QListWidgetItem*> selected = pane(hasfocus)->selectedItems();
    for (const QListWidgetItem* item : selected)
        entries.append(deviceEntryPath(item));
    return entries;
}

void usbfileDialog::copy_or_move(int mode)
{
    const bool move = mode == 1;
    const QStringList entries = activeSelection();
    if (entries.isEmpty() || entries.contains(QStringLiteral("..")))
        return;
    // Resetting the active pane's folder to the entries' folder makes the refresh after the
    // transfer list the folder they came from.
    folder(hasfocus) = folderOfEntry(entries.first());
    // The target is read before the question, so it is the folder that was on screen when the user
    // answered.
    const QString target = folder(!hasfocus);
    const QString op = move ? QStringLiteral("Move") : QStringLiteral("Copy");
    // Only Yes goes on; No, or closing the box, does nothing.
    if (Prompt::destructiveQuestion(this, QString(), op + QStringLiteral(" item(s)?")) != Prompt::Yes)
        return;
    transfer(entries, target, move);
}

void usbfileDialog::do_xcopy()
{
    // The active pane is the target; the entries come from the other one.
    const QString target = folder(hasfocus);
    QStringList entries;
    const QList<QListWidgetItem*> selected = pane(!hasfocus)->selectedItems();
    for (const QListWidgetItem* item : selected) {
        if (item->text() != QLatin1String(".."))
            entries.append(deviceEntryPath(item));
    }
    if (entries.isEmpty()) {
        qDebug() << "No valid files selected, exiting do_xcopy";
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString(),
                    QStringLiteral("Choose operation for ") + QString::number(entries.size())
                        + QStringLiteral(" item(s):"),
                    QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    QPushButton* moveButton = box.addButton(QStringLiteral("Move"), QMessageBox::ActionRole);
    QPushButton* copyButton = box.addButton(QStringLiteral("Copy"), QMessageBox::ActionRole);
    // Either operation can replace entries of the same name in the target.
    box.setDefaultButton(box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
    Prompt::instance().execDialog(&box);
    // Cancel, Escape or closing the box leaves neither button clicked, so nothing is transferred.
    if (box.clickedButton() != moveButton && box.clickedButton() != copyButton) {
        qDebug() << "User cancelled operation";
        return;
    }
    transfer(entries, target, box.clickedButton() == moveButton);
}

// Each entry gets one adb shell run of "cp -R" or "mv" into target. Every failure gets its own box
// and is counted, then a summary box follows, and the panes are refreshed in every case. For
// example, with three entries of which the second fails, the user sees one box for that entry and
// then "Copy(s) failed. See log.".
void usbfileDialog::transfer(const QStringList& entries, const QString& target, bool move)
{
    const QString op = move ? QStringLiteral("Move") : QStringLiteral("Copy");
    logfile(op + QStringLiteral(" files"));
    logfile(QStringLiteral("----------"));
    int failures = 0;
    for (const QString& entry : entries) {
        // The target folder ends in "/", so the entry lands inside it under its own name.
        const AdbLine line =
            m_device.line().shell(move ? FixedText("mv") : FixedText("cp -R")).word(entry).word(target);
        logfile(line.text());
        // cp and mv say nothing when they succeed: any output, a warning
        // included, tells of a problem.
        const QString output = run_with_progress(line);
        if (output.isEmpty()) {
            logfile(entry + QLatin1Char(' ') + op + QStringLiteral(" succeeded"));
            continue;
        }
        logfile(output);
        logfile(op + QStringLiteral(" failed"));
        Prompt::critical(this, QString(), entry + QLatin1Char(' ') + op + QStringLiteral(" failed"));
        ++failures;
    }
    if (failures > 0)
        Prompt::critical(this, QString(), op + QStringLiteral("(s) failed. See log."));
    refreshPanes();
}

void usbfileDialog::on_delButton_clicked()
{
    const QStringList entries = activeSelection();
    if (entries.isEmpty() || entries.contains(QStringLiteral("..")))
        return;
    folder(hasfocus) = folderOfEntry(entries.first());
    if (Prompt::destructiveQuestion(this, QString(), QStringLiteral("Delete files(s)?")) != Prompt::Yes)
        return;
    logfile(QStringLiteral("Delete Files"));
    logfile(QStringLiteral("----------"));
    int failures = 0;
    for (const QString& entry : entries) {
        // "rm -r" removes folders with their contents. Its output is judged by deleteFailed, not
        // by whether it is empty.
        const QString output = run_with_progress(m_device.line().shell("rm -r").word(entry));
        logfile(output);
        if (!deleteFailed(output)) {
            logfile(entry + QStringLiteral(":deletion succeeded"));
            continue;
        }
        logfile(QStringLiteral("Deletion failed"));
        Prompt::critical(this, QString(), entry + QStringLiteral(":deletion failed"));
        ++failures;
    }
    // The panes are listed again before the summary box, so they already show what is left.
    refreshPanes();
    if (failures > 0)
        Prompt::critical(this, QString(), QStringLiteral("Delete(s) failed. See log."));
}

void usbfileDialog::on_renameButton_clicked()
{
    // The parent folder is read before the name prompt, which lets the panes be browsed.
    const QString parent = folder(hasfocus);
    const QStringList entries = activeSelection();
    if (entries.contains(QStringLiteral("..")))
        return;
    if (entries.size() != 1) {
        Prompt::critical(this, QString(), QStringLiteral("Must select 1 item only"));
        return;
    }
    const QString answer = askName(this, QStringLiteral("New name"));
    if (answer.isEmpty())
        return;
    // The entry moves to parent plus the typed name. The output is logged but not judged.
    const AdbLine line = m_device.line().shell("mv").word(entries.first()).word(parent + answer);
    logfile(line.text());
    logfile(runAdbCommand(line));
    refreshPanes();
}

void usbfileDialog::on_mkdirButton_clicked()
{
    const QString answer = askName(this, QStringLiteral("New Directory"));
    if (answer.isEmpty() || !checkTypedName(this, answer))
        return;
    // With "-p" an existing folder is not an error; the output is not read.
    runAdbCommand(m_device.line().shell("mkdir -p").word(folder(hasfocus) + answer));
    refreshPanes();
}

void usbfileDialog::on_pullButton_clicked()
{
    // The local folder is checked before the question, so the user is not asked about a pull that
    // cannot land.
    if (!QFileInfo(pullDir).isDir()) {
        Prompt::critical(this, QString(), QStringLiteral("Pull destination does not exist"));
        return;
    }
    if (Prompt::question(this, QString(), QStringLiteral("Pull file(s)?")) != Prompt::Yes)
        return;
    const QStringList entries = activeSelection();
    if (entries.isEmpty() || entries.contains(QStringLiteral("..")))
        return;
    pullEntries(entries);
}

QString usbfileDialog::pullDestination(const QString& local, bool isFolder) const
{
    // A folder pulled onto a folder it already has goes into the pull
    // folder, where adb merges it with that folder; naming the existing
    // folder itself would put a second copy inside it.
    return isFolder && QFileInfo::exists(local) ? pullDir : local;
}

// Each entry is pulled straight away first. If that fails, it is copied into a staging folder on
// the device and that copy is pulled. One failing entry does not stop the others, and a summary
// box and a refresh follow.
void usbfileDialog::pullEntries(const QStringList& entries)
{
    logfile(QStringLiteral("Pull Files"));
    logfile(QStringLiteral("----------"));
    int failures = 0;
    bool skipped = false;
    for (const QString& path : entries) {
        const QString name = entryName(path);
        // localPlainName turns the device name into the name the entry gets in the pull folder.
        const QString local = QDir(pullDir).filePath(localPlainName(name));
        if (QFileInfo::exists(local)) {
            const int answer =
                Prompt::destructiveQuestion(this, QString(), QStringLiteral("File %1 already exists. Overwrite?").arg(name),
                                            Prompt::Yes | Prompt::No | Prompt::Cancel);
            // Cancel stops the entries that remain, with no summary box and no refresh.
            if (answer == Prompt::Cancel)
                return;
            if (answer != Prompt::Yes) {
                logfile(local + QStringLiteral(" not overwritten."));
                skipped = true;
                continue;
            }
        }
        // The folder answer only decides where the pull is aimed, through pullDestination.
        const bool isFolder = pathExistsAnswer(run_with_progress(folderExistsLine(m_device.line(), path)));
        int exitCode = -1;
        const QString output = run_with_progress(m_device.line().pull(path, pullDestination(local, isFolder)), &exitCode);
        if (pullSucceeded(exitCode, output)) {
            logfile(QStringLiteral("Destination: ") + pullDir + QLatin1Char('\n') + path);
            continue;
        }
        // adb cannot read some paths that the device shell can: copy them
        // where it can and pull the copy.
        QString staging;
        const QString stagingError = stageCopy(path, &staging);
        if (!stagingError.isEmpty()) {
            // The entries after it are still pulled.
            logfile(QStringLiteral("Error: ") + stagingError);
            ++failures;
            continue;
        }
        // cp -R put the copy inside the staging folder under its own name, so the staged path is
        // the staging folder plus "/" plus the name.
        const QString staged = staging + QLatin1Char('/') + name;
        // The permissions are opened so that adb can read the copy.
        runAdbCommand(m_device.line().shell("chmod -R 755").word(staged));
        // A failed pull of a folder can leave part of it behind.
        const AdbLine stagedPull = m_device.line().pull(staged, pullDestination(local, isFolder));
        const QString stagedOutput = run_with_progress(stagedPull, &exitCode);
        if (!pullSucceeded(exitCode, stagedOutput)) {
            logfile(QStringLiteral("pull failed:") + path);
            logfile(stagedPull.text());
            logfile(stagedOutput);
            ++failures;
        }
        // The staging folder is removed whether the staged pull worked or not.
        runAdbCommand(m_device.line().shell("rm -r").word(staging));
    }
    // Failures take precedence over skipped entries in the summary.
    if (failures > 0)
        Prompt::critical(this, QString(), QStringLiteral("Error(s). See log"));
    else if (skipped)
        Prompt::information(this, QString(),
                            QStringLiteral("Pull(s) complete. Some files were not overwritten. See log."));
    else
        Prompt::information(this, QString(), QStringLiteral("Pull(s) complete. See log."));
    ui->usblistWidget1->clearSelection();
    ui->usblistWidget2->clearSelection();
    refreshPanes();
}

QString usbfileDialog::stageCopy(const QString& path, QString* staging)
{
    // A folder of its own, made fresh: the copy can neither meet an entry
    // of the temporary folder (busybox's work folder among them) nor leave
    // anything there but itself.
    *staging = QStringLiteral("/data/local/tmp/morvane-pull-") + QUuid::createUuid().toString(QUuid::Id128);
    // mkdir says nothing when it succeeds, so the echoed "made" tells success apart from the
    // silence of a device that did not answer. Failing that, mkdir's own text is returned, or
    // "cannot make" plus the path when there was none.
    const QString made = runAdbCommand(
        m_device.line().shell("mkdir").word(*staging).arg("&& echo made"));
    if (!outputLines(made).contains(QStringLiteral("made")))
        return made.isEmpty() ? QStringLiteral("cannot make ") + *staging : made;
    // cp -R is silent on success, so empty output means the copy is whole.
    const QString copied =
        run_with_progress(m_device.line().shell("cp -R").word(path).word(*staging + QLatin1Char('/')));
    if (copied.isEmpty())
        return QString();
    // On failure the staging folder is removed before its error text is returned.
    runAdbCommand(m_device.line().shell("rm -r").word(*staging));
    return copied;
}

void usbfileDialog::on_editButton_clicked()
{
    const QStringList entries = activeSelection();
    if (entries.size() != 1 || entries.first() == QLatin1String(".."))
        return;
    // The panes are refreshed afterwards, because the edit can write the file back.
    edit_file(entries.first());
    refreshPanes();
}

void usbfileDialog::edit_file(const QString& path)
{
    if (is_directory(path)) {
        Prompt::critical(this, QString(), QStringLiteral("Can't edit directory ") + path);
        return;
    }
    // DeviceFileEdit works on the file through a working copy in scriptsFolder.
    DeviceFileEdit edit(m_device, this, scriptsFolder);
    edit.setPullFailedText(QStringLiteral("Exit failed "));
    edit.edit(path);
}

void usbfileDialog::new_text()
{
    const QString parent = folder(hasfocus);
    const QString name = askName(this, QStringLiteral("Filename"));
    if (name.isEmpty() || !checkTypedName(this, name))
        return;
    const QString devicePath = parent + name;
    // The user is asked only when the path already exists; declining returns before the editor
    // opens.
    if (devicePathExists(m_device.line(), devicePath)
        && Prompt::destructiveQuestion(this, QString(),
                                       QStringLiteral("File %1 already exists. Overwrite?").arg(name))
               != Prompt::Yes)
        return;

    editorDialog editor;
    editor.setText(QString());
    editor.setLabel(name);
    editor.setModal(true);
    // When the editor ends without a save, nothing is written.
    if (!DeviceFileEdit::editUntilSaved(editor, this, name)) {
        refreshPanes();
        return;
    }
    // The working-copy folder is made if it is missing, before the write.
    QDir().mkpath(scriptsFolder);
    const QString workingCopy = QDir(scriptsFolder).filePath(name);
    if (!DeviceFileEdit::writeText(workingCopy, EditableText().savedBytes(editor.text()), this))
        return;
    const DeviceFilePush push = pushDeviceFile(m_device.line(), workingCopy, devicePath);
    logfile(push.output);
    // When the push fails, the working copy stays and keepUnsavedText tells the user, so the typed
    // text is not lost.
    if (!push.done) {
        const QString text = QStringLiteral("Problem writing ") + name + QStringLiteral(" to ") + parent;
        DeviceFileEdit::keepUnsavedText(this, text, text, workingCopy);
        return;
    }
    // The working copy is deleted only after the push reports done.
    QFile::remove(workingCopy);
    refreshPanes();
}

void usbfileDialog::userpush(const QStringList& filenames)
{
    logfile(QStringLiteral("userpush started"));
    if (filenames.isEmpty())
        return;
    const QString target = folder(hasfocus);
    // Each adb line is logged before it runs with the progress bar.
    const PushRunner withProgress = [this](const AdbLine& line, int* exitCode) {
        logfile(line.text());
        return run_with_progress(line, exitCode);
    };
    QStringList failed;
    for (const QString& path : filenames) {
        const QFileInfo file(QDir::cleanPath(path));
        // A name that ends in a blank arrives without it.
        const QString devicePath = (target + file.fileName()).trimmed();
        bool pushed = false;
        if (file.isDir()) {
            // A folder goes as adb pushes folders: into one of that name
            // when the device has it.
            int exitCode = -1;
            // adb pushes the folder itself; it is not written under a temporary name first.
            const QString output = withProgress(m_device.line().push(file.absoluteFilePath(), devicePath), &exitCode);
            logfile(output);
            pushed = pushSucceeded(exitCode, output);
        } else {
            const DeviceFilePush push = pushDeviceFile(m_device.line(), file.absoluteFilePath(), devicePath, withProgress);
            logfile(push.output);
            pushed = push.done;
        }
        // The device paths that failed are collected for one box at the end.
        if (!pushed)
            failed << devicePath;
    }
    // The panes are listed again before the box, so they show what did arrive.
    refreshPanes();
    if (!failed.isEmpty())
        Prompt::critical(this, QString(), notPushedText(QStringLiteral("File(s) not pushed. See log."), failed));
}
