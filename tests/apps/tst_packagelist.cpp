/*
 * Table-driven check of packageNames and otherListLines on pm list packages output. Each row gives
 * the raw output, the names expected once "package:" and surrounding blanks are stripped, and the
 * lines that are not packages. Rows cover LF and CR LF endings, prefixes with no name, a shell
 * complaint between packages, and names kept verbatim despite quotes and semicolons.
 */
#include "tools/packagelist.h"

#include <QtTest>

class PackageListTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("other");
        QTest::newRow("empty") << "" << QStringList{} << QStringList{};
        QTest::newRow("LF, order kept") << "package:org.xbmc.kodi\npackage:com.android.tv\n"
                                        << QStringList{"org.xbmc.kodi", "com.android.tv"} << QStringList{};
        QTest::newRow("CR LF of shell v1") << "package:org.xbmc.kodi\r\npackage:com.android.tv\r\n"
                                           << QStringList{"org.xbmc.kodi", "com.android.tv"} << QStringList{};
        QTest::newRow("blanks around") << "  package: com.a \t\r\n\r\n" << QStringList{"com.a"} << QStringList{};
        // A prefix followed by nothing or only spaces yields neither a name nor an other line.
        QTest::newRow("prefix alone") << "package:\r\npackage:  \n" << QStringList{} << QStringList{};
        QTest::newRow("complaint between packages")
            << "package:com.a\r\n/system/bin/sh: grep: not found\r\npackage:com.b"
            << QStringList{"com.a", "com.b"} << QStringList{"/system/bin/sh: grep: not found"};
        // A line without the prefix is reported among the other lines, not dropped.
        QTest::newRow("short line is no package") << "pkg\n" << QStringList{} << QStringList{"pkg"};
        QTest::newRow("name with odd characters") << "package:it's a; b\n" << QStringList{"it's a; b"} << QStringList{};
    }
    void parse()
    {
        QFETCH(QString, output);
        QFETCH(QStringList, names);
        QFETCH(QStringList, other);
        QCOMPARE(packageNames(output), names);
        QCOMPARE(otherListLines(output), other);
    }
};

QTEST_APPLESS_MAIN(PackageListTest)
#include "tst_packagelist.moc"
