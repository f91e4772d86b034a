// Preferences: every key read into the dialog and written back, the fonts
// and the size applied at once, the folder choosers and the stored keys kept.
#include "mainwindow/mainwindow.h"

#include "core/appinfo.h"
#include "dialogs/preferencesdialog.h"
#include "recordingprompt.h"
#include "smalldisk.h"
#include "testenv.h"
#include "windowbed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Collects every descendant of type T with this object name and returns the match at position
// `which`, in findChildren's order. If there are fewer than which+1 matches, qFatal stops the
// whole test run rather than letting a renamed widget turn into a null dereference. The index is
// needed because the dialog holds two combo boxes that are both named "smfontselect".
template <typename T>
T* child(QObject* parent, const char* name, int which = 0)
{
    // Every lookup builds the full list, so `which` = 1 needs at least two matches.
    const QList<T*> found = parent->findChildren<T*>(QString::fromLatin1(name));
    if (found.size() <= which)
        qFatal("no widget %s", name);
    return found.at(which);
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty file compare
// equal in the before and after byte checks.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// All keys of the settings file with values that differ from the defaults.
QJsonObject storedSettings(const QString& home)
{
    // Holds fifteen keys, and roundTrip checks that the written file still has exactly that many.
    // The folder values are built from the given home, so each test's file points into its own
    // home. "dropdown" is stored as the string "2", while the font and window keys are numbers.
    return QJsonObject{{"checkversion", false},
                       {"scrcpy", true},
                       {"startview", false},
                       {"defaultwindow", 1},
                       {"dropdown", "2"},
                       {"fmfont", 3},
                       {"lgfont", 2},
                       {"mdfont", 1},
                       {"smfont", 3},
                       {"download", home + "/pulls"},
                       {"install", home + "/apks"},
                       {"backup", home + "/backups"},
                       {"localadb", home + "/localadb"},
                       {"startapp", "org.example/.Main"},
                       {"stopapp", "org.example"}};
}

// A snapshot of what the dialog displays when it opens, filled by readDialog inside the queued
// dialog callback.
struct Shown {
    bool versioncheck = false, scrcpy = false, startview = false;
    // These are combo box indexes. They start at -2 so that a field that was never read stays
    // apart from -1, which QComboBox reports when no item is current.
    int window = -2, lg = -2, md = -2, sm = -2, fm = -2, lin = -2, mac = -2;
    QString download, install, backup, localadb;
    bool terminalsHidden = false, terminalsDisabled = false;
    QSize size;
    QString title;
};

// Reads each widget by object name, so a renamed widget stops the run through child's qFatal.
Shown readDialog(QDialog* d)
{
    Shown s;
    s.versioncheck = child<QCheckBox>(d, "versioncheck")->isChecked();
    s.scrcpy = child<QCheckBox>(d, "scrcpyargs")->isChecked();
    s.startview = child<QCheckBox>(d, "startview")->isChecked();
    s.window = child<QComboBox>(d, "defaultwindow")->currentIndex();
    s.lg = child<QComboBox>(d, "lgfontselect")->currentIndex();
    s.md = child<QComboBox>(d, "mdfontselect")->currentIndex();
    s.sm = child<QComboBox>(d, "smfontselect", 0)->currentIndex();
    s.fm = child<QComboBox>(d, "smfontselect", 1)->currentIndex();
    s.lin = child<QComboBox>(d, "linTerm")->currentIndex();
    s.mac = child<QComboBox>(d, "macTerm")->currentIndex();
    s.download = child<QLineEdit>(d, "dfilepath")->text();
    s.install = child<QLineEdit>(d, "ifilepath")->text();
    s.backup = child<QLineEdit>(d, "bfilepath")->text();
    s.localadb = child<QLineEdit>(d, "localadb")->text();
    s.terminalsHidden = child<QComboBox>(d, "linTerm")->isHidden() && child<QComboBox>(d, "macTerm")->isHidden();
    s.terminalsDisabled = !child<QComboBox>(d, "linTerm")->isEnabled() && !child<QComboBox>(d, "macTerm")->isEnabled();
    s.size = d->size();
    s.title = d->windowTitle();
    return s;
}

} // namespace

