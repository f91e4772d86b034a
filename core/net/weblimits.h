#pragma once

#include <QString>
#include <QtGlobal>

// How much of a web reply the program reads, and how long it waits for one.
// A version file is one short line and a release reply a JSON document of a
// few kilobytes; whatever a captive portal or a broken server sends instead
// is cut off at these bounds, so it can neither hold the window up nor fill
// a box taller than the screen.
constexpr qint64 versionFileMaxBytes = 1024;
constexpr qint64 releaseReplyMaxBytes = 1024 * 1024;

// The waits, in milliseconds: a query (version file, latest release) must be
// answered whole within queryMs; a download is given up when no data came
// for stallMs. They stay at these values in the program; a test that must
// see a wait run out shortens them for its own run.
struct WebLimits {
    int queryMs = 15000;
    int stallMs = 30000;
};
WebLimits webLimits();
void setWebLimits(const WebLimits& limits);

// What the log and the boxes say when a wait ran out or a reply was too big.
QString timedOutText(int ms);
QString stalledText(int ms);
QString tooLargeText(qint64 maxBytes);
