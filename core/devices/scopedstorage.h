#pragma once

#include "core/adbline.h"

#include <QString>

#include <functional>

// Whether a device uses scoped storage, decided from up to six probes of the
// device shell. probe runs one line, head followed by adb's arguments (for
// example "shell getprop ro.build.version.sdk"), and returns the answer,
// empty when the command gave no text, timed out or could not start. note
// receives the lines for the program log.
//
// The write probes touch a file named probeName in Kodi's files folder and
// in /sdcard/DCIM, and remove only a file they made. touch is silent on a
// file that was there before, so probeName must be one that no user file
// can have (scopedProbeName()).
//
// SDK 30 and above is scoped once the level was read; 29 is scoped when a
// write probe was refused and "/sdcard/" is not open to everyone; 28 and
// below never are.
bool decideScopedStorage(const AdbLine& head, const std::function<QString(const AdbLine&)>& probe,
                         const std::function<void(const QString&)>& note, const QString& probeName);

// A file name of the program's own, new on every call: ".morvane-probe-"
// and a UUID.
QString scopedProbeName();
