#pragma once

#include <QString>

// Whether the program can keep its files (settings, database, log, scripts)
// in its data folder, made first when it is missing.
namespace DataFolder {

// The data folder as a box names it: dataDirectory(), or "~/.travik/" (on
// Windows "~/AppData/Roaming/.travik/") while HOME names no folder.
QString displayName();

// Makes the data folder when it is missing and answers why the program
// cannot use it, or an empty text when it can. It is never made outside a
// home folder that exists: with HOME unset Qt names the root folder as home,
// and the program would then keep its files in "/.travik". Only the folder
// itself (and on Windows its AppData parents) is made, never the home
// folder.
QString prepare();

// The text of the box that start-up shows when prepare() answered problem.
QString unusableText(const QString& problem);

} // namespace DataFolder