// Qt Test runs each private slot as a test function. A slot ending in _data supplies the rows for
// the test function of the same name.
class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls cleanup after every test function.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void form();
    void roundTrip();
    void acceptWithoutChanges();
    void largeFontAppliesAtOnce();
    void outOfRangeIndexes();
    void dropdownOnLinux_data();
    void dropdownOnLinux();
    void cancelWritesNothing();
    void unreadableFileKept();
    void fullDiskKeepsTheSettings();
    void folderChoosers();
    void externalAdb_data();
    void externalAdb();
};

// Builds the dialog on its own, with no main window, and checks its fixed layout. The item lists
// checked here give each stored index its meaning in the other tests: for example, lgfont index 3
// is "20" and smfontselect's second combo at index 2 is "18".
void PreferencesTest::form()
{
    adbprefDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
    QCOMPARE(dialog.size(), QSize(300, 500));
    QCOMPARE(child<QCheckBox>(&dialog, "versioncheck")->text(), QStringLiteral("Check for updates at program start"));
    QCOMPARE(child<QCheckBox>(&dialog, "scrcpyargs")->text(), QStringLiteral("Ask for Scrcpy arguments"));
    QCOMPARE(child<QCheckBox>(&dialog, "startview")->text(), QStringLiteral("Kodi view at startup"));
    // Returns the combo's item texts in order, so each comparison below also pins down the index
    // of each entry.
    const auto items = [&](const char* name, int which = 0) {
        QStringList texts;
        QComboBox* combo = child<QComboBox>(&dialog, name, which);
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    QCOMPARE(items("defaultwindow"), (QStringList{"Small", "Medium", "Large"}));
    QCOMPARE(items("lgfontselect"), (QStringList{"14", "16", "18", "20"}));
    QCOMPARE(items("mdfontselect"), (QStringList{"12", "14", "16", "18"}));
    QCOMPARE(items("smfontselect", 0), (QStringList{"10", "12", "14", "16"}));
    QCOMPARE(items("smfontselect", 1), (QStringList{"12", "16", "18", "22"}));
    QCOMPARE(items("macTerm"), (QStringList{"macOS Terminal", "iTerm2 Terminal"}));
    QCOMPARE(items("linTerm"), (QStringList{"Gnome Terminal", "XFCE4 Terminal", "KDE Konsole"}));
    QCOMPARE(child<QPushButton>(&dialog, "downloadButton")->text(), QStringLiteral("Pull"));
    QCOMPARE(child<QPushButton>(&dialog, "installButton")->text(), QStringLiteral("APK files"));
    QCOMPARE(child<QPushButton>(&dialog, "backupButton")->text(), QStringLiteral("Backup"));
    QCOMPARE(child<QPushButton>(&dialog, "adbButton")->text(), QStringLiteral("External ADB"));
    QCOMPARE(child<QPushButton>(&dialog, "adbButton")->width(), 90);
    QCOMPARE(child<QLineEdit>(&dialog, "localadb")->toolTip(),
             QStringLiteral("Custom ADB. Leave blank to use morvane's included adb"));
    QCOMPARE(child<QPushButton>(&dialog, "cancelButton")->text(), QStringLiteral("Cancel"));
    QCOMPARE(child<QPushButton>(&dialog, "checkButton")->text(), QStringLiteral("Updates"));
    QCOMPARE(child<QPushButton>(&dialog, "okButton")->text(), QStringLiteral("OK"));
}

// Opens the window on the stored settings, then snapshots the dialog and edits every field in the
// queued callback. It checks three things: the dialog showed the stored values, the file received
// the new ones, and the window applied the new sizes without a restart.
void PreferencesTest::roundTrip()
{
    WindowBed bed;
    bed.env().writeSettings(storedSettings(bed.env().home()));
    MainWindow& window = bed.open();

    Shown shown;
    // The tests take the callback's return value as the dialog's result, so returning Accepted
    // here stands for pressing OK.
    bed.prompt().queueDialog([&](QDialog* d) {
        shown = readDialog(d);
        child<QCheckBox>(d, "versioncheck")->setChecked(true);
        child<QCheckBox>(d, "scrcpyargs")->setChecked(false);
        child<QCheckBox>(d, "startview")->setChecked(true);
        child<QComboBox>(d, "defaultwindow")->setCurrentIndex(2);
        child<QComboBox>(d, "lgfontselect")->setCurrentIndex(3);
        child<QComboBox>(d, "mdfontselect")->setCurrentIndex(2);
        child<QComboBox>(d, "smfontselect", 0)->setCurrentIndex(0);
        child<QComboBox>(d, "smfontselect", 1)->setCurrentIndex(2);
        child<QLineEdit>(d, "dfilepath")->setText(QStringLiteral("/new/pulls"));
        child<QLineEdit>(d, "ifilepath")->setText(QStringLiteral("/new/apks"));
        child<QLineEdit>(d, "bfilepath")->setText(QStringLiteral("/new/backups"));
        child<QLineEdit>(d, "localadb")->setText(QString());
        return int(QDialog::Accepted);
    });
    // Calls the menu slot directly, so the queued callback runs inside this call and `shown` is
    // filled when the call returns.
    window.on_actionPreferences_triggered();

    QCOMPARE(shown.title, QStringLiteral("Preferences"));
    QCOMPARE(shown.size, QSize(300, 500));
    QVERIFY(!shown.versioncheck);
    QVERIFY(shown.scrcpy);
    QVERIFY(!shown.startview);
    // Each stored number appears as the same combo index: defaultwindow 1, lgfont 2, mdfont 1,
    // smfont 3 and fmfont 3.
    QCOMPARE(shown.window, 1);
    QCOMPARE(shown.lg, 2);
    QCOMPARE(shown.md, 1);
    QCOMPARE(shown.sm, 3);
    QCOMPARE(shown.fm, 3);
    // The one stored "dropdown" string "2" feeds both terminal combos. On linTerm it selects index
    // 2, KDE Konsole.
    QCOMPARE(shown.lin, 2);
    QCOMPARE(shown.mac, -1); // two entries only
    QCOMPARE(shown.download, bed.env().home() + "/pulls");
    QCOMPARE(shown.install, bed.env().home() + "/apks");
    QCOMPARE(shown.backup, bed.env().home() + "/backups");
    QCOMPARE(shown.localadb, bed.env().home() + "/localadb");
    QVERIFY(shown.terminalsHidden);
    QVERIFY(shown.terminalsDisabled);

    const QJsonObject saved = bed.env().readSettings();
    QCOMPARE(saved.value("checkversion"), QJsonValue(true));
    QCOMPARE(saved.value("scrcpy"), QJsonValue(false));
    QCOMPARE(saved.value("startview"), QJsonValue(true));
    QCOMPARE(saved.value("defaultwindow"), QJsonValue(2));
    QCOMPARE(saved.value("lgfont"), QJsonValue(3));
    QCOMPARE(saved.value("mdfont"), QJsonValue(2));
    QCOMPARE(saved.value("smfont"), QJsonValue(0));
    QCOMPARE(saved.value("fmfont"), QJsonValue(2));
    QCOMPARE(saved.value("download"), QJsonValue("/new/pulls"));
    QCOMPARE(saved.value("install"), QJsonValue("/new/apks"));
    QCOMPARE(saved.value("backup"), QJsonValue("/new/backups"));
    QCOMPARE(saved.value("localadb"), QJsonValue(""));
    // The dropdown key is checked only when platformCode is 0, the case that dropdownOnLinux
    // covers.
    if (platformCode == 0)
        QCOMPARE(saved.value("dropdown"), QJsonValue("2"));
    QCOMPARE(saved.value("startapp"), QJsonValue("org.example/.Main"));
    QCOMPARE(saved.value("stopapp"), QJsonValue("org.example"));
    // Fifteen keys again means nothing was added or dropped, and startapp and stopapp, which have
    // no widget in the dialog, come through untouched.
    QCOMPARE(saved.size(), 15);

    // Each size follows from the index picked in the callback and the lists in form(): lg index 3
    // is "20", md 2 is "16", sm 0 is "10" and fm 2 is "18".
    QCOMPARE(window.largeFontSize, 20);
    QCOMPARE(window.mediumFontSize, 16);
    QCOMPARE(window.smallFontSize, 10);
    QCOMPARE(window.fileManagerFontSize, 18);
    // The size mode comes from the file just written.
    QCOMPARE(window.sizeMode, 2);
    // Size mode 2 is "Large" in the defaultwindow list, so the window size must be the large one.
    QCOMPARE(window.windowSize, window.largeWindowSize);
}

// Accepting without touching anything must leave the file byte for byte as it was, and the window
// keeps the sizes it read at start: lg index 2 is 18, md 1 is 14, sm 3 is 16 and fm 3 is 22.
void PreferencesTest::acceptWithoutChanges()
{
    WindowBed bed;
    bed.env().writeSettings(storedSettings(bed.env().home()));
    MainWindow& window = bed.open();
    const QJsonObject before = bed.env().readSettings();
    bed.prompt().queueDialog([](QDialog*) { return int(QDialog::Accepted); });
    window.on_actionPreferences_triggered();
    QCOMPARE(bed.env().readSettings(), before);
    const QByteArray bytes = fileBytes(bed.env().dataDir() + "morvane.json");
    // The expected bytes are Qt's indented JSON of the object read before. A QJsonObject keeps its
    // keys sorted, so this also fixes the key order on disk.
    QCOMPARE(bytes, QJsonDocument(before).toJson(QJsonDocument::Indented));
    QCOMPARE(window.sizeMode, 1);
    QCOMPARE(window.largeFontSize, 18);
    QCOMPARE(window.mediumFontSize, 14);
    QCOMPARE(window.smallFontSize, 16);
    QCOMPARE(window.fileManagerFontSize, 22);
}

// lgfont 3 opens at 20. Choosing index 0 must give 14 at once, and a fresh window opened after
// close must read 14 back from the file.
void PreferencesTest::largeFontAppliesAtOnce()
{
    WindowBed bed;
    bed.env().writeSettings({{"lgfont", 3}, {"defaultwindow", 2}});
    {
        MainWindow& window = bed.open();
        QCOMPARE(window.largeFontSize, 20);
        bed.prompt().queueDialog([](QDialog* d) {
            child<QComboBox>(d, "lgfontselect")->setCurrentIndex(0); // "14"
            return int(QDialog::Accepted);
        });
        window.on_actionPreferences_triggered();
        QCOMPARE(window.largeFontSize, 14);
        bed.close();
    }
    MainWindow& restarted = bed.open();
    QCOMPARE(restarted.largeFontSize, 14);
}

// Stored indexes outside every combo's range show with no current item and are written back as -1.
// This covers -3 as well as values beyond the item count, such as 7 on a four-item list.
void PreferencesTest::outOfRangeIndexes()
{
    WindowBed bed;
    bed.env().writeSettings({{"lgfont", 7}, {"mdfont", -3}, {"smfont", 4}, {"fmfont", 99}, {"defaultwindow", 5},
                       {"dropdown", "9"}});
    MainWindow& window = bed.open();
    Shown shown;
    bed.prompt().queueDialog([&](QDialog* d) {
        shown = readDialog(d);
        return int(QDialog::Accepted);
    });
    window.on_actionPreferences_triggered();
    QCOMPARE(shown.lg, -1);
    QCOMPARE(shown.md, -1);
    QCOMPARE(shown.sm, -1);
    QCOMPARE(shown.fm, -1);
    QCOMPARE(shown.window, -1);
    QCOMPARE(shown.lin, -1);

    const QJsonObject saved = bed.env().readSettings();
    for (const char* key : {"lgfont", "mdfont", "smfont", "fmfont", "defaultwindow"})
        QCOMPARE(saved.value(QLatin1String(key)), QJsonValue(-1));
    if (platformCode == 0)
        QCOMPARE(saved.value("dropdown"), QJsonValue("-1"));
    // No item means the size of the second one.
    QCOMPARE(window.largeFontSize, 16);
    // With no item, the sizes come from the second entries: md gives 14, sm 12 and fm 16, and lg's
    // "16" is checked just above.
    QCOMPARE(window.mediumFontSize, 14);
    QCOMPARE(window.smallFontSize, 12);
    QCOMPARE(window.fileManagerFontSize, 16);
    // A defaultwindow of -1 gives size mode 0.
    QCOMPARE(window.sizeMode, 0);
}

// Each row gives the stored "dropdown" value, the linTerm index the dialog should show, and the
// value expected in the file after OK. Only a string that reads as a number selects an item, so
// "konsole", the JSON number 1 and a missing key all show index 0 and are written as "0".
void PreferencesTest::dropdownOnLinux_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QJsonValue>("written");

    QTest::newRow("text 1") << QJsonValue("1") << 1 << QJsonValue("1");
    QTest::newRow("text 2") << QJsonValue("2") << 2 << QJsonValue("2");
    QTest::newRow("text 0") << QJsonValue("0") << 0 << QJsonValue("0");
    QTest::newRow("not numeric") << QJsonValue("konsole") << 0 << QJsonValue("0");
    QTest::newRow("a number is not text") << QJsonValue(1) << 0 << QJsonValue("0");
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0 << QJsonValue("0");
}

