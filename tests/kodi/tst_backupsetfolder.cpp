#include "hostfiles.h"

#include "core/kodi/backupsetfolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The PC folder of a backup set: which folders a backup may replace, a new
// set that takes an older one's place only on commit, and what a backup cut
// off in the middle of its commit left, put right by the next one.
class BackupSetFolderTest : public QObject {
    Q_OBJECT

    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void foreignEntries_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("foreign");
        QTest::addColumn<bool>("holdsSet");
        QTest::newRow("empty") << QStringList{} << QStringList{} << false;
        QTest::newRow("an earlier set")
            << QStringList{"userdata/guisettings.xml", "addons/a/addon.xml", "media/m", "system/s", "temp/kodi.log",
                           "cache/c", "Thumbnails/t.jpg"}
            << QStringList{} << true;
        QTest::newRow("a stage left behind") << QStringList{".morvane-backup-stage/userdata/x"} << QStringList{}
                                             << false;
        QTest::newRow("a home folder")
            << QStringList{"Documents/letter.odt", ".travik/morvane.db", ".android/adbkey", "notes.txt"}
            << QStringList{".android", ".travik", "Documents", "notes.txt"} << false;
        QTest::newRow("a set and a file of the user's")
            << QStringList{"userdata/guisettings.xml", "userdata.txt"} << QStringList{"userdata.txt"} << true;
    }
    void foreignEntries()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, foreign);
        QFETCH(bool, holdsSet);
        QTemporaryDir dir;
        for (const QString& file : files)
            QVERIFY(writeHostFile(dir.filePath(file), "x"));
        const BackupSetFolder set(dir.path());
        QCOMPARE(set.foreignEntries(), foreign);
        QCOMPARE(set.holdsBackupSet(), holdsSet);
    }

    // Only the commit replaces the older set, and then whole; without one
    // the older set stays and the stage goes.
    void commitReplacesTheOlderSet_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("committed") << true;
        QTest::newRow("not committed") << false;
    }
    void commitReplacesTheOlderSet()
    {
        QFETCH(bool, commit);
        QTemporaryDir dir;
        QVERIFY(writeHostFile(dir.filePath("userdata/guisettings.xml"), "old"));
        QVERIFY(writeHostFile(dir.filePath("addons/gone/addon.xml"), "gone"));
        const auto older = hostTree(dir.path());
        {
            BackupSetFolder set(dir.path());
            QString error;
            QVERIFY2(set.prepare(&error), qPrintable(error));
            QCOMPARE(QFileInfo(set.stagePath()).absolutePath(), QDir(dir.path()).absolutePath());
            QVERIFY(writeHostFile(set.stagePath() + "/userdata/guisettings.xml", "new"));
            if (commit)
                QVERIFY2(set.commit(&error), qPrintable(error));
        }
        if (commit) {
            const QMap<QString, QByteArray> expected{{"userdata", "/"}, {"userdata/guisettings.xml", "new"}};
            QCOMPARE(hostTree(dir.path()), expected);
        } else {
            QCOMPARE(hostTree(dir.path()), older);
        }
        QCOMPARE(entries(dir.path()).filter(".morvane"), QStringList());
    }

    // A commit cut off after the older set was put aside: the next backup
    // gives every older entry without a newer one its name back, and clears
    // the stage, before it pulls.
    void prepareMendsACutCommit()
    {
        QTemporaryDir dir;
        QVERIFY(writeHostFile(dir.filePath(".morvane-backup-older/addons/a/addon.xml"), "old addon"));
        QVERIFY(writeHostFile(dir.filePath(".morvane-backup-older/userdata/guisettings.xml"), "old"));
        QVERIFY(writeHostFile(dir.filePath("userdata/guisettings.xml"), "new"));
        QVERIFY(writeHostFile(dir.filePath(".morvane-backup-stage/media/m"), "new media"));
        BackupSetFolder set(dir.path());
        QVERIFY(set.foreignEntries().isEmpty());
        QString error;
        QVERIFY2(set.prepare(&error), qPrintable(error));
        const QMap<QString, QByteArray> expected{{".morvane-backup-stage", "/"},
                                                 {"addons", "/"},
                                                 {"addons/a", "/"},
                                                 {"addons/a/addon.xml", "old addon"},
                                                 {"userdata", "/"},
                                                 {"userdata/guisettings.xml", "new"}};
        QCOMPARE(hostTree(dir.path()), expected);
    }

    void aMissingFolderIsRefused()
    {
        QTemporaryDir dir;
        BackupSetFolder set(dir.filePath("missing"));
        QString error;
        QVERIFY(!set.prepare(&error));
        QCOMPARE(error, "Folder does not exist: " + dir.filePath("missing"));
        QVERIFY(!set.commit(&error));
        QVERIFY(entries(dir.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(BackupSetFolderTest)
#include "tst_backupsetfolder.moc"
