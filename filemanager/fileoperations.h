#pragma once

#include "core/deviceproof.h"
#include "core/targetdevice.h"

#include <QString>
#include <QStringList>

class AdbLine;
class QWidget;

// What the file operations use of the window they run in.
class FileOperationsHost
{
public:
    virtual ~FileOperationsHost();

    // The widget that the boxes and prompts belong to.
    virtual QWidget* dialogParent() = 0;
    // Runs a long command while the window shows its progress; exitCode
    // receives adb's exit code.
    virtual QString runLong(const AdbLine& line, int* exitCode) = 0;
    // Lists both panes again at their folders.
    virtual void refreshPanes() = 0;
};

// The operations of the file manager's context menu and its drops, on the
// device the window was opened for. Each one takes what the window
// collected (the selected entries, the folders), asks, runs its commands,
// judges their proof, logs and tells the user. Device paths are full paths;
// folders end in "/".
class FileOperations
{
public:
    FileOperations(const TargetDevice& device, FileOperationsHost& host);

    // The folders are taken by value: the panes can be browsed while an
    // operation runs, and what the user confirmed stays its target.
    // Copy or Move after the question op + " item(s)?".
    void copyOrMove(const QStringList& entries, QString target, bool move);
    // Copy or Move as the user chooses in the box "Choose operation for N
    // item(s):": what follows a drop between the panes.
    void chooseAndTransfer(const QStringList& entries, QString target);
    // Copies or moves each entry into target. An entry of the same name
    // there is replaced only after a question whose default is No; a copy
    // goes to a hidden name in target first and takes the real name only
    // when it is whole. An entry that the device refuses does not stop the
    // others; a device that has gone does.
    void transfer(const QStringList& entries, QString target, bool move);
    void remove(const QStringList& entries);
    // entry gets the name the user types, in folder.
    void rename(const QString& entry, QString folder);
    void makeFolder(QString folder);
    // Pulls the entries into pullDir on the PC.
    void pull(const QStringList& entries, const QString& pullDir);
    // localFolder holds the working copies of the editor.
    void edit(const QString& entry, const QString& localFolder);
    void newText(const QString& folder, const QString& localFolder);
    // Pushes PC files and folders into folder, each as a copy is made:
    // asked about first when the name is there, written under a hidden
    // name, and put in place once it is whole.
    void push(const QStringList& localPaths, QString folder);


private:
    enum class Step { Done, Failed, Unreachable, Skipped };
    // The step of a command that did not prove its work.
    static Step failedStep(const DeviceProof& proof);

    // Asks before the entry of the same name in target is replaced.
    Step askToReplace(const QString& destination, bool* replace);
    Step copyEntry(const QString& entry, const QString& destination, bool replace, QString* reason);
    Step moveEntry(const QString& entry, const QString& destination, bool replace, QString* reason);
    // from takes the name destination: a name that exists there is put
    // aside first when replace is true, else it stops the step.
    Step putInPlace(const QString& from, const QString& destination, bool replace, QString* reason);
    Step pushEntry(const QString& local, const QString& destination, bool replace, QString* reason);
    // Removes what an unfinished copy wrote, when the device still answers.
    void discard(const QString& temporary);
    // Clears away what a job that the device cut off left in folder, before
    // an operation puts something there: an unfinished copy goes, an
    // original that a replace put aside gets its name back, or, when that
    // is taken, a visible name the user is told. False, after saying so,
    // when the device did not answer.
    bool tidyFolder(const QString& folder);
    // Gives the original put aside at hidden a visible name in folder: its
    // own, else a kept name. What the user must be told goes to told.
    Step restoreOriginal(const QString& hidden, const QString& folder, const QString& realName, QStringList* told);
    // The box after a run in which some entries were not done:
    // failedText, then how many of total entries were not verb ("copied").
    void tellNotDone(const QString& failedText, const QString& verb, int notDone, int total);
    // Runs a command whose success matters and judges its marker.
    DeviceProof runProvenLong(const AdbLine& line);
    bool sameVolume(const QString& entry, const QString& folder, DeviceCheck* check);
    // Stops the action when the check got no answer; true when it did.
    bool answered(const DeviceCheck& check, const QString& what);

    // One path of a pull into local, put in place only when it is whole.
    Step pullEntry(const QString& path, const QString& local, bool isFolder, QString* reason);
    // Copies path into a fresh staging folder of the device's temporary
    // folder; returns the error text (the folder is gone again then), else
    // empty with *staging naming the folder.
    QString stageCopy(const QString& path, QString* staging);

    TargetDevice m_device;
    FileOperationsHost& m_host;
};