void PreferencesTest::dropdownOnLinux()
{
    // The dropdown key drives the Linux terminal list, which this test checks only when
    // platformCode is 0.
    if (platformCode != 0)
        QSKIP("the terminal list of Linux");
    QFETCH(QJsonValue, stored);
    QFETCH(int, shown);
    QFETCH(QJsonValue, written);

    WindowBed bed;
    // Starts from the file the test environment already holds and writes the JSON document
    // straight to disk, so the file holds exactly this object, including a removed key or a value
    // that is not a string.
    QJsonObject settings = bed.env().readSettings();
    if (stored.isUndefined())
        settings.remove("dropdown");
    else
        settings.insert("dropdown", stored);
    QFile file(bed.env().dataDir() + "morvane.json");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(settings).toJson());
    file.close();

    MainWindow& window = bed.open();
    if (stored.isUndefined()) // the start-up merge puts the default back
        QCOMPARE(bed.env().readSettings().value("dropdown"), QJsonValue("0"));
    // The -2 sentinel shows whether the callback ran at all, since -1 is a real result of
    // currentIndex.
    int seen = -2;
    bed.prompt().queueDialog([&](QDialog* d) {
        seen = child<QComboBox>(d, "linTerm")->currentIndex();
        return int(QDialog::Accepted);
    });
    window.on_actionPreferences_triggered();
    QCOMPARE(seen, shown);
    QCOMPARE(bed.env().readSettings().value("dropdown"), written);
}

