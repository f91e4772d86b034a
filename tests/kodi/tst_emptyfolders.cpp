#include "core/adbline.h"
#include "core/commandline.h"
#include "core/files/emptyfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The empty folders of a backup set and the commands that make them on the
// device after a restore's push.
class EmptyFoldersTest : public QObject {
    Q_OBJECT

    static bool makeFile(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    }

    // The words of the device command after "shell", as the device gets them.
    static QStringList deviceWords(const AdbLine& line)
    {
        const QStringList tokens = splitCommandLine(line.text());
        return tokens.mid(tokens.indexOf("shell") + 1);
    }

    // What a word is after the device shell took its quotes off.
    static QString unquoted(QString word)
    {
        return word.mid(1, word.size() - 2).replace("'\\''", "'");
    }

private slots:
    void emptyFoldersOfATree()
    {
        QTemporaryDir dir;
        const QString set = dir.filePath("set");
        QVERIFY(makeFile(set + "/userdata/guisettings.xml"));
        QVERIFY(makeFile(set + "/addons/skin/.hidden"));
        QVERIFY(QDir().mkpath(set + "/userdata/keymaps"));
        QVERIFY(QDir().mkpath(set + "/addons/packages"));
        QVERIFY(QDir().mkpath(set + "/userdata/addon_data/plugin 'a' $b/cache/.thumbs"));
        QVERIFY(QDir().mkpath(set + "/.hidden empty"));
        QVERIFY(QDir().mkpath(dir.filePath("elsewhere/inside")));
        QVERIFY(QFile::link(dir.filePath("elsewhere"), set + "/linked"));

        QCOMPARE(emptyFoldersBelow(set), (QStringList{".hidden empty", "addons/packages",
                                                      "userdata/addon_data/plugin 'a' $b/cache/.thumbs",
                                                      "userdata/keymaps"}));
        QCOMPARE(emptyFoldersBelow(dir.filePath("elsewhere/inside")), QStringList{});
    }

    void fewFoldersTakeOneCommand()
    {
        const QList<AdbLine> lines = makeFoldersLines(AdbLine("null -s 10.0.0.2:5555"), "/sdcard/My 'Kodi'/.kodi",
                                                      {"addons/packages", "userdata/keymaps"});
        QCOMPARE(lines.size(), 1);
        QCOMPARE(splitCommandLine(lines.first().text()).mid(1),
                 (QStringList{"-s", "10.0.0.2:5555", "shell", "mkdir", "-p",
                              "'/sdcard/My '\\''Kodi'\\''/.kodi/addons/packages'",
                              "'/sdcard/My '\\''Kodi'\\''/.kodi/userdata/keymaps'", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}));
        QVERIFY(makeFoldersLines(AdbLine("null -s 10.0.0.2:5555"), "/sdcard/.kodi", {}).isEmpty());
    }

    // An adbd before Android 7 takes at most 4096 bytes for the whole
    // request: a large tree is made in several commands, each below that.
    void manyFoldersAreSplitBelowTheRequestLimit()
    {
        const QString root = "/storage/1A2B-3C4D/Android/data/org.xbmc.kodi/files/.kodi";
        QStringList folders;
        for (int i = 0; i < 400; ++i)
            folders << QString("userdata/addon_data/plugin.vidéo.%1 'x'/cache").arg(i);

        const QList<AdbLine> lines = makeFoldersLines(AdbLine("null -s 10.0.0.2:5555"), root, folders);

        QVERIFY2(lines.size() > 1, qPrintable(QString::number(lines.size())));
        QStringList made;
        int total = 0;
        for (const AdbLine& line : lines) {
            const QStringList words = deviceWords(line);
            QCOMPARE(words.mid(0, 2), (QStringList{"mkdir", "-p"}));
            // Each proves its work with the marker.
            QCOMPARE(words.mid(words.size() - 6), (QStringList{"&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}));
            const int bytes = words.join(' ').toUtf8().size();
            QVERIFY2(bytes <= 4000, qPrintable(QString::number(bytes)));
            total += bytes;
            for (const QString& word : words.mid(2, words.size() - 8))
                made << unquoted(word).mid(root.size() + 1);
        }
        QCOMPARE(made, folders);
        // No more commands than needed: each but the last is nearly full.
        QVERIFY2(lines.size() <= total / 3800 + 1, qPrintable(QString::number(lines.size())));
    }
};

QTEST_APPLESS_MAIN(EmptyFoldersTest)
#include "tst_emptyfolders.moc"
