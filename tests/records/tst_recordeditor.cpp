// The device-record editor: its presets, and saving through the main window.
#include "devices/recordeditordialog.h"
#include "mainwindow/mainwindow.h"

#include "devices/nohscrolltablewidget.h"
#include "recordingprompt.h"
#include "secondconnection.h"
#include "testenv.h"
#include "windowbed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QShortcut>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QtTest>

#include <functional>

namespace {

// Returns the first descendant of type T with this object name, and qFatal stops the run if there
// is none. Unlike its counterpart in the preferences test, it cannot pick a second widget of the
// same name.
template <typename T>
T* child(QObject* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Reads a QLineEdit by object name and shares child's qFatal when the name is missing.
QString text(QObject* dialog, const char* name)
{
    return child<QLineEdit>(dialog, name)->text();
}

void setText(QObject* dialog, const char* name, const QString& value)
{
    child<QLineEdit>(dialog, name)->setText(value);
}

// One row of the device table, read back from the database.
QVariantMap storedRow(const QString& description)
{
    // Reads from the default database connection with the description bound as a parameter. It
    // returns an empty map when the query fails or nothing matches, so isEmpty() means the
    // description is not stored, as editKeepsIdAndRewrites checks. When several rows match, only
    // the first is read.
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("SELECT Id, daddr, port, isusb, ostype, data_root, xbmcpackage, pulldir, "
                                 "disableroot, filepath, flag5 FROM device WHERE description = ?"));
    query.addBindValue(description);
    QVariantMap row;
    if (!query.exec() || !query.next())
        return row;
    // These names must stay in the same order as the SELECT columns, because value i is filed
    // under names[i].
    const QStringList names = {"Id", "daddr", "port", "isusb", "ostype", "data_root", "xbmcpackage", "pulldir",
                               "disableroot", "filepath", "flag5"};
    for (int i = 0; i < names.size(); ++i)
        row.insert(names[i], query.value(i));
    return row;
}

// Gives -1 when the count query returns no row, which stays apart from a real count of 0.
int rowCount()
{
    QSqlQuery query(QSqlDatabase::database());
    query.exec(QStringLiteral("SELECT COUNT(*) FROM device"));
    return query.next() ? query.value(0).toInt() : -1;
}

// Looks for an exact match in column 0 and makes that row current, which is how the edit tests
// choose a record. A false result is also used to prove that the table does not show a
// description.
bool selectRow(MainWindow& window, const QString& description)
{
    for (int row = 0; row < window.deviceTable->rowCount(); ++row) {
        // A cell can have no item, so item() is checked for null before its text is read.
        if (window.deviceTable->item(row, 0) && window.deviceTable->item(row, 0)->text() == description) {
            window.deviceTable->setCurrentCell(row, 0);
            return true;
        }
    }
    return false;
}

} // namespace

// Each test builds its own window and home through makeWorld, saves through the window's New and
// Edit buttons, and reads the results back with the SQL helpers above.
class RecordEditorTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls cleanup after every test function.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void form();
    void presets_data();
    void presets();
    void serialPicker();
    void folderChooser();

    void newWithDescriptionOnly();
    void duplicateDescription();
    void emptyDescription();
    void blankDescriptionStoredUnchanged();
    void addressAndPortChecked_data();
    void addressAndPortChecked();
    void editWithoutSelection();
    void editKeepsIdAndRewrites();
    void editUsbRecordShowsEmptyPort();
    void renameOntoExisting();
    void updateThatTheDatabaseRefuses();
    void narrowFormKeepsHiddenValues();
    void cancelSavesNothing();
    void shortcutsReachTheEditor();

private:
    // A main window over a fresh home with the adb stand-in, which lists
    // these devices.
    std::unique_ptr<WindowBed> makeWorld(const QStringList& devices = QStringList(), bool kodiView = true);
    // The fill callback runs after the description is set, so it can change any other field before
    // the dialog is accepted.
    void addRecord(WindowBed& world, const QString& description, const std::function<void(QDialog*)>& fill = {});
};

// Writes only "startview" before opening, so the window reads it at start. Passing false gives the
// narrow editor that narrowFormKeepsHiddenValues needs.
std::unique_ptr<WindowBed> RecordEditorTest::makeWorld(const QStringList& devices, bool kodiView)
{
    auto world = std::make_unique<WindowBed>();
    world->env().writeSettings({{"startview", kodiView}});
    world->scenario().addDeviceList(devices);
    world->open();
    return world;
}