// Edits a combo and a check box but returns Rejected. The file bytes and the applied large font
// must stay as they were.
void PreferencesTest::cancelWritesNothing()
{
    WindowBed bed;
    bed.env().writeSettings(storedSettings(bed.env().home()));
    MainWindow& window = bed.open();
    const QByteArray before = fileBytes(bed.env().dataDir() + "morvane.json");
    // Captured after opening, so it holds the size the window read from the stored lgfont index.
    const int large = window.largeFontSize;
    bed.prompt().queueDialog([](QDialog* d) {
        child<QComboBox>(d, "lgfontselect")->setCurrentIndex(0);
        child<QCheckBox>(d, "versioncheck")->setChecked(true);
        return int(QDialog::Rejected);
    });
    window.on_actionPreferences_triggered();
    QCOMPARE(fileBytes(bed.env().dataDir() + "morvane.json"), before);
    QCOMPARE(window.largeFontSize, large);
}

// The window opens on the default settings, and the file is then overwritten with JSON that does
// not parse. The test expects four results: the dialog shows the defaults, OK leaves the broken
// bytes in place, one critical box names the file, and a log line is written.
void PreferencesTest::unreadableFileKept()
{
    WindowBed bed;
    MainWindow& window = bed.open();
    const QByteArray broken("{\"startapp\": \"org.example/.Main\", broken");
    {
        QFile file(bed.env().dataDir() + "morvane.json");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(broken);
    }
    Shown shown;
    bed.prompt().queueDialog([&](QDialog* d) {
        shown = readDialog(d);
        return int(QDialog::Accepted);
    });
    window.on_actionPreferences_triggered();
    // The dialog opened with the defaults, and the file was not replaced.
    QVERIFY(shown.versioncheck);
    QVERIFY(shown.scrcpy);
    QVERIFY(shown.startview);
    QCOMPARE(shown.lg, 0);
    // The default pull and backup folders are the test's home, and the default external adb is
    // empty.
    QCOMPARE(shown.download, bed.env().home());
    QCOMPARE(shown.backup, bed.env().home());
    QCOMPARE(shown.localadb, QString());
    QCOMPARE(fileBytes(bed.env().dataDir() + "morvane.json"), broken);
    // Filters the recorded message boxes by their kind.
    const auto boxes = bed.prompt().ofKind("critical");
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, "Preferences not saved to " + bed.env().dataDir()
                                     + "morvane.json:\nThe file cannot be read or is not a JSON object, so it is kept "
                                       "as it is.");
    QVERIFY(bed.env().logLines().contains(
        QStringLiteral("Settings not saved: morvane.json cannot be read or is not a JSON object")));
}

