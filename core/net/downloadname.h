#pragma once

#include <QString>

// A file name that came from a web reply, used on this side only as a plain
// name inside the folder meant for it. Returns name unchanged when it is one;
// an empty text when it is empty, "." or "..", or holds a path separator, a
// drive colon or a control character.
QString plainDownloadName(const QString& name);
