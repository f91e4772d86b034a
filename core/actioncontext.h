#pragma once

#include "core/deviceproof.h"

#include <QString>
#include <QStringList>

class AdbLine;
class QNetworkAccessManager;
class QWidget;
struct DeviceRecord;
struct TargetDevice;

// What the actions of a subsystem may use of the main window: the device
// selected in the table, the long-job display, the program's folders and
// the network. Boxes and choosers go through Prompt, lines into the log
// through logfile, and settings through settingsfile.
class ActionContext
{
public:
    virtual ~ActionContext();

    // The widget that the action's dialogs and boxes belong to.
    virtual QWidget* dialogParent() = 0;

    // The selected, connected device, resolved once for the whole action.
    // False, after telling the user why, when there is none.
    virtual bool selectDevice(TargetDevice* device) = 0;

    // Shows status ("Disconnected", ...) in the Status column of the
    // record's row, when the device table still has that row.
    virtual void showDeviceStatus(const DeviceRecord& record, const QString& status) = 0;
    // Lists the device table afresh from the database.
    virtual void reloadDeviceTable() = 0;

    // Runs the line with its label and progress in the status bar. exitCode,
    // when given, receives adb's exit code (see runAdbCommand).
    virtual QString runLongJob(const AdbLine& line, const QString& jobName, int* exitCode = nullptr) = 0;
    // runLongJob of a line that ends with the done marker, judged by it
    // (core/deviceproof.h).
    DeviceProof runProvenLongJob(const AdbLine& line, const QString& jobName);
    // The names of the long jobs that run now (runLongJob's jobName), in
    // the order they started.
    virtual QStringList runningJobs() const = 0;
    // Shows text in the status bar for a few seconds: how an action's long
    // jobs ended, with no box of its own.
    virtual void showJobEnding(const QString& text) = 0;
    // "JOB of DEVICE done", followed by ": DETAIL" when there is one, and
    // "JOB of DEVICE failed. See log.", the device named by its description.
    void showJobDone(const QString& job, const TargetDevice& device, const QString& detail = QString());
    void showJobFailed(const QString& job, const TargetDevice& device);

    // The data folder (settings file, database, log), ending in "/".
    virtual QString dataFolder() const = 0;
    // The scripts folder inside the data folder, ending in "/".
    virtual QString scriptsFolder() const = 0;
    // adbfiles/ beside the program, ending in "/".
    virtual QString adbFilesFolder() const = 0;

    virtual QNetworkAccessManager* network() = 0;
};
