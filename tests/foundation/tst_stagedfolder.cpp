/*
 * Tests StagedFolder and replaceWithFile on real folders inside a QTemporaryDir. Each test fills a
 * target with write, opens a StagedFolder on it, writes the new content under staged.path(), and
 * then calls commit, merge or nothing. It then checks two things: hostTree, which maps each
 * relative path to its bytes and marks each folder with "/", and the parent's full entry list. The
 * entry list is what shows any staging or temporary leftovers beside the target.
 */
#include "hostfiles.h"

#include "core/files/stagedfolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// A PC folder replaced whole or not at all: the staging folder lies beside
// the target, a commit leaves exactly the new content, and without one the
// old content stays byte for byte and nothing of the staging is left.
class StagedFolderTest : public QObject {
    Q_OBJECT

    static void write(const QString& path, const QByteArray& data) { QVERIFY(writeHostFile(path, data)); }
    // Lists hidden entries too, but not "." and "..". A leftover staging folder or temporary file
    // beside the target would be hidden and would still make the comparisons fail.
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    // The target holds userdata/old.xml and a whole addons tree, and the stage holds only
    // userdata/new.xml. After the commit, both old entries must be gone: a commit replaces the
    // folder and does not merge into it.
    void commitReplacesTheWholeFolder()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("backup");
        write(target + "/userdata/old.xml", "old");
        write(target + "/addons/gone/addon.xml", "gone");
        StagedFolder staged(target);
        QVERIFY2(staged.isValid(), qPrintable(staged.errorString()));
        // The staging folder must sit in the same parent as the target, so the folder that
        // contains staged.path() must be the temporary dir itself.
        QCOMPARE(QFileInfo(staged.path()).absolutePath(), dir.path());
        write(staged.path() + "/userdata/new.xml", "new");
        QString error;
        QVERIFY2(staged.commit(&error), qPrintable(error));
        // The addons folder is absent from the expected map, which proves that a commit drops
        // everything the stage did not hold.
        const QMap<QString, QByteArray> expected{{"userdata", "/"}, {"userdata/new.xml", "new"}};
        QCOMPARE(hostTree(target), expected);
        // Only "backup" is left in the parent, so the commit consumed or removed the staging
        // folder.
        QCOMPARE(entries(dir.path()), QStringList{"backup"});
    }

    void withoutACommitTheOldFolderStays()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("backup");
        write(target + "/userdata/sources.xml", "<sources/>");
        // Taken before the stage exists, so the comparison below covers every byte and folder of
        // the target.
        const auto before = hostTree(target);
        {
            // The StagedFolder dies at the closing brace without commit or merge, and that alone
            // must undo the staging.
            StagedFolder staged(target);
            QVERIFY(staged.isValid());
            // Partial bytes under the same name as the real file; none of them may reach the
            // target.
            write(staged.path() + "/userdata/sources.xml", "cut sho");
        }
        QCOMPARE(hostTree(target), before);
        QCOMPARE(entries(dir.path()), QStringList{"backup"});
    }

    // The parent exists but the target does not; the stage is still valid, and the commit creates
    // the target.
    void aMissingTargetIsMade()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("Movies");
        StagedFolder staged(target);
        QVERIFY(staged.isValid());
        write(staged.path() + "/a.mkv", "a");
        QString error;
        QVERIFY2(staged.commit(&error), qPrintable(error));
        QCOMPARE(hostTree(target).value("a.mkv"), QByteArray("a"));
    }

    // A merge replaces what has the same name and keeps the rest, at every
    // depth; a file and a folder of one name replace each other.
    void mergeKeepsWhatItDoesNotReplace()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("DCIM");
        write(target + "/Camera/IMG_0001.jpg", "old 1");
        write(target + "/Camera/IMG_0100.jpg", "old 100");
        write(target + "/notes.txt", "notes");
        // A file named Screenshots, which the staged folder of the same name must replace.
        write(target + "/Screenshots", "a file here");
        // A hidden folder two levels down checks that the merge descends into hidden entries as
        // well.
        write(target + "/thumbs/.hidden/t1", "t1");
        StagedFolder staged(target);
        QVERIFY(staged.isValid());
        write(staged.path() + "/Camera/IMG_0100.jpg", "new 100");
        write(staged.path() + "/Camera/IMG_0101.jpg", "new 101");
        write(staged.path() + "/Screenshots/s.png", "s");
        write(staged.path() + "/thumbs/.hidden/t2", "t2");
        QString error;
        QVERIFY2(staged.merge(&error), qPrintable(error));
        const QMap<QString, QByteArray> expected{{"Camera", "/"},
                                                 {"Camera/IMG_0001.jpg", "old 1"},
                                                 {"Camera/IMG_0100.jpg", "new 100"},
                                                 {"Camera/IMG_0101.jpg", "new 101"},
                                                 {"notes.txt", "notes"},
                                                 {"Screenshots", "/"},
                                                 {"Screenshots/s.png", "s"},
                                                 {"thumbs", "/"},
                                                 {"thumbs/.hidden", "/"},
                                                 {"thumbs/.hidden/t1", "t1"},
                                                 {"thumbs/.hidden/t2", "t2"}};
        QCOMPARE(hostTree(target), expected);
        // Only "DCIM" is left in the parent, so no staging folder survives a merge.
        QCOMPARE(entries(dir.path()), QStringList{"DCIM"});
    }

    // A merge with no existing target behaves like a commit.
    void mergeIntoNothingMakesTheFolder()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("DCIM");
        StagedFolder staged(target);
        QVERIFY(staged.isValid());
        write(staged.path() + "/a.jpg", "a");
        QString error;
        QVERIFY2(staged.merge(&error), qPrintable(error));
        const QMap<QString, QByteArray> expected{{"a.jpg", "a"}};
        QCOMPARE(hostTree(target), expected);
        QCOMPARE(entries(dir.path()), QStringList{"DCIM"});
    }

    // The target's parent does not exist. The StagedFolder must report invalid with a reason, a
    // later commit must fail and fill error, and nothing may be created in the temporary dir.
    void aTargetWithoutParentIsRefused()
    {
        QTemporaryDir dir;
        StagedFolder staged(dir.filePath("missing/backup"));
        QVERIFY(!staged.isValid());
        QVERIFY(!staged.errorString().isEmpty());
        QString error;
        QVERIFY(!staged.commit(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(entries(dir.path()).isEmpty());
    }

    // A file put in the place of a file, a folder or nothing; when the
    // rename cannot be done, what stood there stays.
    void aFileReplacesWhatStoodThere_data()
    {
        // Six rows: each standing case, with and without a fresh file to move in.
        QTest::addColumn<QString>("standing"); // "file", "folder", "nothing"
        QTest::addColumn<bool>("freshThere");
        for (const char* standing : {"file", "folder", "nothing"}) {
            QTest::addRow("over %s", standing) << standing << true;
            QTest::addRow("over %s, nothing to put there", standing) << standing << false;
        }
    }
    void aFileReplacesWhatStoodThere()
    {
        QFETCH(QString, standing);
        QFETCH(bool, freshThere);
        QTemporaryDir dir;
        const QString target = dir.filePath("song.mp3");
        if (standing == "file")
            write(target, "old");
        else if (standing == "folder")
            write(target + "/inside.txt", "old");
        // The fresh file lies in the same folder as the target.
        const QString fresh = dir.filePath(".fresh");
        if (freshThere)
            write(fresh, "new");
        // Covers the whole folder, including .fresh, so a failed call that changed or removed
        // anything would show.
        const auto before = hostTree(dir.path());
        QString error;
        // The return value must match whether the fresh file existed: true only when the move
        // could happen.
        QCOMPARE(replaceWithFile(fresh, target, &error), freshThere);
        if (freshThere) {
            const QMap<QString, QByteArray> expected{{"song.mp3", "new"}};
            QCOMPARE(hostTree(dir.path()), expected);
            // .fresh is gone as well, because it was moved onto song.mp3 rather than copied.
            QCOMPARE(entries(dir.path()), QStringList{"song.mp3"});
        } else {
            QVERIFY(!error.isEmpty());
            QCOMPARE(hostTree(dir.path()), before);
            // With no fresh file there is nothing to move, and only whatever stood there remains,
            // if anything did.
            QCOMPARE(entries(dir.path()), standing == "nothing" ? QStringList{} : QStringList{"song.mp3"});
        }
    }
};

// No GUI application object is needed: these tests touch only files.
QTEST_GUILESS_MAIN(StagedFolderTest)
#include "tst_stagedfolder.moc"
