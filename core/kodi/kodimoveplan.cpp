/*
 * Works out the internal "/sdcard/" package folder and the chosen volume's package folder, and
 * picks source and target by operation. erase always copies source, and any other operation
 * returns all three empty.
 */
#include "core/kodi/kodimoveplan.h"

#include "core/kodi/kodipaths.h"

KodiMovePlan kodiMovePlan(int operation, bool scoped, const QString& package, const QString& volume)
{
    const QString internal = packageFolder(QStringLiteral("/sdcard/"), package, scoped);
    const QString external = packageFolder(volume, package, scoped);
    KodiMovePlan plan;
    // Unscoped "org.xbmc.kodi" with operation 1 copies "/sdcard/Android/data/org.xbmc.kodi" to
    // "/storage/1234-ABCD/Android/data/org.xbmc.kodi".
    if (operation == 1) {
        plan.source = internal;
        plan.target = external;
    } else if (operation == 2) {
        plan.source = external;
        plan.target = internal;
    } else {
        return plan;
    }
    plan.erase = plan.source;
    return plan;
}

bool isKodiDefaultPlace(const QString& packageFolder)
{
    return packageFolder.contains(QLatin1String("/sdcard/Android/data/org.xbmc.kodi"));
}

QString unfinishedCopyOf(const QString& packageFolder)
{
    return packageFolder + QStringLiteral("/files/.kodi-morvane-copy");
}
