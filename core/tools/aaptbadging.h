#pragma once

#include <QString>
#include <QStringList>

// The names that "aapt dump badging" gives on its lines that mention
// "package": for each such line in output order, the text between its first
// and second single quote (the first being the package line, "package:
// name='NAME' ..."). Lines without a quote give nothing.
QStringList badgingPackageNames(const QString& output);