// The callback captures description and fill by reference, so it must be used during the click
// below, before this function returns.
void RecordEditorTest::addRecord(WindowBed& world, const QString& description, const std::function<void(QDialog*)>& fill)
{
    world.prompt().queueDialog([&](QDialog* dialog) {
        setText(dialog, "description", description);
        if (fill)
            fill(dialog);
        return int(QDialog::Accepted);
    });
    world.button("newButton")->click();
}

// The second constructor argument picks the wide form (540 by 425) or the narrow one (275 by 425).
// The narrow form hides the Kodi-specific widgets but keeps the address.
void RecordEditorTest::form()
{
    preferencesDialog wide(nullptr, true);
    QCOMPARE(wide.windowTitle(), QStringLiteral("Device Record"));
    QCOMPARE(wide.size(), QSize(540, 425));
    QVERIFY(!(wide.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(wide.port(), QStringLiteral("5555")); // the USB box starts unchecked
    QVERIFY(child<QRadioButton>(&wide, "kodiButton")->isChecked());
    QVERIFY(!child<QComboBox>(&wide, "ostypeBox")->isHidden());

    // Each listed widget must have equal minimum and maximum sizes, which fixes it at that size.
    const QList<QPair<const char*, QSize>> fixedSizes = {
        {"listDevicesp", {150, 100}}, {"description", {120, 21}}, {"daddr", {120, 21}},
        {"scrcpy", {120, 21}},        {"pfolderButton", {74, 32}}, {"pulldir", {120, 21}},
        {"filepathButton", {80, 32}}, {"port", {50, 21}},          {"listkodirootBox", {150, 100}}};
    // The widget name is the failure message, so a failed check names the widget.
    for (const auto& [name, size] : fixedSizes) {
        const QWidget* widget = child<QWidget>(&wide, name);
        QVERIFY2(widget->minimumSize() == size && widget->maximumSize() == size, name);
    }

    preferencesDialog narrow(nullptr, false);
    QCOMPARE(narrow.size(), QSize(275, 425));
    for (const char* name : {"ostypeBox", "packagename", "data_root", "filepath", "filepathButton", "kodi2", "kodi3"})
        QVERIFY2(child<QWidget>(&narrow, name)->isHidden(), name);
    QVERIFY(!child<QWidget>(&narrow, "daddr")->isHidden());

    // The label shows the given text after a fixed prefix.
    narrow.setVersion(QStringLiteral("7.2DEZO"));
    QCOMPARE(child<QLabel>(&narrow, "versionLabel")->text(), QStringLiteral("morvane version: 7.2DEZO"));
}

// `step` is a comma-separated list of actions applied in order to a dialog that starts as an
// Android network record with Kodi. The other columns hold the field values expected afterwards.
void RecordEditorTest::presets_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("daddr");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("dataRoot");
    QTest::addColumn<QString>("filePath");
    // The same column is also checked against the port field.
    QTest::addColumn<bool>("enabled"); // address field and media box
    QTest::addColumn<bool>("scoped");

    const QString home = QDir::homePath();
    // Starting values: a network record at 10.0.0.5 with Kodi.
    QTest::newRow("USB checked") << "usb" << "10.0.0.5" << "" << "org.xbmc.kodi" << "/sdcard/" << "/files/.kodi"
                                 << true << false;
    // Checking USB empties the port, and unchecking it puts 5555 there.
    QTest::newRow("USB checked and unchecked") << "usb,usb" << "10.0.0.5" << "5555" << "org.xbmc.kodi" << "/sdcard/"
                                               << "/files/.kodi" << true << false;
    // SPMC replaces the package and swaps the file path to .spmc, while the data root stays.
    QTest::newRow("SPMC") << "spmc" << "10.0.0.5" << "5555" << "com.semperpax.spmc16" << "/sdcard/"
                          << "/files/.spmc" << true << false;
    // Other clears the package and the file path but keeps the data root. Choosing Kodi afterwards
    // brings both back.
    QTest::newRow("Other") << "other" << "10.0.0.5" << "5555" << "" << "/sdcard/" << "" << true << false;
    QTest::newRow("Kodi after Other") << "other,kodi" << "10.0.0.5" << "5555" << "org.xbmc.kodi" << "/sdcard/"
                                      << "/files/.kodi" << true << false;
    // WSA fills in a fixed local address and port, puts "kodi_data" before the file path, and
    // turns on the scoped override.
    QTest::newRow("WSA on") << "wsa" << "127.0.0.1" << "58526" << "org.xbmc.kodi" << "/sdcard/"
                            << "kodi_data/files/.kodi" << true << true;
    // Turning WSA off empties the address, resets the port to 5555 and restores the file path, but
    // the scoped override stays on.
    QTest::newRow("WSA on and off") << "wsa,wsa" << "" << "5555" << "org.xbmc.kodi" << "/sdcard/" << "/files/.kodi"
                                    << true << true;
    // The scoped box alone toggles the "kodi_data" prefix and its own state, and it leaves the
    // address and port alone.
    QTest::newRow("scoped on") << "scoped" << "10.0.0.5" << "5555" << "org.xbmc.kodi" << "/sdcard/"
                               << "kodi_data/files/.kodi" << true << true;
    QTest::newRow("scoped on and off") << "scoped,scoped" << "10.0.0.5" << "5555" << "org.xbmc.kodi" << "/sdcard/"
                                       << "/files/.kodi" << true << false;
    // Choosing a desktop OS index (1, 2 or 3) clears the address, port, package and data root,
    // points the file path into the home folder for that OS, and disables the address, media box
    // and port.
    QTest::newRow("OS Windows") << "os1" << "" << "" << "" << "" << home + "/AppData/Roaming/Kodi" << false << false;
    QTest::newRow("OS macOS") << "os2" << "" << "" << "" << "" << home + "/Library/Application Support/Kodi" << false
                              << false;
    QTest::newRow("OS Linux") << "os3" << "" << "" << "" << "" << home + "/.kodi" << false << false;
    // Going back to index 0 restores the port and the Kodi presets, but the address stays empty.
    QTest::newRow("OS Linux then Android") << "os3,os0" << "" << "5555" << "org.xbmc.kodi" << "/sdcard/"
                                           << "/files/.kodi" << true << false;
    // The SPMC choice carries across the OS switches, so the package and file path come back as
    // SPMC's.
    QTest::newRow("SPMC, Windows, Android") << "spmc,os1,os0" << "" << "5555" << "com.semperpax.spmc16" << "/sdcard/"
                                            << "/files/.spmc" << true << false;
}

// Sets the starting values through the setters, then runs each action. An action such as "os3"
// selects ostypeBox index 3, and an unknown action fails the row.
void RecordEditorTest::presets()
{
    QFETCH(QString, step);
    preferencesDialog dialog(nullptr, true);
    dialog.setPackageName(QStringLiteral("org.xbmc.kodi"));
    dialog.setFilePath(QStringLiteral("/files/.kodi"));
    dialog.setDataRoot(QStringLiteral("/sdcard/"));
    dialog.setDaddr(QStringLiteral("10.0.0.5"));
    dialog.setPort(QStringLiteral("5555"));
    dialog.setOsType(QStringLiteral("0"));

    for (const QString& action : step.split(QLatin1Char(','))) {
        if (action == QLatin1String("usb"))
            child<QCheckBox>(&dialog, "isusb")->click();
        else if (action == QLatin1String("wsa"))
            child<QCheckBox>(&dialog, "wsa")->click();
        else if (action == QLatin1String("scoped"))
            child<QCheckBox>(&dialog, "scoped")->click();
        else if (action == QLatin1String("kodi"))
            child<QRadioButton>(&dialog, "kodiButton")->click();
        else if (action == QLatin1String("spmc"))
            child<QRadioButton>(&dialog, "spmcButton")->click();
        else if (action == QLatin1String("other"))
            child<QRadioButton>(&dialog, "otherButton")->click();
        else if (action.startsWith(QLatin1String("os")))
            child<QComboBox>(&dialog, "ostypeBox")->setCurrentIndex(action.mid(2).toInt());
        else
            QFAIL(qPrintable(action));
    }

    // QTEST compares each value with the named column of the current data row.
    QTEST(dialog.daddr(), "daddr");
    QTEST(dialog.port(), "port");
    QTEST(dialog.packageName(), "package");
    QTEST(dialog.dataRoot(), "dataRoot");
    QTEST(dialog.filePath(), "filePath");
    QTEST(child<QLineEdit>(&dialog, "daddr")->isEnabled(), "enabled");
    QTEST(child<QWidget>(&dialog, "mediaBox")->isEnabled(), "enabled");
    QTEST(child<QLineEdit>(&dialog, "port")->isEnabled(), "enabled");
    QTEST(dialog.isScopedOverride(), "scoped");
}

// Emitting doubleClicked on the second row must copy that entry's text into the address field.
void RecordEditorTest::serialPicker()
{
    preferencesDialog dialog(nullptr, true);
    dialog.setDeviceList({QStringLiteral("R58M123ABC"), QStringLiteral("10.0.0.7")});
    auto* list = child<QListWidget>(&dialog, "listDevicesp");
    QCOMPARE(list->count(), 2);
    emit list->doubleClicked(list->model()->index(1, 0));
    QCOMPARE(dialog.daddr(), QStringLiteral("10.0.0.7"));
}

// The pull chooser starts at the field's current value, "/start", and a second click with nothing
// queued keeps the last choice. The file-path button then takes its own queued answer.
void RecordEditorTest::folderChooser()
{
    TestEnv env;
    RecordingPrompt prompt;
    preferencesDialog dialog(nullptr, true);
    dialog.setPullDir(QStringLiteral("/start"));
    prompt.queueDirectory(QStringLiteral("/chosen/pull"));
    child<QPushButton>(&dialog, "pfolderButton")->click();
    QCOMPARE(prompt.shown.last().title, QStringLiteral("Choose pull folder"));
    QCOMPARE(prompt.shown.last().text, QStringLiteral("/start"));
    QCOMPARE(dialog.pullDir(), QStringLiteral("/chosen/pull"));
    child<QPushButton>(&dialog, "pfolderButton")->click(); // cancelled
    QCOMPARE(dialog.pullDir(), QStringLiteral("/chosen/pull"));

    dialog.setFilePath(QStringLiteral("/files/.kodi"));
    prompt.queueDirectory(QStringLiteral("/x/kodi"));
    child<QPushButton>(&dialog, "filepathButton")->click();
    QCOMPARE(prompt.shown.last().title, QStringLiteral("Choose file path"));
    QCOMPARE(dialog.filePath(), QStringLiteral("/x/kodi"));
}

void RecordEditorTest::newWithDescriptionOnly()
{
    auto world = makeWorld({"R58M123ABC\tdevice", "192.168.1.20:5555\tdevice"});
    QStringList offered;
    QString version;
    // This starts as true, so the check below also fails if the callback never ran.
    bool narrow = true;
    world->prompt().queueDialog([&](QDialog* dialog) {
        auto* list = child<QListWidget>(dialog, "listDevicesp");
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        version = child<QLabel>(dialog, "versionLabel")->text();
        narrow = dialog->width() == 275;
        setText(dialog, "description", QStringLiteral("Living room"));
        return int(QDialog::Accepted);
    });
    world->button("newButton")->click();

    // The order follows the device list.
    QCOMPARE(offered, (QStringList{"R58M123ABC", "192.168.1.20"}));
    QCOMPARE(version, QStringLiteral("morvane version: 7.2DEZO"));
    QVERIFY(!narrow);
    const QVariantMap row = storedRow(QStringLiteral("Living room"));
    // A record saved with only a description gets the form's defaults: port 5555, data root
    // /sdcard/, the Kodi package and path, OS type "0", and empty or zero for everything else.
    QCOMPARE(row.value("port").toString(), QStringLiteral("5555"));
    QCOMPARE(row.value("data_root").toString(), QStringLiteral("/sdcard/"));
    QCOMPARE(row.value("xbmcpackage").toString(), QStringLiteral("org.xbmc.kodi"));
    QCOMPARE(row.value("filepath").toString(), QStringLiteral("/files/.kodi"));
    QCOMPARE(row.value("ostype").toString(), QStringLiteral("0"));
    QCOMPARE(row.value("pulldir").toString(), QString());
    QCOMPARE(row.value("flag5").toString(), QString());
    QCOMPARE(row.value("daddr").toString(), QString());
    QCOMPARE(row.value("isusb").toInt(), 0);
    QCOMPARE(row.value("disableroot").toInt(), 0);
    QVERIFY(world->env().logLines().contains(QStringLiteral("Query executed successfully for INSERT")));
    QVERIFY(selectRow(world->window(), QStringLiteral("Living room"))); // the table was reloaded
    QVERIFY(world->prompt().ofKind("critical").isEmpty());
}

// The second New with the same description is refused with one untitled critical box. Only one row
// exists, and its address is still the first record's empty one.
void RecordEditorTest::duplicateDescription()
{
    auto world = makeWorld();
    addRecord(*world, QStringLiteral("Shield"));
    addRecord(*world, QStringLiteral("Shield"), [](QDialog* d) { setText(d, "daddr", QStringLiteral("10.0.0.9")); });
    QCOMPARE(world->prompt().ofKind("critical").size(), 1);
    QCOMPARE(world->prompt().ofKind("critical").first().text,
             QStringLiteral("A device with this description already exists."));
    QCOMPARE(world->prompt().ofKind("critical").first().title, QString());
    QCOMPARE(rowCount(), 1);
    QCOMPARE(storedRow(QStringLiteral("Shield")).value("daddr").toString(), QString());
}

// An empty description is refused even with an address filled in, and no row is written.
void RecordEditorTest::emptyDescription()
{
    auto world = makeWorld();
    addRecord(*world, QString(), [](QDialog* d) { setText(d, "daddr", QStringLiteral("10.0.0.9")); });
    QCOMPARE(world->prompt().ofKind("critical").size(), 1);
    QCOMPARE(world->prompt().ofKind("critical").first().text, QStringLiteral("Description cannot be empty."));
    QCOMPARE(rowCount(), 0);
}

// Three blanks count as a description: no box appears, and the row is stored under the unchanged "
// ".
void RecordEditorTest::blankDescriptionStoredUnchanged()
{
    auto world = makeWorld();
    addRecord(*world, QStringLiteral("   "));
    QVERIFY(world->prompt().ofKind("critical").isEmpty());
    QCOMPARE(storedRow(QStringLiteral("   ")).value("port").toString(), QStringLiteral("5555"));
}

// An empty message means the record must be saved. Otherwise exactly that critical text must
// appear and no row may be written. The address must be one word with no blank or quote that does
// not start with "-", and the port must be empty or between 1 and 65535.
void RecordEditorTest::addressAndPortChecked_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");

    const QString addressMessage =
        QStringLiteral("The address must be one word, without blanks or quotes, and must not start with \"-\".");
    const QString portMessage = QStringLiteral("The port must be a number from 1 to 65535, or empty.");
    QTest::newRow("plain") << "192.168.1.20" << "5555" << QString();
    QTest::newRow("empty port") << "R58M123ABC" << "" << QString();
    QTest::newRow("address with an adb command") << "192.168.1.20 shell reboot" << "5555" << addressMessage;
    QTest::newRow("address as an option") << "-H" << "5555" << addressMessage;
    QTest::newRow("address with a quote") << "a\"b" << "5555" << addressMessage;
    QTest::newRow("port with an adb command") << "192.168.1.20" << "5555 shell reboot" << portMessage;
    QTest::newRow("port zero") << "192.168.1.20" << "0" << portMessage;
    // Both 0 and 70000 lie outside 1 to 65535.
    QTest::newRow("port too large") << "192.168.1.20" << "70000" << portMessage;
}