// OK with a longer folder on a full disk: the box says the settings were
// not saved and why, and the file keeps every byte.
void PreferencesTest::fullDiskKeepsTheSettings()
{
    WindowBed bed;
    bed.env().writeSettings(storedSettings(bed.env().home()));
    // Mounts a small tmpfs over the data folder. Where mounting fails, the test is skipped and
    // reports why.
    SmallDisk disk(bed.env().dataDir());
    if (!disk.isMounted())
        QSKIP(qPrintable("a tmpfs cannot be mounted here: " + disk.error()));
    MainWindow& window = bed.open();
    const QString path = bed.env().dataDir() + "morvane.json";
    const QByteArray before = fileBytes(path);
    // The disk is filled only after the current file is read, and the new pull folder is longer
    // than the stored one, so the rewritten file needs more space than the full disk has.
    QVERIFY(disk.fill());
    bed.prompt().queueDialog([&bed](QDialog* d) {
        child<QLineEdit>(d, "dfilepath")->setText(bed.env().home() + "/a/much/longer/folder/for/the/pulled/files");
        return int(QDialog::Accepted);
    });

    window.on_actionPreferences_triggered();

    const auto boxes = bed.prompt().ofKind("critical");
    QCOMPARE(boxes.size(), 1);
    // The message ends with the system's text for the failed write.
    QCOMPARE(boxes.first().text, "Preferences not saved to " + path + ":\nNo space left on device");
    QCOMPARE(fileBytes(path), before);
    // Apart from morvane.json itself, no file whose name begins with morvane.json, hidden ones
    // included, may be left in the folder.
    QCOMPARE(QDir(bed.env().dataDir()).entryList({"morvane.json*"}, QDir::Files | QDir::Hidden),
             QStringList{"morvane.json"});
}

