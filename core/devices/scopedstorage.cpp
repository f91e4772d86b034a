/*
 * Decides scoped storage by asking the device through the caller's probe: the SDK level first,
 * then a touch into Kodi's files folder and /sdcard/DCIM, then the mode of /sdcard/. Level 28 and
 * below gives false, 30 and above gives true, and the touches and the listing change the result
 * only for 29.
 */
#include "core/devices/scopedstorage.h"

#include <QUuid>

namespace {
// The probe returns text only, so a refusal is recognized by the shell's message, in any letter
// case.
bool refused(const QString& answer)
{
    return answer.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive);
}

AdbLine touchLine(const AdbLine& head, const QString& path)
{
    return AdbLine(head).shell("touch").word(path);
}

AdbLine removeLine(const AdbLine& head, const QString& path)
{
    return AdbLine(head).shell("rm").word(path);
}
} // namespace

QString scopedProbeName()
{
    return QStringLiteral(".morvane-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool decideScopedStorage(const AdbLine& head, const std::function<QString(const AdbLine&)>& probe,
                         const std::function<void(const QString&)>& note, const QString& probeName)
{
    bool ok = false;
    // An answer that does not parse leaves ok false and counts as not scoped; an empty answer from
    // a timeout or a lost device is one such.
    const int sdk = probe(AdbLine(head).shell("getprop ro.build.version.sdk")).toInt(&ok, 10);
    if (!ok || sdk <= 28)
        return false;

    bool writeRefused = false;
    const QString kodiTest = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/") + probeName;
    const QString kodiAnswer = probe(touchLine(head, kodiTest));
    // A refused write in Kodi's folder settles writeRefused without a DCIM probe.
    if (refused(kodiAnswer)) {
        writeRefused = true;
    } else {
        // A silent touch made the file (or timed out, and then the rm of a
        // name nobody else uses is harmless).
        if (kodiAnswer.isEmpty())
            probe(removeLine(head, kodiTest));
        const QString dcimTest = QStringLiteral("/sdcard/DCIM/") + probeName;
        const QString dcimAnswer = probe(touchLine(head, dcimTest));
        // Text from the DCIM touch means no file was made, so nothing is removed; only a refusal
        // counts, and other errors leave writeRefused false.
        if (!dcimAnswer.isEmpty()) {
            writeRefused = refused(dcimAnswer);
        } else {
            probe(removeLine(head, dcimTest));
            writeRefused = false;
        }
    }

    const QString listing = probe(AdbLine(head).shell("ls -ld /sdcard/"));
    if (listing.isEmpty()) {
        note(QStringLiteral("Issue: Failed to get /sdcard/ permissions"));
        // Without the listing, 29 rests on the write probes: with a refused write the result is
        // true, without one false.
        return writeRefused || sdk != 29;
    }
    // An open /sdcard/ outweighs a refused write for 29, so the level alone decides.
    if (listing.contains(QLatin1String("rwxrwxrwx"))) {
        note(QStringLiteral("Issue: Permissive /sdcard/ permissions, vendor may bypass scoped storage"));
        return sdk != 29;
    }
    return writeRefused || sdk != 29;
}
