#include "core/scopedstorage.h"

namespace {
bool refused(const QString& answer)
{
    return answer.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive);
}
} // namespace

bool decideScopedStorage(const std::function<QString(const QString&)>& probe,
                         const std::function<void(const QString&)>& note)
{
    bool ok = false;
    const int sdk = probe(QStringLiteral("shell getprop ro.build.version.sdk")).toInt(&ok, 10);
    if (!ok || sdk <= 28)
        return false;

    bool writeRefused = false;
    const QString kodiTest = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/test.txt");
    const QString kodiAnswer = probe(QStringLiteral("shell touch ") + kodiTest);
    if (refused(kodiAnswer)) {
        writeRefused = true;
    } else {
        if (kodiAnswer.isEmpty())
            probe(QStringLiteral("shell rm ") + kodiTest);
        const QString dcimAnswer = probe(QStringLiteral("shell touch /sdcard/DCIM/test.txt"));
        if (!dcimAnswer.isEmpty()) {
            writeRefused = refused(dcimAnswer);
        } else {
            probe(QStringLiteral("shell rm /sdcard/DCIM/test.txt"));
            writeRefused = false;
        }
    }

    const QString listing = probe(QStringLiteral("shell ls -ld /sdcard/"));
    if (listing.isEmpty()) {
        note(QStringLiteral("Issue: Failed to get /sdcard/ permissions"));
        return writeRefused || sdk != 29;
    }
    if (listing.contains(QLatin1String("rwxrwxrwx"))) {
        note(QStringLiteral("Issue: Permissive /sdcard/ permissions, vendor may bypass scoped storage"));
        return sdk != 29;
    }
    return writeRefused || sdk != 29;
}
