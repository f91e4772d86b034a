/*
 * Table checks of the pure text and path rules, with no device involved. Each data row feeds
 * several related functions, so the rows pin how they agree. One relocation text yields the value,
 * the data folder and the package folder. That package folder is then fed to isKodiPackageFolder,
 * the guard that stands before a restore deletes. Rows on text that does not point anywhere still
 * expect paths, so only isRelocationText separates good text from bad.
 */
#include "core/adbline.h"
#include "core/commandline.h"
#include "core/files/devicepathcheck.h"
#include "core/files/devicepaths.h"
#include "core/kodi/kodipaths.h"

#include <QtTest>

// The rules that find Kodi's data folder: the relocation file's text, the
// storage volume list, the roots, and the check that stands before a restore
// deletes its target.
class KodiPathsTest : public QObject {
    Q_OBJECT

private slots:
    void relocationFile_data()
    {
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<QString>("packageFolder");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("points"); // else it counts as no relocation
        const QString usb = QStringLiteral("/storage/1234-ABCD/Android/data/org.xbmc.kodi");
        // The data folder is the value plus "/.kodi". The package folder is the value up to its
        // first ".kodi", or, with no ".kodi", the value with a final "/files" removed.
        QTest::newRow("as the program writes it")
            << "xbmc.data=" + usb + "/files\n" << usb + "/files/.kodi" << usb << usb + "/files" << true;
        QTest::newRow("CR LF") << "xbmc.data=" + usb + "/files\r\n" << usb + "/files/.kodi" << usb << usb + "/files" << true;
        // Line breaks are removed, not treated as ends, so "# moved" is glued onto the value and
        // the data folder. The package folder still ends at the first ".kodi".
        QTest::newRow("two lines are joined")
            << "xbmc.data=/sdcard/kodi_data/org.xbmc.kodi/files\r\n# moved\n"
            << "/sdcard/kodi_data/org.xbmc.kodi/files# moved/.kodi" << "/sdcard/kodi_data/org.xbmc.kodi"
            << "/sdcard/kodi_data/org.xbmc.kodi/files# moved" << true;
        // Removing the CR LF rejoins "Andr" and "oid", giving the same folders as the plain row.
        QTest::newRow("line break inside the value")
            << "xbmc.data=/storage/1234-ABCD/Andr\r\noid/data/org.xbmc.kodi/files" << usb + "/files/.kodi" << usb
            << usb + "/files" << true;
        // The search finds ".kodi" inside the volume name "my.kodi.usb" first, so the package
        // folder stops at "/storage/my.kodi".
        QTest::newRow("first .kodi ends the package folder")
            << "xbmc.data=/storage/my.kodi.usb/Android/data/org.xbmc.kodi/files"
            << "/storage/my.kodi.usb/Android/data/org.xbmc.kodi/files/.kodi" << "/storage/my.kodi"
            << "/storage/my.kodi.usb/Android/data/org.xbmc.kodi/files" << true;
        QTest::newRow("package without .kodi")
            << "xbmc.data=/storage/1234-ABCD/Android/data/com.semperpax.spmc16/files\n"
            << "/storage/1234-ABCD/Android/data/com.semperpax.spmc16/files/.kodi"
            << "/storage/1234-ABCD/Android/data/com.semperpax.spmc16"
            << "/storage/1234-ABCD/Android/data/com.semperpax.spmc16/files" << true;
        QTest::newRow("no .kodi, a bare root") << "xbmc.data=/sdcard\n" << "/sdcard/.kodi" << "/sdcard" << "/sdcard" << true;
        // For text that does not point anywhere, dataFolderFromRelocation drops the first nine
        // characters: "path=/sdcard/Kodi" gives "ard/Kodi/.kodi". The value and the package folder
        // take the text after the first "=", or the whole line when there is none.
        QTest::newRow("no key: from the tenth character")
            << "path=/sdcard/Kodi" << "ard/Kodi/.kodi" << "/sdcard/Kodi" << "/sdcard/Kodi" << false;
        QTest::newRow("an adb error read as the file")
            << "error: device offline\n" << "vice offline/.kodi" << "error: device offline" << "error: device offline" << false;
        // Empty text still gives "/.kodi" as the data folder, while the other two results are
        // empty.
        QTest::newRow("empty file") << "" << "/.kodi" << "" << "" << false;
        QTest::newRow("key without a folder") << "xbmc.data=\n" << "/.kodi" << "" << "" << false;
        // It is parsed like any value but does not count, because it is not absolute.
        QTest::newRow("relative folder") << "xbmc.data=sdcard/kodi\n" << "sdcard/kodi/.kodi" << "sdcard/kodi"
                                         << "sdcard/kodi" << false;
    }
    void relocationFile()
    {
        QFETCH(QString, fileText);
        QFETCH(QString, dataFolder);
        QFETCH(QString, packageFolder);
        QFETCH(QString, value);
        QFETCH(bool, points);
        QCOMPARE(isRelocationText(fileText), points);
        QCOMPARE(dataFolderFromRelocation(fileText), dataFolder);
        QCOMPARE(packageFolderFromRelocation(fileText), packageFolder);
        QCOMPARE(relocationValue(fileText), value);
    }

