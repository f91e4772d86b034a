#pragma once

#include <QString>
#include <QtGlobal>

struct TargetDevice;

// Why a pull or a push did not end well, in words for a box and the log.

// adb's own error of a pull or push, whole ("cannot write 'x': No space left
// on device", "failed to copy 'a' to 'b': remote open failed: Permission
// denied"), else the device's or adb's last word as failureReason() reads
// it. Progress lines are passed over: empty when adb printed nothing else.
QString transferErrorText(const QString& output);

// A pull failed on the PC's side: adb could not create or write a file or
// folder there. Copying the entry on the device would not help.
bool failedOnThePc(const QString& output);

// What stopped a copy, when it was no refusal: the adb server had gone
// ("the adb server was stopped": this program stopped it since
// serverStopsBefore, the adbServerStops() of the copy's start, or the
// listing that finds out had to start it again) or the device is no longer
// listed ("the device went away"). Empty when both are still there.
QString whatStoppedTheCopy(const TargetDevice& device, quint64 serverStopsBefore);

// The reason of a failed pull or push: stopped (what whatStoppedTheCopy()
// found) with adb's own words in brackets, or transferErrorText(output)
// alone when stopped is empty.
QString transferFailureReason(const QString& output, const QString& stopped);
// adb named no reason of its own, or one of a connection that broke under
// it: what stopped the copy is worth asking.
bool mayHaveBeenCutOff(const QString& output);

// The same, asking whatStoppedTheCopy() when the copy may have been cut off.
QString transferFailureReason(const TargetDevice& device, const QString& output, quint64 serverStopsBefore);