void RecordEditorTest::addressAndPortChecked()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, message);
    auto world = makeWorld();
    addRecord(*world, QStringLiteral("Box"), [&](QDialog* d) {
        setText(d, "daddr", address);
        setText(d, "port", port);
    });
    if (message.isEmpty()) {
        QVERIFY(world->prompt().ofKind("critical").isEmpty());
        QCOMPARE(storedRow(QStringLiteral("Box")).value("daddr").toString(), address);
        QCOMPARE(storedRow(QStringLiteral("Box")).value("port").toString(), port);
    } else {
        QCOMPARE(world->prompt().ofKind("critical").size(), 1);
        QCOMPARE(world->prompt().ofKind("critical").first().text, message);
        QCOMPARE(rowCount(), 0);
    }
}

// setCurrentCell(-1, -1) leaves no current row, and clearing the prompt drops the box history from
// addRecord. Edit must then raise one critical box and open no dialog.
void RecordEditorTest::editWithoutSelection()
{
    auto world = makeWorld();
    addRecord(*world, QStringLiteral("Shield"));
    world->window().deviceTable->setCurrentCell(-1, -1);
    world->prompt().clear();
    world->button("editButton")->click();
    QCOMPARE(world->prompt().ofKind("critical").size(), 1);
    QCOMPARE(world->prompt().ofKind("critical").first().text, QStringLiteral("No device selected in table"));
    QVERIFY(world->prompt().ofKind("dialog").isEmpty());
}

