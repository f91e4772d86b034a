#pragma once

#include <QString>

// Where a move of Kodi's data copies from and to, and what it then offers to
// erase. Operation 1 moves from the internal storage to the chosen volume,
// operation 2 back; the others define no places (all empty).
struct KodiMovePlan {
    QString source; // a package folder
    QString target; // a package folder
    QString erase;  // the old copy: the source package folder

    bool isValid() const { return !source.isEmpty() && !target.isEmpty(); }
};

// volume: the chosen volume, normalised ("/storage/1234-ABCD/"). The package
// folders lie in "kodi_data/" on a device with scoped storage, in
// "Android/data/" otherwise. Only the package's own folder is ever offered
// for erasing, never the area that holds other apps' data too.
KodiMovePlan kodiMovePlan(int operation, bool scoped, const QString& package, const QString& volume);

// The place of Kodi's data that needs no relocation file: Kodi finds its data
// there by itself.
bool isKodiDefaultPlace(const QString& packageFolder);

// Where a move copies Kodi's data for a package folder before the copy is
// proven whole: a hidden folder beside "files/.kodi", renamed to it only
// then. A copy cut short there is never taken for Kodi's data, and the next
// move removes it.
QString unfinishedCopyOf(const QString& packageFolder);