    // How a move tells the data Kodi uses from another copy: paths compared
    // as written, one folder never taken for another that starts alike.
    void kodiPlaces_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("same");
        QTest::addColumn<bool>("inside");
        const QString kodi = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi");
        QTest::newRow("the same") << kodi + "/files/.kodi" << kodi + "/files/.kodi" << true << true;
        // Doubled and final slashes are ignored by both checks.
        QTest::newRow("doubled and final slash") << "/sdcard//Android/data/org.xbmc.kodi/files/.kodi/"
                                                 << kodi + "/files/.kodi" << true << true;
        // Inside also covers the same folder, as the first row shows, but a folder is never the
        // same as its own parent.
        QTest::newRow("the data inside its package folder") << kodi + "/files/.kodi" << kodi << false << true;
        // Inside holds only on a whole-folder boundary, so "org.xbmc.kodi.beta" is not inside
        // "org.xbmc.kodi".
        QTest::newRow("a package that starts alike") << "/sdcard/Android/data/org.xbmc.kodi.beta/files/.kodi" << kodi
                                                      << false << false;
        QTest::newRow("another volume") << "/storage/1A2B-3C4D/Android/data/org.xbmc.kodi/files/.kodi"
                                        << kodi + "/files/.kodi" << false << false;
    }
    void kodiPlaces()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(bool, same);
        QFETCH(bool, inside);
        QCOMPARE(isSameFolder(path, folder), same);
        QCOMPARE(isInsideFolder(path, folder), inside);
    }

    void placeOfDataFolder_data()
    {
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<QString>("place");
        // A data folder at files/.kodi of a package gives the package folder, and any other data
        // folder is its own place.
        QTest::newRow("package folder") << "/storage/1A2B-3C4D/kodi_data/org.xbmc.kodi/files/.kodi"
                                        << "/storage/1A2B-3C4D/kodi_data/org.xbmc.kodi";
        QTest::newRow("any other folder") << "/storage/1A2B-3C4D/Kodi/.kodi" << "/storage/1A2B-3C4D/Kodi/.kodi";
    }
    void placeOfDataFolder()
    {
        QFETCH(QString, dataFolder);
        QFETCH(QString, place);
        // The leading "::" calls the free function, which this slot shadows by name.
        QCOMPARE(::placeOfDataFolder(dataFolder), place);
    }

    // What a restore would delete for a relocation file, and whether the
    // check lets it: only a package folder of the record's package passes.
    void restoreTargetFromRelocation_data()
    {
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("removable volume") << "xbmc.data=/storage/1234-ABCD/Android/data/org.xbmc.kodi/files\n"
                                          << "org.xbmc.kodi" << "/storage/1234-ABCD/Android/data/org.xbmc.kodi"
                                          << true;
        QTest::newRow("CR LF") << "xbmc.data=/sdcard/Android/data/org.xbmc.kodi/files\r\n"
                               << "org.xbmc.kodi" << "/sdcard/Android/data/org.xbmc.kodi" << true;
        QTest::newRow("scoped area") << "xbmc.data=/storage/1234-ABCD/kodi_data/org.xbmc.kodi/files\n"
                                     << "org.xbmc.kodi" << "/storage/1234-ABCD/kodi_data/org.xbmc.kodi" << true;
        // The lines are joined into "...org.xbmc.kodi/filesxbmc.data=/sdcard", and cutting at the
        // first ".kodi" drops the second line.
        QTest::newRow("two lines, the first one counts")
            << "xbmc.data=/sdcard/kodi_data/org.xbmc.kodi/files\nxbmc.data=/sdcard\n"
            << "org.xbmc.kodi" << "/sdcard/kodi_data/org.xbmc.kodi" << true;
        // A blank in the volume name is allowed, so callers must quote the target for the shell.
        QTest::newRow("blank in the volume name")
            << "xbmc.data=/storage/My Drive/Android/data/org.xbmc.kodi/files\n"
            << "org.xbmc.kodi" << "/storage/My Drive/Android/data/org.xbmc.kodi" << true;
        QTest::newRow("other package, no .kodi")
            << "xbmc.data=/storage/1234-ABCD/Android/data/com.semperpax.spmc16/files\n"
            << "com.semperpax.spmc16" << "/storage/1234-ABCD/Android/data/com.semperpax.spmc16" << true;
        // A folder is allowed only when it is named exactly as the package and sits directly under
        // Android/data or kodi_data. /sdcard is neither.
        QTest::newRow("/sdcard") << "xbmc.data=/sdcard\n" << "org.xbmc.kodi" << "/sdcard" << false;
        QTest::newRow("/sdcard with CR LF") << "xbmc.data=/sdcard\r\n" << "org.xbmc.kodi" << "/sdcard" << false;
        QTest::newRow("no .kodi, a media folder")
            << "xbmc.data=/storage/1234-ABCD/Movies\n" << "org.xbmc.kodi" << "/storage/1234-ABCD/Movies" << false;
        // Removing "/files" leaves Android/data itself, which has no package name and is refused.
        QTest::newRow("Android/data itself")
            << "xbmc.data=/sdcard/Android/data/files\n" << "org.xbmc.kodi" << "/sdcard/Android/data" << false;
        // Refused as written, even though the ".." steps lead back to the Kodi package folder.
        QTest::newRow("dot dot")
            << "xbmc.data=/sdcard/Android/data/../../Android/data/org.xbmc.kodi/files\n"
            << "org.xbmc.kodi" << "/sdcard/Android/data/../../Android/data/org.xbmc.kodi" << false;
        QTest::newRow("relative") << "xbmc.data=Android/data/org.xbmc.kodi/files\n"
                                  << "org.xbmc.kodi" << "Android/data/org.xbmc.kodi" << false;
        // The folder must carry the record's own package name. A neighbouring package never
        // passes.
        QTest::newRow("another package's folder")
            << "xbmc.data=/sdcard/Android/data/org.xbmc.kodi/files\n"
            << "org.xbmc.kodi.beta" << "/sdcard/Android/data/org.xbmc.kodi" << false;
        QTest::newRow("first .kodi inside the volume name")
            << "xbmc.data=/storage/my.kodi.usb/Android/data/org.xbmc.kodi/files\n"
            << "org.xbmc.kodi" << "/storage/my.kodi" << false;
        // The value is empty, so the target is empty, and an empty target is never allowed.
        QTest::newRow("empty value") << "xbmc.data=\n" << "org.xbmc.kodi" << "" << false;
    }
    void restoreTargetFromRelocation()
    {
        QFETCH(QString, fileText);
        QFETCH(QString, package);
        QFETCH(QString, target);
        QFETCH(bool, allowed);
        QCOMPARE(packageFolderFromRelocation(fileText), target);
        QCOMPARE(isKodiPackageFolder(target, package), allowed);
    }

    void packageNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("default") << "/sdcard/Android/data/org.xbmc.kodi" << "org.xbmc.kodi" << true;
        // Letters, digits, underscores and dots pass, and the kodi_data parent is accepted as well
        // as Android/data.
        QTest::newRow("underscore and digits") << "/sdcard/kodi_data/net_1.kodi_2" << "net_1.kodi_2" << true;
        // An empty name, ".", a slash, a glob, a blank and a trailing slash are each refused as a
        // package folder.
        QTest::newRow("empty package") << "/sdcard/Android/data/" << "" << false;
        QTest::newRow("dot") << "/sdcard/Android/data/." << "." << false;
        QTest::newRow("slash") << "/sdcard/Android/data/org/kodi" << "org/kodi" << false;
        QTest::newRow("glob") << "/sdcard/Android/data/*" << "*" << false;
        QTest::newRow("blank") << "/sdcard/Android/data/org kodi" << "org kodi" << false;
        QTest::newRow("trailing slash") << "/sdcard/Android/data/org.xbmc.kodi/" << "org.xbmc.kodi" << false;
        QTest::newRow("files below it") << "/sdcard/Android/data/org.xbmc.kodi/files" << "org.xbmc.kodi" << false;
        // The last folder must equal the package name, not merely end with it.
        QTest::newRow("name ends like the package") << "/sdcard/Android/data/xorg.xbmc.kodi" << "org.xbmc.kodi"
                                                    << false;
    }
    void packageNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, package);
        QFETCH(bool, allowed);
        QCOMPARE(isKodiPackageFolder(path, package), allowed);
    }

    void storageVolumes_data()
    {
        QTest::addColumn<QString>("findOutput");
        QTest::addColumn<QStringList>("volumes");
        // The /storage root and its emulated and self entries are dropped, the order of the rest
        // is kept, and CR is removed.
        QTest::newRow("one volume, CR LF")
            << "/storage\r\n/storage/emulated\r\n/storage/self\r\n/storage/1234-ABCD\r\n"
            << QStringList{"/storage/1234-ABCD"};
        QTest::newRow("internal only") << "/storage\r\n/storage/emulated\r\n/storage/self\r\n" << QStringList{};
        QTest::newRow("order kept, LF only")
            << "/storage\n/storage/B222-0002\n/storage/emulated\n/storage/A111-0001\n"
            << QStringList{"/storage/B222-0002", "/storage/A111-0001"};
        QTest::newRow("blank in a name") << "/storage\n/storage/My Drive\n" << QStringList{"/storage/My Drive"};
        // The words "Android" and "Permission denied" are dropped, as are blank lines and lines
        // holding only CR LF.
        QTest::newRow("dropped words") << "Android\nPermission denied\n\n\r\n/storage/self\n" << QStringList{};
        // A find error line is kept as if it were a volume. This is why the lookup installs
        // busybox before it lists.
        QTest::newRow("a find error stays")
            << "/storage\nfind: /storage/xyz: Permission denied\n"
            << QStringList{"find: /storage/xyz: Permission denied"};
        // Matching is case-sensitive, so "/Storage" and "/storage/Emulated" are kept.
        QTest::newRow("case counts") << "/Storage\n/storage/Emulated\n" << QStringList{"/Storage", "/storage/Emulated"};
        QTest::newRow("nothing") << "" << QStringList{};
    }
    void storageVolumes()
    {
        QFETCH(QString, findOutput);
        QFETCH(QStringList, volumes);
        QCOMPARE(storageVolumesFromFind(findOutput), volumes);
    }

    void roots_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("normal");
        // A leading and a trailing slash are added when missing, so an empty root becomes "/".
        QTest::newRow("sdcard") << "/sdcard" << "/sdcard/";
        QTest::newRow("already normal") << "/sdcard/" << "/sdcard/";
        QTest::newRow("volume") << "/storage/1234-ABCD" << "/storage/1234-ABCD/";
        QTest::newRow("no leading slash") << "storage/1234-ABCD/" << "/storage/1234-ABCD/";
        QTest::newRow("empty") << "" << "/";
    }
    void roots()
    {
        QFETCH(QString, root);
        QFETCH(QString, normal);
        QCOMPARE(normalizeStorageRoot(root), normal);
    }

    void packageFolders_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("scoped");
        QTest::addColumn<QString>("dataFolder");
        QTest::newRow("internal") << "/sdcard/" << false << "/sdcard/Android/data/org.xbmc.kodi/files/.kodi";
        QTest::newRow("scoped") << "/sdcard/" << true << "/sdcard/kodi_data/org.xbmc.kodi/files/.kodi";
        // packageFolder glues the root onto "Android/data" with no slash in between, so the root
        // must be normalized first. "/mnt/usb" gives "/mnt/usbAndroid/data/...". dataFolderOf then
        // appends "/files/.kodi".
        QTest::newRow("root without its slash is glued") << "/mnt/usb" << false
                                                         << "/mnt/usbAndroid/data/org.xbmc.kodi/files/.kodi";
    }
    void packageFolders()
    {
        QFETCH(QString, root);
        QFETCH(bool, scoped);
        QFETCH(QString, dataFolder);
        QCOMPARE(dataFolderOf(packageFolder(root, QStringLiteral("org.xbmc.kodi"), scoped)), dataFolder);
    }

    // The written line reads back as the same package folder, whatever the
    // folder's characters, and reaches the device shell as one word. It goes
    // into a temporary file first, which is moved over the file only when
    // it was written whole, and is removed when not.
    void relocationWrite_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("echoed"); // the word as the device shell gets it
        QTest::newRow("volume") << "/storage/1234-ABCD/Android/data/org.xbmc.kodi"
                                << "'xbmc.data=/storage/1234-ABCD/Android/data/org.xbmc.kodi/files'";
        // Inside single quotes, each quote in the folder becomes '\'' and the quoting reopens, so
        // the blank and $HOME reach the device as literal characters.
        QTest::newRow("blank, quote and dollar") << "/storage/My 'Drive' $HOME/kodi_data/org.xbmc.kodi"
                                                 << "'xbmc.data=/storage/My '\\''Drive'\\'' $HOME/kodi_data/org.xbmc.kodi/files'";
    }
    void relocationWrite()
    {
        QFETCH(QString, folder);
        QFETCH(QString, echoed);
        // Round trip: the written line plus a newline must parse back to the same package folder.
        QCOMPARE(packageFolderFromRelocation(relocationLine(folder) + "\n"), folder);
        // The first word of the prefix is dropped by mid(1) below, so only the arguments after it
        // are compared.
        const AdbLine line = relocationWriteLine(AdbLine("null -s 192.168.1.50:5555"), folder);
        const QString temporary = "'/sdcard/.xbmc_env.properties.morvane-new'";
        // Reading the chain: the echo writes to the temporary file, and the mv replaces the real
        // file only if that write succeeded. If either fails, the brace group removes the
        // temporary file and ends in false. The final echo then prints morvane-done or
        // morvane-failed with the exit status.
        QCOMPARE(splitCommandLine(line.text()).mid(1),
                 (QStringList{"-s", "192.168.1.50:5555", "shell", "echo", echoed, ">", temporary, "&&", "mv", temporary,
                              "'/sdcard/xbmc_env.properties'", "||", "{", "rm", "-f", temporary, ";", "false;", "}", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}));
    }
};

// Without a GUI application, because only pure functions run here.
QTEST_GUILESS_MAIN(KodiPathsTest)
#include "tst_kodipaths.moc"