// The edit dialog must open with every stored field. Renaming while changing the port must update
// the same Id, so the old description disappears and the row count stays at 1.
void RecordEditorTest::editKeepsIdAndRewrites()
{
    auto world = makeWorld();
    addRecord(*world, QStringLiteral("Shield"), [](QDialog* d) {
        setText(d, "daddr", QStringLiteral("10.0.0.9"));
        setText(d, "port", QStringLiteral("5556"));
        setText(d, "scrcpy", QStringLiteral("--max-size 1024"));
        setText(d, "pulldir", QStringLiteral("/pulls"));
        child<QCheckBox>(d, "disableroot")->setChecked(true);
    });
    // Comparing this Id afterwards shows that the edit rewrote the row rather than adding a new
    // one.
    const int id = storedRow(QStringLiteral("Shield")).value("Id").toInt();
    QVERIFY(selectRow(world->window(), QStringLiteral("Shield")));

    QString shownPort, shownAddress, shownScrcpy, shownPull;
    bool shownDisableRoot = false;
    world->prompt().queueDialog([&](QDialog* d) {
        shownPort = text(d, "port");
        shownAddress = text(d, "daddr");
        shownScrcpy = text(d, "scrcpy");
        shownPull = text(d, "pulldir");
        shownDisableRoot = child<QCheckBox>(d, "disableroot")->isChecked();
        setText(d, "description", QStringLiteral("Shield TV"));
        setText(d, "port", QStringLiteral("5557"));
        return int(QDialog::Accepted);
    });
    world->button("editButton")->click();

    QCOMPARE(shownAddress, QStringLiteral("10.0.0.9"));
    QCOMPARE(shownPort, QStringLiteral("5556"));
    QCOMPARE(shownScrcpy, QStringLiteral("--max-size 1024"));
    QCOMPARE(shownPull, QStringLiteral("/pulls"));
    QVERIFY(shownDisableRoot);
    QVERIFY(storedRow(QStringLiteral("Shield")).isEmpty());
    const QVariantMap row = storedRow(QStringLiteral("Shield TV"));
    QCOMPARE(row.value("Id").toInt(), id);
    QCOMPARE(row.value("port").toString(), QStringLiteral("5557"));
    QCOMPARE(row.value("daddr").toString(), QStringLiteral("10.0.0.9"));
    QCOMPARE(row.value("disableroot").toInt(), 1);
    QCOMPARE(row.value("ostype").toString(), QStringLiteral("0"));
    QVERIFY(world->env().logLines().contains(QStringLiteral("Query executed successfully for UPDATE")));
    QCOMPARE(rowCount(), 1);
}

