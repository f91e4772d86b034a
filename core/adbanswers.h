#pragma once

#include <QString>

// How the program reads adb's text answers. adb reports most failures only
// in words, so each judgement is a search of the output.

enum class ConnectOutcome { Unauthorized, Offline, Connected, Failed };

// The answer of "adb connect": "failed to authenticate" first, then
// "offline", then "connected to" (also "already connected to"); anything
// else, an empty answer included, failed.
ConnectOutcome connectOutcome(const QString& output);

// What a failed connect turns out to be by the list of "adb devices": adb
// waits longer for an offline device's handshake than the connect's
// watchdog lets it, and then answers without naming the state, but the list
// still tells. Offline or Unauthorized when the list shows the target so,
// else Failed.
ConnectOutcome listedConnectOutcome(const QString& devicesOutput, const QString& target);

// The status text of the device table for an outcome.
QString connectStatusText(ConnectOutcome outcome);

// Whether the output of "adb devices" mentions the serial: a plain substring
// search over the whole output.
bool devicesListSerial(const QString& devicesOutput, const QString& serial);

// The state that "adb devices" shows for exactly this serial ("device",
// "offline", "unauthorized", ...); empty when it is not listed.
QString deviceStateInList(const QString& devicesOutput, const QString& serial);

// "adb install" succeeded: "uccess" present and "Failure" absent.
bool installSucceeded(const QString& output);

// "adb push" / "adb pull" did the whole copy: adb exited 0 and printed its
// summary line ("f: 1 file pushed, 0 skipped. ...", "N files pulled"). The
// summary alone proves nothing: adb prints it after a failed copy too ("0
// files pushed", with the bytes it sent) and exits 1. The exit code of push
// and pull is the client's own, so it holds on shell v1 devices as well.
bool pushSucceeded(int exitCode, const QString& output);
bool pullSucceeded(int exitCode, const QString& output);

// The answer of "ls <path>" names the path itself. An adb error (device
// offline or gone, no answer at all) is no listing, and neither is
// "No such file or directory".
bool listingNamesPath(const QString& output, const QString& path);

// The Android release as a number: the leading whole number of the text
// ("11" gives 11, "8.1.0" gives 8); 0 when the text starts with no digit.
int androidReleaseNumber(const QString& release);
