/*
 * Text rules and adb command lines for Kodi's relocation file and package folders. Every parser
 * first joins the file with relocationText, so CR and LF never reach a search. The write and
 * remove lines end in thenDone only after the shell has checked the result. The path helpers
 * compare paths with QDir::cleanPath. isKodiPackageFolder is the guard a caller runs before it
 * deletes a folder.
 */
#include "core/kodi/kodipaths.h"

#include "core/adbline.h"

#include <QDir>
#include <QRegularExpression>

namespace {

QString withoutLineBreaks(QString text)
{
    // Compiled once and shared by every call.
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]"));
    return text.remove(lineBreaks);
}

} // namespace

QString relocationFilePath()
{
    return QStringLiteral("/sdcard/xbmc_env.properties");
}

// Hidden beside the file, so that no reader takes it for the file itself.
QString relocationTemporaryPath()
{
    return QStringLiteral("/sdcard/.xbmc_env.properties.morvane-new");
}

QString relocationText(const QString& fileText)
{
    return withoutLineBreaks(fileText);
}

QString dataFolderFromRelocation(const QString& fileText)
{
    static const QString key = QStringLiteral("xbmc.data=");
    const QString text = relocationText(fileText);
    // "xbmc.data=/storage/X/Android/data/org.xbmc.kodi/files\n" gives
    // "/storage/X/Android/data/org.xbmc.kodi/files/.kodi".
    return text.mid(text.indexOf(key) + key.size()) + QStringLiteral("/.kodi");
}

QString relocationValue(const QString& fileText)
{
    const QString text = relocationText(fileText);
    // A text with no "=" gives an index of 0, so the value is the whole joined text.
    return text.mid(text.indexOf(QLatin1Char('=')) + 1);
}

QString packageFolderFromRelocation(const QString& fileText)
{
    static const QString kodi = QStringLiteral(".kodi");
    static const QString files = QStringLiteral("/files");
    QString value = relocationValue(fileText);
    // "/storage/X/Android/data/org.xbmc.kodi/files" is cut after "org.xbmc.kodi";
    // "/mnt/a/com.other/files/" loses its "/" and then "/files", giving "/mnt/a/com.other".
    const int end = value.indexOf(kodi);
    if (end >= 0)
        return value.left(end + kodi.size());
    if (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    if (value.endsWith(files))
        value.chop(files.size());
    return value;
}

bool isRelocationText(const QString& fileText)
{
    static const QString key = QStringLiteral("xbmc.data=");
    const QString text = relocationText(fileText);
    const int at = text.indexOf(key);
    // "xbmc.data=/x" passes; "xbmc.data=sdcard/x" and "xbmc.data=" fail.
    return at >= 0 && text.mid(at + key.size()).startsWith(QLatin1Char('/'));
}

QString relocationLine(const QString& packageFolder)
{
    return QStringLiteral("xbmc.data=") + packageFolder + QStringLiteral("/files");
}

AdbLine relocationReadLine(const AdbLine& head)
{
    // The blank line after the text keeps the marker on a line of its own
    // when the file does not end with a line break.
    AdbLine line = head;
    // Each step is chained with "&&", so the chain succeeds, and the blank echo runs, only when
    // the file exists and cat could read it.
    line.shell("test -e")
        .word(relocationFilePath())
        .arg("&& cat")
        .word(relocationFilePath())
        .arg("&& echo")
        .answerYesNo();
    return line;
}

AdbLine relocationWriteLine(const AdbLine& head, const QString& packageFolder)
{
    AdbLine line = head;
    // The final mv is a rename within /sdcard, so readers see either the old file or the new one.
    // The "; false" keeps the group failing after rm succeeds, so a failed write never reaches
    // thenDone.
    line.shell("echo")
        .word(relocationLine(packageFolder))
        .arg(">")
        .word(relocationTemporaryPath())
        .arg("&& mv")
        .word(relocationTemporaryPath())
        .word(relocationFilePath())
        .arg("|| { rm -f")
        .word(relocationTemporaryPath())
        .arg("; false; }")
        .thenDone();
    return line;
}

AdbLine relocationRemoveLine(const AdbLine& head)
{
    AdbLine line = head;
    // rm's own status is ignored and only the "test ! -e" counts, so a file that was already
    // missing also counts as removed.
    line.shell("rm -f").word(relocationFilePath()).arg("; test ! -e").word(relocationFilePath()).thenDone();
    return line;
}

QString packageFolder(const QString& root, const QString& package, bool scoped)
{
    // "/storage/1234-ABCD/", scoped, "org.xbmc.kodi" gives
    // "/storage/1234-ABCD/kodi_data/org.xbmc.kodi".
    return root + (scoped ? QStringLiteral("kodi_data/") : QStringLiteral("Android/data/")) + package;
}

QString dataFolderOf(const QString& packageFolder)
{
    return packageFolder + QStringLiteral("/files/.kodi");
}

QString placeOfDataFolder(const QString& dataFolder)
{
    static const QString tail = QStringLiteral("/files/.kodi");
    const QString clean = QDir::cleanPath(dataFolder);
    // The path is cleaned first, so "/sdcard/Android/data/p/files/.kodi/" still loses its tail and
    // gives "/sdcard/Android/data/p".
    return clean.endsWith(tail) ? clean.chopped(tail.size()) : clean;
}

bool isSameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

bool isInsideFolder(const QString& path, const QString& folder)
{
    const QString clean = QDir::cleanPath(path);
    const QString outer = QDir::cleanPath(folder);
    // The added "/" keeps "/sdcard/Kodi2" from counting as inside "/sdcard/Kodi".
    return clean == outer || clean.startsWith(outer + QLatin1Char('/'));
}

QStringList storageVolumesFromFind(const QString& findOutput)
{
    static const QStringList notVolumes = {
        QStringLiteral("Android"),  QStringLiteral("Permission denied"), QStringLiteral("/storage/emulated"),
        QStringLiteral("/storage"), QStringLiteral("/storage/self"),
    };
    QStringList volumes;
    const QStringList lines = findOutput.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Lines from the device can end in CR, which the split on LF leaves behind.
        const QString entry = withoutLineBreaks(line);
        // Only exact matches are dropped, so "/storage/1234-ABCD" stays.
        if (!entry.isEmpty() && !notVolumes.contains(entry))
            volumes << entry;
    }
    return volumes;
}

bool isKodiPackageFolder(const QString& path, const QString& package)
{
    // Only a real package name: "", "." or "a/b" would make the folder an
    // area that holds the data of every app.
    static const QRegularExpression packageName(QStringLiteral("^[A-Za-z0-9_]+(\\.[A-Za-z0-9_]+)*$"));
    if (!packageName.match(package).hasMatch())
        return false;
    // ".." is refused anywhere in the path, even inside a name.
    // "/sdcard/Android/data/org.xbmc.kodi" passes for "org.xbmc.kodi"; "/sdcard" does not.
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QLatin1String("..")))
        return false;
    return path.endsWith(QStringLiteral("/Android/data/") + package) || path.endsWith(QStringLiteral("/kodi_data/") + package);
}
