#pragma once

#include <QByteArray>
#include <QString>

// Whether a text from a web reply looks like a version: one short line (at
// most 32 characters) of digits, letters, dots and dashes, holding a digit.
// "7.2DEZO" and "21.0-Omega" do; a captive portal's HTML page does not.
bool looksLikeVersion(const QString& text);

// The version text of the version file's body: UTF-8 up to the first NUL
// byte, white space around it trimmed.
QString versionFileText(const QByteArray& body);

// What the log and the boxes say of a reply that holds no version.
QString noValidVersionText();
