// The small rules behind the record editor, Preferences and the erase.
#include "core/devices/deviceserials.h"
#include "core/devices/recordfields.h"
#include "core/eraseguard.h"
#include "core/preferencesettings.h"

#include <QJsonObject>
#include <QtTest>

// Data-driven tests of the record editor's rules. Each *_data slot builds a table of named rows,
// and QtTest runs the matching slot once for each row. That slot reads the row's columns with
// QFETCH or QTEST by column name, so a column's name and type must match in both slots.
class RecordRulesTest : public QObject {
    Q_OBJECT

private slots:
    void serials_data();
    void serials();
    void port_data();
    void port();
    void address_data();
    void address();
    void eraseGuard_data();
    void eraseGuard();
    void preferencesRead_data();
    void preferencesRead();
    void dropdownWritten_data();
    void dropdownWritten();
    void fileManagerFont_data();
    void fileManagerFont();
};

void RecordRulesTest::serials_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("serials");

    QTest::newRow("no devices") << "List of devices attached\n\n" << QStringList();
    QTest::newRow("usb device") << "List of devices attached\nR58M123ABC\tdevice\n\n"
                                << QStringList{"R58M123ABC"};
    QTest::newRow("network device without its port")
        << "List of devices attached\n192.168.1.20:5555\tdevice\n" << QStringList{"192.168.1.20"};
    // CRLF endings are stripped, and the state column does not filter: an offline entry is still
    // listed, in output order.
    QTest::newRow("usb and network, CRLF")
        << "List of devices attached\r\nR58M123ABC\tdevice\r\n10.0.0.7:5555\toffline\r\n"
        << QStringList{"R58M123ABC", "10.0.0.7"};
    // An unauthorized device still counts; only the serial column matters.
    QTest::newRow("unauthorized") << "List of devices attached\nemulator-5554\tunauthorized\n"
                                  << QStringList{"emulator-5554"};
    // Lines before the "List of devices attached" header are ignored, so startup chatter adds no
    // serials.
    QTest::newRow("daemon lines before the header")
        << "* daemon not running; starting now at tcp:5037\n* daemon started successfully\n"
           "List of devices attached\nABC\tdevice\n"
        << QStringList{"ABC"};
    QTest::newRow("host name") << "List of devices attached\ntv.local:5555\tdevice\n" << QStringList{"tv.local"};
    // Without the header nothing is returned, even when other lines exist.
    QTest::newRow("no header") << "error: cannot connect to daemon\n" << QStringList();
    QTest::newRow("empty output") << "" << QStringList();
    // An entry whose address part is empty after dropping ":5555" is left out instead of yielding
    // an empty serial.
    QTest::newRow("line without an address") << "List of devices attached\n:5555\tdevice\n" << QStringList();
}

void RecordRulesTest::serials()
{
    QFETCH(QString, output);
    QFETCH(QStringList, serials);
    QCOMPARE(serialsFromDevicesOutput(output), serials);
}

void RecordRulesTest::port_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("valid");

    // An empty port is accepted, so an unset field passes validation.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("default") << "5555" << true;
    QTest::newRow("lowest") << "1" << true;
    QTest::newRow("highest") << "65535" << true;
    // The range is 1 to 65535; both ends are listed above and the values just outside them here.
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("above range") << "65536" << false;
    // The leading zeros in "05555" (five characters) pass, while "000005555" (nine characters)
    // fails although its value is also 5555, so the length is checked as well as the value.
    QTest::newRow("leading zeros in range") << "05555" << true;
    QTest::newRow("too many digits") << "000005555" << false;
    QTest::newRow("negative") << "-1" << false;
    // Only bare digits count: a sign, blanks or trailing words make the port invalid, so nothing
    // extra can reach the command line.
    QTest::newRow("plus sign") << "+80" << false;
    QTest::newRow("blank inside") << "55 55" << false;
    QTest::newRow("trailing blank") << "5555 " << false;
    QTest::newRow("extra adb argument") << "5555 shell reboot" << false;
    QTest::newRow("letters") << "abc" << false;
    // Digits outside ASCII are rejected even though they are Unicode digits.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0665\u0665") << false;
}

void RecordRulesTest::port()
{
    QFETCH(QString, port);
    QFETCH(bool, valid);
    QCOMPARE(isValidPort(port), valid);
}

void RecordRulesTest::address_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("plain");

    // An empty address counts as plain, like an empty port.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("ip address") << "192.168.1.20" << true;
    QTest::newRow("usb serial") << "R58M123ABC" << true;
    QTest::newRow("host name") << "firetv.lan" << true;
    QTest::newRow("emulator serial") << "emulator-5554" << true;
    QTest::newRow("blank and argument") << "192.168.1.20 shell reboot" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("newline") << "a\nb" << false;
    QTest::newRow("double quote") << "a\"b" << false;
    // A leading dash is refused because the value would be read as an option.
    QTest::newRow("leading dash is an option") << "-H" << false;
    // Any whitespace, a quote or a trailing blank makes the address not plain, because it could
    // split into further arguments.
    QTest::newRow("trailing blank") << "10.0.0.1 " << false;
}

void RecordRulesTest::address()
{
    QFETCH(QString, address);
    QFETCH(bool, plain);
    QCOMPARE(isPlainAddress(address), plain);
}