// For each of the three folder buttons, a click with no answer queued counts as cancelled and
// leaves the folder as it was. A queued directory is then taken as the new value.
void PreferencesTest::folderChoosers()
{
    TestEnv env;
    RecordingPrompt prompt;
    adbprefDialog dialog(nullptr);
    dialog.setDownloadFolder(QStringLiteral("/old/pulls"));
    dialog.setInstallFolder(QStringLiteral("/old/apks"));
    dialog.setBackupFolder(QStringLiteral("/old/backups"));

    struct Row {
        const char* button;
        const char* title;
        // A pointer to a const member getter, so that one loop body can read each button's field.
        QString (adbprefDialog::*getter)() const;
    };
    const Row rows[] = {{"downloadButton", "Select pull folder", &adbprefDialog::downloadFolder},
                        {"installButton", "Select install folder", &adbprefDialog::installFolder},
                        {"backupButton", "Select backup folder", &adbprefDialog::backupFolder}};
    for (const Row& row : rows) {
        const QString before = (dialog.*row.getter)();
        // Nothing is queued, so the prompt answers as a cancelled chooser.
        child<QPushButton>(&dialog, row.button)->click(); // cancelled
        QCOMPARE(prompt.shown.last().kind, QStringLiteral("getExistingDirectory"));
        QCOMPARE(prompt.shown.last().title, QString::fromLatin1(row.title));
        // The chooser starts in the process's working folder, not in the field's current value
        // such as "/old/pulls".
        QCOMPARE(prompt.shown.last().text, QDir::currentPath());
        QCOMPARE((dialog.*row.getter)(), before);
        // Each button gets its own answer, so a button that wrote to the wrong field fails the
        // comparison below.
        prompt.queueDirectory(QStringLiteral("/chosen/") + QLatin1String(row.button));
        child<QPushButton>(&dialog, row.button)->click();
        QCOMPARE((dialog.*row.getter)(), QStringLiteral("/chosen/") + QLatin1String(row.button));
    }
}