// A record saved with USB checked stores an empty port.
void RecordEditorTest::editUsbRecordShowsEmptyPort()
{
    auto world = makeWorld();
    addRecord(*world, QStringLiteral("Phone"), [](QDialog* d) {
        setText(d, "daddr", QStringLiteral("R58M123ABC"));
        child<QCheckBox>(d, "isusb")->click();
    });
    QCOMPARE(storedRow(QStringLiteral("Phone")).value("port").toString(), QString());
    QCOMPARE(storedRow(QStringLiteral("Phone")).value("isusb").toInt(), 1);
    // Even with a port left in the row, a USB record opens with an empty port.
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("UPDATE device SET port = '5555'"));
    // The UPDATE above has no WHERE clause and so changes every row, but only Phone exists here.
    // Accepting the edit writes the empty port back over '5555'.
    QVERIFY(selectRow(world->window(), QStringLiteral("Phone")));
    QString shownPort = QStringLiteral("unset");
    bool shownUsb = false;
    world->prompt().queueDialog([&](QDialog* d) {
        shownPort = text(d, "port");
        shownUsb = child<QCheckBox>(d, "isusb")->isChecked();
        return int(QDialog::Accepted);
    });
    world->button("editButton")->click();
    QCOMPARE(shownPort, QString());
    QVERIFY(shownUsb);
    QCOMPARE(storedRow(QStringLiteral("Phone")).value("port").toString(), QString());
}

