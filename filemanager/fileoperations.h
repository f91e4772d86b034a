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

    // Copy or Move after the question op + " item(s)?".
    void copyOrMove(const QStringList& entries, const QString& target, bool move);
    // Copy or Move as the user chooses in the box "Choose operation for N
    // item(s):": what follows a drop between the panes.
    void chooseAndTransfer(const QStringList& entries, const QString& target);
    // Copies or moves each entry into target. An entry of the same name
    // there is replaced only after a question whose default is No; a copy
    // goes to a hidden name in target first and takes the real name only
    // when it is whole.
    void transfer(const QStringList& entries, const QString& target, bool move);
    void remove(const QStringList& entries);
    // entry gets the name the user types, in folder.
    void rename(const QString& entry, const QString& folder);
    void makeFolder(const QString& folder);
    // Pulls the entries into pullDir on the PC.
    void pull(const QStringList& entries, const QString& pullDir);
    // localFolder holds the working copies of the editor.
    void edit(const QString& entry, const QString& localFolder);
    void newText(const QString& folder, const QString& localFolder);
    // Pushes PC files and folders into folder.
    void push(const QStringList& localPaths, const QString& folder);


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
