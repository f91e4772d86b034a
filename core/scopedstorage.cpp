/*
 * Decides whether a device enforces scoped storage, asking it questions through probe (adb
 * arguments in, answer text out) and reporting oddities through note. decideScopedStorage reads
 * the SDK level, tries to create a file under another app's data folder and then under DCIM,
 * removes any file a silent touch made, and then reads the /sdcard/ listing. scopedProbeName gives
 * each check its own file name, so the cleanup rm hits only the file the probe made.
 */
#include "core/scopedstorage.h"

#include "core/commandline.h"

#include <QUuid>

namespace {
bool refused(const QString& answer)
{
    return answer.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive);
}

QString touchArguments(const QString& path)
{
    return QStringLiteral("shell touch ") + deviceShellArg(path);
}

QString removeArguments(const QString& path)
{
    return QStringLiteral("shell rm ") + deviceShellArg(path);
}
} // namespace

QString scopedProbeName()
{
    return QStringLiteral(".morvane-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool decideScopedStorage(const std::function<QString(const QString&)>& probe,
                         const std::function<void(const QString&)>& note, const QString& probeName)
{
    bool ok = false;
    // An answer that is not a number (empty after a time-out) makes ok false; this, or any SDK up
    // to 28, gives false without probing further.
    const int sdk = probe(QStringLiteral("shell getprop ro.build.version.sdk")).toInt(&ok, 10);
    if (!ok || sdk <= 28)
        return false;

    bool writeRefused = false;
    const QString kodiTest = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/") + probeName;
    const QString kodiAnswer = probe(touchArguments(kodiTest));
    if (refused(kodiAnswer)) {
        writeRefused = true;
    } else {
        // A silent touch made the file (or timed out, and then the rm of a
        // name nobody else uses is harmless).
        if (kodiAnswer.isEmpty())
            probe(removeArguments(kodiTest));
        const QString dcimTest = QStringLiteral("/sdcard/DCIM/") + probeName;
        const QString dcimAnswer = probe(touchArguments(dcimTest));
        // An answer that is neither empty nor a refusal counts as not refused, and nothing is
        // removed.
        if (!dcimAnswer.isEmpty()) {
            writeRefused = refused(dcimAnswer);
        } else {
            probe(removeArguments(dcimTest));
            writeRefused = false;
        }
    }

    const QString listing = probe(QStringLiteral("shell ls -ld /sdcard/"));
    if (listing.isEmpty()) {
        note(QStringLiteral("Issue: Failed to get /sdcard/ permissions"));
        // SDK 29 counts as scoped only when a write was refused; any later SDK counts as scoped in
        // every case, e.g. 30 with both touches silent gives true.
        return writeRefused || sdk != 29;
    }
    if (listing.contains(QLatin1String("rwxrwxrwx"))) {
        note(QStringLiteral("Issue: Permissive /sdcard/ permissions, vendor may bypass scoped storage"));
        // World-writable permissions override the write result, so SDK 29 gives false here even
        // after a refused write.
        return sdk != 29;
    }
    return writeRefused || sdk != 29;
}