// Renaming Beta onto Alpha is refused with the same text that New uses. No "Query error: " line is
// logged, and neither row changes. An edit that keeps Beta's own description then goes through.
void RecordEditorTest::renameOntoExisting()
{
    auto world = makeWorld();
    addRecord(*world, QStringLiteral("Alpha"));
    addRecord(*world, QStringLiteral("Beta"), [](QDialog* d) { setText(d, "daddr", QStringLiteral("10.0.0.2")); });
    QVERIFY(selectRow(world->window(), QStringLiteral("Beta")));
    world->prompt().queueDialog([](QDialog* d) {
        setText(d, "description", QStringLiteral("Alpha"));
        setText(d, "daddr", QStringLiteral("10.0.0.3"));
        return int(QDialog::Accepted);
    });
    world->button("editButton")->click();

    // The same plain words as New gets, and nothing written.
    const auto critical = world->prompt().ofKind("critical");
    QCOMPARE(critical.size(), 1);
    QCOMPARE(critical.first().text, QStringLiteral("A device with this description already exists."));
    QVERIFY(world->env().logLines().filter(QStringLiteral("Query error: ")).isEmpty());
    QCOMPARE(storedRow(QStringLiteral("Beta")).value("daddr").toString(), QStringLiteral("10.0.0.2"));
    QCOMPARE(storedRow(QStringLiteral("Alpha")).value("daddr").toString(), QString());
    QCOMPARE(rowCount(), 2);

    // Keeping its own description is no rename.
    world->prompt().queueDialog([](QDialog* d) {
        setText(d, "daddr", QStringLiteral("10.0.0.4"));
        return int(QDialog::Accepted);
    });
    QVERIFY(selectRow(world->window(), QStringLiteral("Beta")));
    world->button("editButton")->click();
    // The count is still 1, from the refused rename, so the second edit raised no box.
    QCOMPARE(world->prompt().ofKind("critical").size(), 1);
    QCOMPARE(storedRow(QStringLiteral("Beta")).value("daddr").toString(), QStringLiteral("10.0.0.4"));
}

