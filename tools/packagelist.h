#pragma once

#include <QString>
#include <QStringList>

// The answer of "pm list packages": one "package:NAME" line per package.
// Shell v1 devices end the lines with CR LF and also send the device
// shell's error text on standard output, so only the "package:" lines
// count, each name without its prefix and surrounding blanks.
QStringList packageNames(const QString& listOutput);

// The lines of the answer that are not package lines (a grep or pm
// complaint from a shell v1 device), trimmed, empty ones left out.
QStringList otherListLines(const QString& listOutput);