// `pick` is a path under the test's home, and `taken` tells whether the dialog's adb field should
// change. The existing file is taken whatever its name, while a missing path, a folder, or a
// cancel keeps the old value.
void PreferencesTest::externalAdb_data()
{
    QTest::addColumn<QString>("pick"); // relative to the test's home; empty: cancelled
    QTest::addColumn<bool>("taken");

    QTest::newRow("existing file") << "tools/adb" << true;
    QTest::newRow("file of any name") << "tools/other-name" << true;
    QTest::newRow("missing file") << "tools/nothing" << false;
    QTest::newRow("a folder") << "tools" << false;
    QTest::newRow("cancelled") << "" << false;
}

// Creates two empty files under home/tools. The queued callback receives the real QFileDialog,
// records its title, start folder and options, and then selects the row's pick or cancels.
void PreferencesTest::externalAdb()
{
    QFETCH(QString, pick);
    QFETCH(bool, taken);
    TestEnv env;
    QDir().mkpath(env.home() + "/tools");
    for (const char* name : {"tools/adb", "tools/other-name"}) {
        QFile file(env.home() + "/" + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    RecordingPrompt prompt;
    adbprefDialog dialog(nullptr);
    dialog.setLocalAdb(QStringLiteral("/before"));

    QString title, start;
    bool widgetDialog = false, oneExistingFile = false, detailView = false, hidden = false;
    prompt.queueDialog([&](QDialog* d) {
        // Any dialog other than a QFileDialog is rejected, which leaves the recorded values unset
        // so the checks below fail.
        auto* files = qobject_cast<QFileDialog*>(d);
        if (!files)
            return int(QDialog::Rejected);
        title = files->windowTitle();
        start = files->directory().absolutePath();
        widgetDialog = files->testOption(QFileDialog::DontUseNativeDialog);
        oneExistingFile = files->fileMode() == QFileDialog::ExistingFile;
        detailView = files->viewMode() == QFileDialog::Detail;
        hidden = files->filter().testFlag(QDir::Hidden);
        if (pick.isEmpty())
            return int(QDialog::Rejected);
        // Selects the absolute path under home before accepting, for example home + "/tools/adb".
        files->selectFile(env.home() + "/" + pick);
        return int(QDialog::Accepted);
    });
    child<QPushButton>(&dialog, "adbButton")->click();

    QCOMPARE(title, QStringLiteral("Select ADB executable"));
    QCOMPARE(start, QDir::rootPath());
    QVERIFY(widgetDialog);
    QVERIFY(oneExistingFile);
    QVERIFY(detailView);
    QVERIFY(hidden);
    // A taken pick stores the folder that holds the file, not the file itself. For example,
    // "tools/other-name" gives home + "/tools". Otherwise "/before" stays.
    QCOMPARE(dialog.localAdb(), taken ? env.home() + "/tools" : QStringLiteral("/before"));
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