// Another program holds the database: Save says that the update failed and
// why, and the table and the row stay as they were.
void RecordEditorTest::updateThatTheDatabaseRefuses()
{
    // SecondConnection opens the same database file and holds a write lock on it. Save must report
    // SQLite's "database is locked" within 2.5 seconds, log it, and leave the table showing Beta
    // and not Gamma.
    auto world = makeWorld();
    addRecord(*world, QStringLiteral("Beta"), [](QDialog* d) { setText(d, "daddr", QStringLiteral("10.0.0.2")); });
    SecondConnection other(world->env().dataDir() + "morvane.db");
    QVERIFY(other.holdWriteLock());
    QVERIFY(selectRow(world->window(), QStringLiteral("Beta")));
    world->prompt().queueDialog([](QDialog* d) {
        setText(d, "description", QStringLiteral("Gamma"));
        return int(QDialog::Accepted);
    });
    QElapsedTimer clock;
    clock.start();
    world->button("editButton")->click();

    // The limit is 2500 ms, and the measured time is the failure message.
    QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    const auto critical = world->prompt().ofKind("critical");
    QCOMPARE(critical.size(), 1);
    QCOMPARE(critical.first().text, QStringLiteral("Failed to update database: database is locked"));
    QVERIFY(world->env().logLines().contains(QStringLiteral("Query error: database is locked")));
    QVERIFY(selectRow(world->window(), QStringLiteral("Beta")));
    QVERIFY(!selectRow(world->window(), QStringLiteral("Gamma")));
    // The lock is released before the row is read back.
    other.release();
    QCOMPARE(storedRow(QStringLiteral("Beta")).value("daddr").toString(), QStringLiteral("10.0.0.2"));
}