void RecordRulesTest::eraseGuard_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("home");
    QTest::addColumn<bool>("erasable");

    // A folder is erasable only when, after normalising, it equals the expected folder and lies
    // strictly below home; the trailing slash is optional.
    QTest::newRow("own folder") << "/home/ann/.travik/" << "/home/ann/.travik/" << "/home/ann" << true;
    QTest::newRow("own folder without slash") << "/home/ann/.travik" << "/home/ann/.travik/" << "/home/ann" << true;
    QTest::newRow("windows form") << "/home/ann/AppData/Roaming/.travik/" << "/home/ann/AppData/Roaming/.travik/"
                                  << "/home/ann" << true;
    // An empty folder is never erasable, even though the expected folder is set.
    QTest::newRow("empty folder means the current one") << "" << "/home/ann/.travik/" << "/home/ann" << false;
    QTest::newRow("relative folder") << ".travik/" << ".travik/" << "/home/ann" << false;
    // Home itself is refused even when it is the expected folder.
    QTest::newRow("home itself") << "/home/ann/" << "/home/ann/" << "/home/ann" << false;
    QTest::newRow("another folder") << "/home/ann/Documents/" << "/home/ann/.travik/" << "/home/ann" << false;
    // ".." is resolved before the checks: this path becomes /home/bob/.travik/, which equals the
    // expected folder but is outside /home/ann.
    QTest::newRow("dot dot out of home") << "/home/ann/.travik/../../bob/.travik" << "/home/bob/.travik/"
                                         << "/home/ann" << false;
    // The home test works on whole path components: "/home/annex" starts with the string
    // "/home/ann" but is not inside it.
    QTest::newRow("sibling of home with same prefix") << "/home/annex/.travik/" << "/home/annex/.travik/"
                                                       << "/home/ann" << false;
    // A root or empty home refuses everything, as does an empty expected folder.
    QTest::newRow("home is the root") << "/.travik/" << "/.travik/" << "/" << false;
    QTest::newRow("empty home") << "/.travik/" << "/.travik/" << "" << false;
    QTest::newRow("empty expected") << "/home/ann/.travik/" << "" << "/home/ann" << false;
}

void RecordRulesTest::eraseGuard()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QFETCH(QString, home);
    QFETCH(bool, erasable);
    QCOMPARE(isErasableDataFolder(folder, expected, home), erasable);
}

void RecordRulesTest::preferencesRead_data()
{
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<bool>("checkVersion");
    QTest::addColumn<int>("terminal");
    QTest::addColumn<int>("lgFont");
    QTest::addColumn<QString>("download");

    // A missing key leaves its default: false, 0, 0 and a null string.
    QTest::newRow("empty object") << QJsonObject() << false << 0 << 0 << QString();
    QTest::newRow("values")
        << QJsonObject{{"checkversion", true}, {"dropdown", "2"}, {"lgfont", 3}, {"download", "/d"}} << true << 2
        << 3 << "/d";
    // A value of the wrong JSON type falls back to the default rather than being converted: "3" as
    // a string does not give lgFont 3.
    QTest::newRow("wrong types") << QJsonObject{{"checkversion", "yes"}, {"dropdown", "x"}, {"lgfont", "3"}}
                                 << false << 0 << 0 << QString();
    // Indexes are not clamped: lgfont 7 and dropdown "9" come back as 7 and 9.
    QTest::newRow("index out of range kept") << QJsonObject{{"lgfont", 7}, {"dropdown", "9"}} << false << 9 << 7
                                             << QString();
}

void RecordRulesTest::preferencesRead()
{
    QFETCH(QJsonObject, settings);
    const PreferenceValues values = preferencesFromSettings(settings);
    // QTEST compares a value with the column of the same name in the current row.
    QTEST(values.checkVersion, "checkVersion");
    QTEST(values.terminal, "terminal");
    QTEST(values.lgFont, "lgFont");
    QTEST(values.download, "download");
}

void RecordRulesTest::dropdownWritten_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<bool>("written");

    // The platform is passed as a plain int; only 1 ("windows") leaves the dropdown key out.
    QTest::newRow("linux") << 0 << true;
    QTest::newRow("windows") << 1 << false;
    QTest::newRow("macos") << 2 << true;
}

void RecordRulesTest::dropdownWritten()
{
    QFETCH(int, platform);
    QFETCH(bool, written);
    PreferenceValues values;
    values.terminal = 1;
    // With terminal set to 1, the changes hold 12 keys on every platform, plus "dropdown" written
    // as the string "1" on platforms 0 and 2.
    const QJsonObject changes = preferenceChanges(values, platform);
    QCOMPARE(changes.contains("dropdown"), written);
    if (written)
        QCOMPARE(changes.value("dropdown"), QJsonValue("1"));
    QCOMPARE(changes.size(), written ? 13 : 12);
    // The start and stop app keys are never part of the changes.
    QVERIFY(!changes.contains("startapp"));
    QVERIFY(!changes.contains("stopapp"));
}

void RecordRulesTest::fileManagerFont_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");

    QTest::newRow("0") << 0 << 12;
    QTest::newRow("1") << 1 << 16;
    QTest::newRow("2") << 2 << 18;
    QTest::newRow("3") << 3 << 22;
    // Only indexes 0 to 3 choose a size; any other index, below or above, gives 16, the size of
    // index 1.
    QTest::newRow("none selected") << -1 << 16;
    QTest::newRow("above") << 4 << 16;
}

void RecordRulesTest::fileManagerFont()
{
    QFETCH(int, index);
    QFETCH(int, size);
    QCOMPARE(fileManagerFontForIndex(index), size);
}

// QTEST_GUILESS_MAIN starts only a core application, which is enough because no widgets are built
// here; the moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(RecordRulesTest)
#include "tst_recordrules.moc"
