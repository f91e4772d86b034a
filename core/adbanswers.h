#pragma once

#include <QString>

// How the program reads adb's text answers. adb reports most failures only
// in words, so each judgement is a search of the output.

enum class ConnectOutcome { Unauthorized, Offline, Connected, Failed };

// The answer of "adb connect", judged by the form of its lines, never by a
// word inside the address ("connected to kodi-offline.lan:5555" is a
// connect): a line "failed to authenticate to S" first, then one that ends
// in "device offline" as adb's errors do, then "connected to S" (also
// "already connected to S"); anything else, an empty answer included,
// failed. What adb says here is its client's view: the state column of
// "adb devices" tells what the device is (connectVerdict).
ConnectOutcome connectOutcome(const QString& output);

// adb answered that it holds a connection to the address already ("already
// connected to S"): it made none now, and may be bringing the device back.
bool connectFoundTransport(const QString& output);

// adb's first line past its notes about starting its server, trimmed;
// empty when it said nothing. For a connect that failed, adb's own reason
// ("failed to resolve host: 'x': Name or service not known", "failed to
// connect to 'S': Connection refused"); for a command that adb refused,
// its error ("error: device unauthorized. ...").
QString firstAdbLine(const QString& output);

// adb's progress lines ("[ 27%] /sdcard/big.db: 27%"), which it prints while
// a copy runs and which name no reason.
bool isProgressLine(const QString& line);

// The status text of the device table for an outcome.
QString connectStatusText(ConnectOutcome outcome);

// adb answered "adb devices" with its list (the header "List of devices
// attached"), be it empty.
bool isDeviceListing(const QString& devicesOutput);

// The state that "adb devices" shows for exactly this serial ("device",
// "offline", "unauthorized", ...); empty when it is not listed.
QString deviceStateInList(const QString& devicesOutput, const QString& serial);

// The status text of the device table for a state of that column:
// "Connected", "Unauthorized", "Offline", "Disconnected" when not listed,
// and "NA" for the states a device action cannot use (recovery,
// bootloader, "no permissions", ...).
QString listedStatusText(const QString& state);

// The status text of a row whose state could not be read: adb did not run
// or its server did not answer.
extern const QString unknownStatusText;

// The package manager did what "adb install" or "pm uninstall" asked: adb
// exited 0 and pm printed its own "Success" line, with no "Failure" line.
// A word in a file or package name proves nothing ("Success Story.apk: 0
// files pushed"). On shell v1 "pm uninstall" always exits 0, so the line
// decides there.
bool pmSucceeded(int exitCode, const QString& output);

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