// With the Kodi view off, the editor opens narrow. Values that live only in hidden widgets
// (package, data root, file path) are set straight in the database and must survive an edit of the
// visible address.
void RecordEditorTest::narrowFormKeepsHiddenValues()
{
    auto world = makeWorld({}, false);
    QVERIFY(world->window().buttonStack == nullptr || world->window().buttonStack->currentIndex() == 1);
    addRecord(*world, QStringLiteral("Tablet"));
    QSqlQuery(QSqlDatabase::database())
        .exec(QStringLiteral("UPDATE device SET xbmcpackage = 'org.other.player', data_root = '/storage/usb/', "
                             "filepath = '/files/.other'"));
    QVERIFY(selectRow(world->window(), QStringLiteral("Tablet")));
    int width = 0;
    world->prompt().queueDialog([&](QDialog* d) {
        width = d->width();
        setText(d, "daddr", QStringLiteral("10.0.0.3"));
        return int(QDialog::Accepted);
    });
    world->button("editButton")->click();
    QCOMPARE(width, 275);
    const QVariantMap row = storedRow(QStringLiteral("Tablet"));
    QCOMPARE(row.value("daddr").toString(), QStringLiteral("10.0.0.3"));
    QCOMPARE(row.value("xbmcpackage").toString(), QStringLiteral("org.other.player"));
    QCOMPARE(row.value("data_root").toString(), QStringLiteral("/storage/usb/"));
    QCOMPARE(row.value("filepath").toString(), QStringLiteral("/files/.other"));
}

void RecordEditorTest::cancelSavesNothing()
{
    auto world = makeWorld();
    world->prompt().queueDialog([](QDialog* d) {
        setText(d, "description", QStringLiteral("Never"));
        return int(QDialog::Rejected);
    });
    // A row that reached the database behind the table's back shows after
    // Cancel: Cancel reloads the table.
    QSqlQuery insert(QSqlDatabase::database());
    QVERIFY(insert.exec(QStringLiteral("INSERT INTO device (description, daddr, port, isusb) "
                                       "VALUES ('Elsewhere', '10.0.0.7', '5555', 0)")));
    // The table has not been reloaded yet, so the row inserted behind its back is not shown.
    QVERIFY(!selectRow(world->window(), QStringLiteral("Elsewhere")));
    world->button("newButton")->click();
    // Only "Elsewhere" is stored, so the rejected "Never" was not written.
    QCOMPARE(rowCount(), 1);
    QVERIFY(selectRow(world->window(), QStringLiteral("Elsewhere")));
    QVERIFY(world->prompt().ofKind("critical").isEmpty());
}

// activate emits `activated` on every QShortcut of the window whose key matches, without sending
// key events. Ctrl+G must open New with an empty description, and Ctrl+W must open Edit on the
// selected record.
void RecordEditorTest::shortcutsReachTheEditor()
{
    auto world = makeWorld();
    addRecord(*world, QStringLiteral("Shield"));
    QVERIFY(selectRow(world->window(), QStringLiteral("Shield")));
    const auto activate = [&](const char* keys) {
        for (QShortcut* shortcut : world->window().findChildren<QShortcut*>()) {
            if (shortcut->key() == QKeySequence(QString::fromLatin1(keys)))
                emit shortcut->activated();
        }
    };
    QString newDescription = QStringLiteral("unset");
    world->prompt().queueDialog([&](QDialog* d) {
        newDescription = text(d, "description");
        return int(QDialog::Rejected);
    });
    activate("Ctrl+G");
    QCOMPARE(newDescription, QString());
    // The selected record is still in the table after the cancelled New, so Ctrl+W edits it.
    QVERIFY(selectRow(world->window(), QStringLiteral("Shield")));
    QString editDescription;
    world->prompt().queueDialog([&](QDialog* d) {
        editDescription = text(d, "description");
        return int(QDialog::Rejected);
    });
    activate("Ctrl+W");
    QCOMPARE(editDescription, QStringLiteral("Shield"));
    // Three dialogs in all: one from addRecord and one for each shortcut.
    QCOMPARE(world->prompt().ofKind("dialog").size(), 3);
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(RecordEditorTest)
#include "tst_recordeditor.moc"
