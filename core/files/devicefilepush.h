#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class AdbLine;

// Pushes one local file onto a device file so that a push that fails or
// stops halfway never costs the file that was there. adbd writes straight
// into the file it is given and removes it when the copy fails (also a file
// that was there before), and a device that stops in the middle leaves it
// cut short. So the file goes to a temporary name in the same folder first,
// and only a push judged good is moved over the target: one rename on the
// same volume.

// How the push itself runs (runAdbCommand when none is given, or a runner
// that shows progress meanwhile): returns adb's output and gives its exit
// code in *exitCode.
using PushRunner = std::function<QString(const AdbLine& line, int* exitCode)>;

struct DeviceFilePush {
    bool done = false;
    // For the log: adb's answer to the push, then a line that says which
    // temporary file was moved onto deviceFile, or why it was not.
    QString output;
};

// head names the device (TargetDevice::line()); deviceFile is the full path
// of the file, not its folder. A folder standing under that name is left as
// it is, and the push counts as failed.
DeviceFilePush pushDeviceFile(const AdbLine& head, const QString& localFile, const QString& deviceFile,
                              const PushRunner& runPush = PushRunner());

// The text of a box about failed pushes: what the action says, then each
// device file that was not written, one a line.
QString notPushedText(const QString& text, const QStringList& deviceFiles);
