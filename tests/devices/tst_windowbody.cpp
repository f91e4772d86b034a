/*
 * Opens the main window through WindowBed and checks its body against fixed expectations. The Wire
 * and MenuWire tables give, in order, each button's grid place, label, tooltip and slot, and each
 * menu item's text and slot; checkButtons and menuItemsReachTheirSlots walk them index by index.
 * Other tests check the window, button and font sizes of each size mode, and rebuilds through
 * switchSize, Preferences or Ctrl++ that must keep the selection, the page and the settings file.
 * They also check a rebuild while a gated connect is still waiting, and a window whose database
 * cannot open. Each test builds its own WindowBed, and the per-test hooks reset sort state before
 * the test and run MORVANE_VERIFY_NO_CHILDREN after it.
 */
#include "devicetestrows.h"
#include "app/applicationlook.h"
#include "app/resources.h"
#include "recordingprompt.h"
#include "testenv.h"
#include "windowbed.h"

#include "devices/nohscrolltablewidget.h"
#include "mainwindow/mainwindow.h"

#include <QAction>
#include <QDialog>
#include <QGridLayout>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

using namespace DeviceRows;

using Slot = void (MainWindow::*)();

namespace {

// One expected button: its object name, label, tooltip and the MainWindow slot its clicked signal
// must reach. A table's order is the grid order, row by row.
struct Wire {
    const char* name;
    const char* text;
    const char* tooltip;
    Slot slot; // null: reached through a small function object, tested by its effect
};

// Laid out in two columns, so entry 3 (editButton) must sit at row 1, column 1. New and Edit carry
// no slot; newAndEditOpenTheRecordEditor tests them by the dialog they open.
const Wire deviceBox[6] = {
    {"connButton", "Connect", "Connect selected device (Ctrl+D)", &MainWindow::connButton_clicked},
    {"disButton", "Disconnect", "Disconnect selected device (Ctrl+E)", &MainWindow::disButton_clicked},
    {"newButton", "New", "Add new device (Ctrl+G)", nullptr},
    {"editButton", "Edit", "Edit selected device (Ctrl+W)", nullptr},
    {"delRecordButton", "Delete", "Delete selected device (Ctrl+I)", &MainWindow::delRecordButton_clicked},
    {"clearAdhocButton", "Clear", "Clear ad hoc IP field (Ctrl+J)", &MainWindow::on_clearAdhocButton_clicked},
};

// Sixteen buttons in four columns, four rows. Entry i sits at row i/4, column i%4; for example
// scpyButton, entry 10, is at row 2, column 2.
const Wire kodiPage[16] = {
    {"fmButton", "File Manager", "Open the file manager (Ctrl+F)", &MainWindow::fmButton_clicked},
    {"adbshellButton", "ADB Shell", "Open an ADB shell (Ctrl+A)", &MainWindow::adbshellButton_clicked},
    {"backupButton", "Backup", "Backup device data (Ctrl+B)", &MainWindow::backupButton_clicked},
    {"restoreButton", "Restore", "Restore device data (Ctrl+R)", &MainWindow::restoreButton_clicked},
    {"sideload_Button", "Install APK", "Install an APK file (Ctrl+V)", &MainWindow::sideload_Button_clicked},
    {"uninstall_Button", "Uninstall APK", "Uninstall an APK (Ctrl+U)", &MainWindow::uninstall_Button_clicked},
    {"mvdataButton", "Move Kodi", "Move Kodi data to another location", &MainWindow::mvdataButton_clicked},
    {"pushTimersButton", "Edit Timers", "Edit device timers", &MainWindow::pushTimers_clicked},
    {"screenCapButton", "Screencap", "Capture the device screen (Ctrl+C)", &MainWindow::screenCap},
    {"killServerButton", "Reset ADB", "Reset the ADB server", &MainWindow::killServer_clicked},
    {"scpyButton", "Scrcpy", "Mirror and control device screen (Ctrl+S)", &MainWindow::scpyButton_clicked},
    {"cacheButton", "Edit Cache", "Manage device cache", &MainWindow::cacheButton_clicked},
    {"doConsoleButton", "Console", "Open the console (Ctrl+N)", &MainWindow::doConsole_clicked},
    {"keypadButton", "Keypad", "Access virtual keypad (Ctrl+K)", &MainWindow::keypadButton_clicked},
    {"startappButton", "Start App", "Launch an application (Ctrl+O)", &MainWindow::startapp_clicked},
    {"stopappButton", "Stop App", "Stop a running application (Ctrl+P)", &MainWindow::stopapp_clicked},
};

// Twelve buttons, three rows of four. Several names also appear in kodiPage, which is why
// checkButtons always passes the page name to bed.button.
const Wire generalPage[12] = {
    {"fmButton", "File Manager", "Open the file manager (Ctrl+F)", &MainWindow::fmButton_clicked},
    {"sideload_Button", "Install APK", "Install an APK file (Ctrl+V)", &MainWindow::sideload_Button_clicked},
    {"uninstall_Button", "Uninstall APK", "Uninstall an APK (Ctrl+U)", &MainWindow::uninstall_Button_clicked},
    {"infoArchitectureButton", "System Info", "Display system information", &MainWindow::infoArchitecture},
    {"screenCapButton", "Screencap", "Capture the device screen (Ctrl+C)", &MainWindow::screenCap},
    {"killServerButton", "Reset ADB", "Reset the ADB server", &MainWindow::killServer_clicked},
    {"startappButton", "Start App", "Launch an application (Ctrl+O)", &MainWindow::startapp_clicked},
    {"stopappButton", "Stop App", "Stop a running application (Ctrl+P)", &MainWindow::stopapp_clicked},
    {"adbshellButton", "ADB Shell", "Open an ADB shell (Ctrl+A)", &MainWindow::adbshellButton_clicked},
    {"doConsoleButton", "Console", "Open the console (Ctrl+N)", &MainWindow::doConsole_clicked},
    {"sendTextButton", "Send Text", "Send text to the device (Ctrl+T)", &MainWindow::on_actionSend_text_triggered},
    {"scpyButton", "ScrCpy", "Mirror and control device screen (Ctrl+S)", &MainWindow::scpyButton_clicked},
};

// One expected menu item: the title of its menu, the action's object name, its text and the slot
// its triggered signal must reach.
struct MenuWire {
    const char* menu;
    const char* name;
    const char* text; // empty: a separator
    Slot slot;
};

// Listed in the order the items appear, menu by menu from left to right. That gives 27 entries:
// File 4 with one separator, Kodi 9, Utility 12, About 1 and Help 1. Reinstall Busybox has no slot
// and is tested by the question it asks.
const MenuWire menuItems[] = {
    {"File", "actionPreferences", "Preferences", &MainWindow::on_actionPreferences_triggered},
    {"File", "actionView_Morvane_Log", "View morvane Log", &MainWindow::on_actionView_Morvane_Log_triggered},
    {"File", "", "", nullptr},
    {"File", "actionQuit", "Quit", &MainWindow::on_actionQuit_triggered},
    {"Kodi", "actionView_Kodi_Log", "View Kodi Log", &MainWindow::on_actionView_Kodi_Log_triggered},
    {"Kodi", "actionEdit_XML", "Edit XML", &MainWindow::on_actionEdit_XML_triggered},
    {"Kodi", "actionSplash_Screen", "Splash Screen", &MainWindow::on_actionSplash_Screen_triggered},
    {"Kodi", "actiondelthumb", "Delete thumbnails", &MainWindow::on_actiondelthumb_triggered},
    {"Kodi", "actionPush_remote", "Push remote", &MainWindow::on_actionPush_remote_triggered},
    {"Kodi", "actionDownload_Kodi", "Download Kodi", &MainWindow::on_actionDownload_Kodi_triggered},
    {"Kodi", "actionKodi_version", "Check Kodi version", &MainWindow::on_actionKodi_version},
    {"Kodi", "actionKodi_data_usage", "Kodi data size", &MainWindow::on_actionKodi_data_usage_triggered},
    {"Kodi", "actionCreate_kodi_data", "Create kodi_data", &MainWindow::on_actionCreate_kodi_data_triggered},
    {"Utility", "actionSwitch_View", "Switch View", &MainWindow::on_actionSwitch_View_triggered},
    {"Utility", "actionReinstall_Busybox", "Reinstall Busybox", nullptr},
    {"Utility", "actionInfoArchitecture", "System information", &MainWindow::on_infoArchitecture_triggered},
    {"Utility", "actionOculus_VR", "Oculus Headset", &MainWindow::on_actionOculus_VR_triggered},
    {"Utility", "actionProjectivy", "Projectivy Launcher", &MainWindow::projectivyAccess},
    {"Utility", "actionErase_Morvane", "Initialize morvane", &MainWindow::on_Erase_Morvane_database_triggered},
    {"Utility", "actionSend_text", "Send text to device", &MainWindow::on_actionSend_text_triggered},
    {"Utility", "actionGet_UID_from_APK_file", "Get package name", &MainWindow::on_actionGet_UID_from_APK_file_triggered},
    {"Utility", "actionReload_devices", "Reload devices", &MainWindow::on_actionReload_devices_triggered},
    {"Utility", "actionView_Changelog", "View changelog", &MainWindow::on_View_Changelog_triggered},
    {"Utility", "actionWireless_ADBD", "Wireless ADBD", &MainWindow::on_actionWireless_ADBD_triggered},
    {"Utility", "actionReboot", "Reboot device", &MainWindow::on_actionReboot_triggered},
    {"About", "actionAbout", "About", &MainWindow::on_actionAbout_triggered},
    {"Help", "actionHelp", "Help", &MainWindow::on_actionHelp_triggered},
};

// QObject::disconnect answers whether exactly this connection existed, so
// it proves that the signal reaches that slot of the window.
bool wired(QObject* sender, void (QAbstractButton::*signal)(bool), MainWindow* w, Slot slot)
{
    // The cast lets the pointer to QAbstractButton's signal match the sender type. Because
    // disconnect removes the connection, a given check can pass only once per window.
    return QObject::disconnect(static_cast<QAbstractButton*>(sender), signal, w, slot);
}

} // namespace

// The window body: sizes, views, the wiring of every button and menu item,
// rebuilds while a command waits, and a window without its database.
class WindowBodyTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;

    // For each wire, finds the button on the page and checks its grid index, text, tooltip and
    // size, then disconnects its slot. The column count comes from count: 6 means the two-column
    // device box, anything else four columns. For example, kodiPage entry 5 (uninstall_Button)
    // must be at row 1, column 1, and 1*4+1 = 5.
    static void checkButtons(WindowBed& bed, const QString& page, const Wire* wires, int count, const QSize& size)
    {
        MainWindow& w = bed.window();
        // qobject_cast yields null if the page's layout is not a grid, and the QVERIFY after it
        // then ends the test.
        auto* grid = qobject_cast<QGridLayout*>(bed.window().findChild<QWidget*>(page)->layout());
        QVERIFY(grid);
        // The layout may hold no items beyond the listed buttons, so an extra widget fails here.
        QCOMPARE(grid->count(), count);
        // Device box: two columns; pages: four.
        const int columns = count == 6 ? 2 : 4;
        for (int i = 0; i < count; ++i) {
            QPushButton* button = bed.button(QString::fromLatin1(wires[i].name), page);
            QVERIFY2(button, wires[i].name);
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
            // Turns the row and column back into a flat index, which must equal the wire's place
            // in the table.
            QCOMPARE(row * columns + column, i);
            QCOMPARE(button->text(), QString::fromLatin1(wires[i].text));
            QCOMPARE(button->toolTip(), QString::fromLatin1(wires[i].tooltip));
            QCOMPARE(button->size(), size);
            // Wires with a null slot skip the connection check; they are covered by their visible
            // effect elsewhere.
            if (wires[i].slot)
                QVERIFY2(wired(button, &QAbstractButton::clicked, &w, wires[i].slot), wires[i].text);
        }
    }

private slots:
    // Resources and the application look are set up before any window is built, because the
    // expected pixel sizes hold only in that font. The TestEnv lives for the whole run.
    void initTestCase()
    {
        initMorvaneResources();
        // The sizes are the modes' own in the font the window is laid out
        // for; a wider font makes the window grow.
        applyApplicationLook();
        processEnv_.reset(new TestEnv);
    }
    void cleanupTestCase() { processEnv_.reset(); }
    // Sort state is reset before each test, since it belongs to no single WindowBed.
    void init() { clearSortState(); }
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }

    // Pairs the stored "defaultwindow" value with the mode the window must open in. Only the
    // numbers 0, 1 and 2 pick their own mode; out-of-range values (3, -1), the fraction 1.5, the
    // string "2" and a boolean all fall back to mode 0.
    void startSize_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<int>("mode");
        QTest::newRow("0") << QJsonValue(0) << 0;
        QTest::newRow("1") << QJsonValue(1) << 1;
        QTest::newRow("2") << QJsonValue(2) << 2;
        QTest::newRow("3") << QJsonValue(3) << 0;
        QTest::newRow("-1") << QJsonValue(-1) << 0;
        QTest::newRow("1.5") << QJsonValue(1.5) << 0;
        QTest::newRow("string 2") << QJsonValue("2") << 0;
        QTest::newRow("boolean") << QJsonValue(true) << 0;
    }
    // The opened window has a fixed size: size, minimum and maximum are all equal. Every
    // expectation is indexed by mode; stored 2, for example, gives 850x525, page buttons of
    // 180x66, device buttons of 160x32 and largeFontSize.
    void startSize()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(int, mode);
        WindowBed bed;
        bed.env().writeSettings({{"defaultwindow", stored}});
        MainWindow& w = bed.open();
        const QSize windows[3] = {{710, 375}, {750, 425}, {850, 525}};
        const QSize pages[3] = {{110, 36}, {130, 46}, {180, 66}};
        // Device buttons keep a height of 32 in every mode; only their width grows.
        const QSize devices[3] = {{100, 32}, {110, 32}, {160, 32}};
        const int fonts[3] = {w.smallFontSize, w.mediumFontSize, w.largeFontSize};
        QCOMPARE(w.sizeMode, mode);
        QCOMPARE(w.size(), windows[mode]);
        QCOMPARE(w.minimumSize(), windows[mode]);
        QCOMPARE(w.maximumSize(), windows[mode]);
        QCOMPARE(bed.button("fmButton", "kodiPage")->size(), pages[mode]);
        QCOMPARE(bed.button("scpyButton", "generalPage")->size(), pages[mode]);
        QCOMPARE(bed.button("clearAdhocButton")->size(), devices[mode]);
        QCOMPARE(w.deviceTable->font().pointSize(), fonts[mode]);
        QCOMPARE(bed.button("connButton")->font().pointSize(), fonts[mode]);
        QCOMPARE(bed.button("restoreButton")->font().pointSize(), fonts[mode]);
    }

    void deviceBoxStaysBesideTheTable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("Small") << 0;
        QTest::newRow("Medium") << 1;
        QTest::newRow("Large") << 2;
    }
    // The window is shown and exposed first, so the layouts have given the widgets their real
    // geometry. In every mode, the box must start right of the table and end inside topWidget, and
    // the ad hoc field must not extend past the button grid.
    void deviceBoxStaysBesideTheTable()
    {
        QFETCH(int, mode);
        WindowBed bed;
        bed.env().writeSettings({{"defaultwindow", mode}});
        MainWindow& w = bed.open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect table = w.deviceTable->geometry();
        const QRect box = w.deviceBox->geometry();
        QVERIFY2(box.left() > table.right(), qPrintable(QString("box at %1, table ends at %2").arg(box.left()).arg(table.right())));
        QVERIFY(box.right() < w.topWidget->width());
        QCOMPARE(table.size(), QSize(452, 150)); // three columns of 150 and the frame
        QVERIFY(w.deviceBox->geometry().bottom() < w.topWidget->height());
        const QRect edit = w.adhocIpEdit->geometry();
        QVERIFY(edit.right() <= w.deviceButtonGrid->geometry().right());
    }

    // Checks the default mode. The column widths add up to 148+152+150 = 450, and the table is 452
    // wide. The button stack holds two pages and starts on page 0, and the donate button carries a
    // 300x20 icon in a height of 26.
    void bandLayout()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QCOMPARE(w.deviceTable->size(), QSize(452, 150));
        QCOMPARE(w.topWidget->maximumHeight(), 180);
        QCOMPARE(w.deviceTable->columnWidth(0), 148);
        QCOMPARE(w.deviceTable->columnWidth(1), 152); // holds "192.168.100.200" in the Large size
        QCOMPARE(w.deviceTable->columnWidth(2), 150);
        QCOMPARE(w.deviceTable->parentWidget(), w.topWidget);
        QCOMPARE(w.centralWidget(), w.mainWidget);
        QCOMPARE(w.adhocIpEdit->placeholderText(), QString("IP Address:port"));
        QCOMPARE(w.adhocIpEdit->toolTip(),
                 QString("Ad hoc IP: enter IP address then press connect. Add optional port if required."));
        bool labelFound = false;
        for (QLabel* label : w.deviceBox->findChildren<QLabel*>())
            labelFound |= label->text() == QLatin1String("Ad hoc IP:");
        QVERIFY(labelFound);
        QCOMPARE(w.buttonStack->count(), 2);
        QCOMPARE(w.buttonStack->currentIndex(), 0);
        QVERIFY(w.donateButton);
        QCOMPARE(w.donateButton->height(), 26);
        QVERIFY(!w.donateButton->icon().isNull());
        QCOMPARE(w.donateButton->iconSize(), QSize(300, 20));
    }

    // Each switchSize steps the mode 0→1→2→0→1, and the window sizes follow that order. Each step
    // also clears the ad hoc field, reloads the table and stays on page 1. connButton is 160 wide
    // at step 1 (mode 2), 100 at step 2 (mode 0), and 110 otherwise (mode 1).
    void switchSizeCycles()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Box", "10.0.0.1"));
        w.on_actionSwitch_View_triggered(); // page 1 must survive the rebuilds
        const QSize order[4] = {{750, 425}, {850, 525}, {710, 375}, {750, 425}};
        for (int step = 0; step < 4; ++step) {
            w.adhocIpEdit->setText("10.0.0.5");
            w.switchSize();
            QCOMPARE(w.size(), order[step]);
            QCOMPARE(bed.env().readSettings().value("defaultwindow").toInt(), w.sizeMode);
            // The mode must be stored as a JSON number, not as a string.
            QVERIFY(bed.env().readSettings().value("defaultwindow").isDouble());
            QCOMPARE(w.adhocIpEdit->text(), QString());
            QCOMPARE(w.deviceTable->rowCount(), 1); // reloaded
            QCOMPARE(w.buttonStack->currentIndex(), 1);
            QCOMPARE(bed.button("connButton")->size(), step == 1 ? QSize(160, 32) : step == 2 ? QSize(100, 32)
                                                                                           : QSize(110, 32));
        }
        // Other keys stay in the file.
        QCOMPARE(bed.env().readSettings().value("checkversion").toBool(), false);
    }

    // A size change rebuilds the body and reloads the table; the device
    // selected before is still the one the next action takes.
    void selectionSurvivesSizeChange_data()
    {
        QTest::addColumn<bool>("throughPreferences");
        QTest::newRow("Ctrl++") << false;
        QTest::newRow("Preferences OK") << true;
    }
    // Covers two routes to a rebuild: the Ctrl++ shortcut, emitted directly, and an accepted
    // Preferences dialog. Either way mainWidget must be a new object, the second row ("Box") must
    // stay selected, and validateDeviceSelection must return it without any critical prompt.
    void selectionSurvivesSizeChange()
    {
        QFETCH(bool, throughPreferences);
        WindowBed bed;
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Attic", "10.0.0.2"));
        QVERIFY(bed.addConnectedDevice("Box", "10.0.0.1")); // the second row, selected
        // A QPointer compares correctly even if the old body has already been deleted, because it
        // then reads null.
        const QPointer<QWidget> oldBody = w.mainWidget;
        if (throughPreferences) {
            // The queued handler accepts the Preferences dialog without touching it, so the
            // rebuild must follow from accepting it alone.
            bed.prompt().queueDialog([](QDialog*) { return int(QDialog::Accepted); });
            w.on_actionPreferences_triggered();
        } else {
            for (QShortcut* shortcut : w.findChildren<QShortcut*>()) {
                if (shortcut->key() == QKeySequence(QStringLiteral("Ctrl++")))
                    emit shortcut->activated();
            }
            QCOMPARE(w.sizeMode, 1);
        }
        QVERIFY(w.mainWidget != oldBody);
        QCOMPARE(bed.selectedDescription(), QString("Box"));
        QString description;
        QVERIFY(w.validateDeviceSelection(description));
        QCOMPARE(description, QString("Box"));
        QVERIFY(bed.prompt().ofKind("critical").isEmpty());
    }

    // With the settings file removed, switchSize logs that the read failed and still writes a
    // file. That file holds only the new mode, 1.
    void switchSizeWithoutSettingsFile()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QVERIFY(QFile::remove(bed.env().dataDir() + "morvane.json"));
        w.switchSize();
        QCOMPARE(bed.env().readSettings(), (QJsonObject{{"defaultwindow", 1}}));
        QVERIFY(bed.env().logLines().contains("Failed to read morvane.json for updating"));
    }

    // Toggling the view swaps between page 0 and page 1. Page 1 hides the Kodi menu and both hides
    // and disables actionInfoArchitecture. "startview" is stored as false on page 1 and true on
    // page 0.
    void switchView()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QCOMPARE(w.buttonStack->currentIndex(), 0);
        QVERIFY(w.kodiMenu->menuAction()->isVisible());
        w.on_actionSwitch_View_triggered();
        QCOMPARE(w.buttonStack->currentIndex(), 1);
        QCOMPARE(w.pageIndex, 1);
        QVERIFY(!w.kodiMenu->menuAction()->isVisible());
        QVERIFY(!bed.action("actionInfoArchitecture")->isVisible());
        QVERIFY(!bed.action("actionInfoArchitecture")->isEnabled());
        QCOMPARE(bed.env().readSettings().value("startview"), QJsonValue(false));
        w.on_actionSwitch_View_triggered();
        QCOMPARE(w.buttonStack->currentIndex(), 0);
        QCOMPARE(w.pageIndex, 0);
        QVERIFY(w.kodiMenu->menuAction()->isVisible());
        QVERIFY(bed.action("actionInfoArchitecture")->isVisible());
        QVERIFY(bed.action("actionInfoArchitecture")->isEnabled());
        QCOMPARE(bed.env().readSettings().value("startview"), QJsonValue(true));
    }

    // The sizes passed here are the mode-0 sizes, the same ones startSize expects.
    void buttonsReachTheirSlots()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        checkButtons(bed, "deviceButtonGrid", deviceBox, 6, QSize(100, 32));
        checkButtons(bed, "kodiPage", kodiPage, 16, QSize(110, 36));
        checkButtons(bed, "generalPage", generalPage, 12, QSize(110, 36));
        // Each connection exists once: a second disconnect finds none.
        QVERIFY(!wired(bed.button("connButton"), &QAbstractButton::clicked, &w, &MainWindow::connButton_clicked));
    }

    // Collects every item of every menu in order, with its menu's title, so each index can be
    // compared with the same index of menuItems.
    void menuItemsReachTheirSlots()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QList<QAction*> items;
        QStringList menuOfItem;
        for (QAction* menuAction : w.menuBar()->actions()) {
            for (QAction* item : menuAction->menu()->actions()) {
                items << item;
                menuOfItem << menuAction->text();
            }
        }
        // 27 with the current table.
        const int count = int(sizeof(menuItems) / sizeof(menuItems[0]));
        QCOMPARE(items.size(), count);
        QStringList menus;
        for (QAction* menuAction : w.menuBar()->actions())
            menus << menuAction->text();
        QCOMPARE(menus, (QStringList{"File", "Kodi", "Utility", "About", "Help"}));
        int actionCount = 0;
        for (int i = 0; i < count; ++i) {
            QAction* item = items.at(i);
            QCOMPARE(menuOfItem.at(i), QString::fromLatin1(menuItems[i].menu));
            // An empty text string (its first character is the terminator) marks a separator; for
            // those, only isSeparator is checked.
            if (!*menuItems[i].text) {
                QVERIFY(item->isSeparator());
                continue;
            }
            ++actionCount;
            QCOMPARE(item->text(), QString::fromLatin1(menuItems[i].text));
            QCOMPARE(bed.action(QString::fromLatin1(menuItems[i].name)), item);
            QVERIFY(item->shortcut().isEmpty());
            QVERIFY(item->icon().isNull());
            // Each action must be owned by the window itself, not by its menu.
            QCOMPARE(item->parent(), &w);
            if (menuItems[i].slot)
                QVERIFY2(QObject::disconnect(item, &QAction::triggered, &w, menuItems[i].slot), menuItems[i].text);
        }
        // 26 actions: the 27 entries minus the one separator.
        QCOMPARE(actionCount, 26);
        QCOMPARE(bed.action("actionInfoArchitecture")->text(), QString("System information"));
    }

    // The three items reached through small function objects, by their
    // first visible effect.
    void reinstallBusyboxItemAsksItsQuestion()
    {
        // The first trigger, with the device not connected, must only say "No devices connected".
        // Once the device is marked Connected and selected, the item asks exactly one question.
        // The prompt recorder answers No, so the check stops at that question.
        WindowBed bed;
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Box", "10.0.0.1"));
        // Reloads the table so that the added device has a row to select.
        w.loadDeviceTableX(w.deviceTable);
        bed.action("actionReinstall_Busybox")->trigger();
        QCOMPARE(bed.prompt().texts(), QStringList{"No devices connected"});
        bed.setStatus("Box", "Connected");
        bed.select("Box");
        // Clears the first prompt so that only what the second trigger shows is counted.
        bed.prompt().clear();
        bed.action("actionReinstall_Busybox")->trigger(); // answered No
        QCOMPARE(bed.prompt().shown.size(), 1);
        QCOMPARE(bed.prompt().shown.first().kind, QString("question"));
        QCOMPARE(bed.prompt().shown.first().text, QString("Your message here"));
    }

    // New must open an empty editor, and Edit one filled with the selected record. Both dialogs
    // are rejected.
    void newAndEditOpenTheRecordEditor()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Living room", "10.0.0.1"));
        w.loadDeviceTableX(w.deviceTable);
        bed.select("Living room");
        const auto holdsDescription = [](QDialog* dialog) {
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
                if (edit->text() == QLatin1String("Living room"))
                    return true;
            }
            return false;
        };
        // The flags start at the value that fails, so the test passes only if each queued handler
        // really ran.
        bool newShowsRecord = true;
        bool editShowsRecord = false;
        bed.prompt().queueDialog([&](QDialog* d) { newShowsRecord = holdsDescription(d); return int(QDialog::Rejected); });
        bed.button("newButton")->click();
        bed.select("Living room"); // the cancelled editor reloaded the table
        bed.prompt().queueDialog([&](QDialog* d) { editShowsRecord = holdsDescription(d); return int(QDialog::Rejected); });
        bed.button("editButton")->click();
        // Exactly two dialogs are recorded, one for New and one for Edit.
        QCOMPARE(bed.prompt().ofKind("dialog").size(), 2);
        QVERIFY(!newShowsRecord);
        QVERIFY(editShowsRecord);
    }

    void deviceShortcutsReachTheirSlots()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        // Emits activated on every shortcut with that key sequence.
        const auto activate = [&w](const char* keys) {
            for (QShortcut* shortcut : w.findChildren<QShortcut*>()) {
                if (shortcut->key() == QKeySequence(QString::fromLatin1(keys)))
                    emit shortcut->activated();
            }
        };
        activate("Ctrl+D");
        activate("Ctrl+E");
        activate("Ctrl+I");
        QCOMPARE(bed.prompt().texts(), (QStringList{"No device selected in table", "No valid device selected",
                                               "No device selected in table"}));
        w.adhocIpEdit->setText("10.0.0.1");
        activate("Ctrl+J");
        QCOMPARE(w.adhocIpEdit->text(), QString());
        // Ctrl++ moves the mode from 0 to 1.
        activate("Ctrl++");
        QCOMPARE(w.sizeMode, 1);
    }

    // A size change while Connect waits for adb: the old body goes later,
    // the connect ends on the new body's table.
    void rebuildWhileConnectWaits()
    {
        // The scripted adb lists the device, and the connect reply is held back until the
        // "connect" gate opens.
        WindowBed bed;
        bed.scenario().addDeviceList({"10.0.0.1:5555\tdevice"});
        bed.scenario().addRegex("^connect ", "connected to 10.0.0.1:5555\n").gate(bed.env().gatePath("connect"));
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Box", "10.0.0.1"));
        bed.select("Box");
        QPointer<QWidget> oldBody = w.mainWidget;
        // QPointer lets the test see whether the old button has been deleted.
        QPointer<QPushButton> oldConnect = bed.button("connButton");
        bool oldBodyAliveDuringConnect = false;
        // While adb connects: the size changes, then, with the old Connect
        // button's slot still waiting, the old body must still be there.
        QTimer watch;
        // click() does not return while connect waits, yet this 10 ms timer still fires meanwhile.
        // Once a connect call is recorded, it switches size and processes events. It then records
        // whether the old body and button still exist, and opens the gate so the connect can
        // finish.
        connect(&watch, &QTimer::timeout, &w, [&] {
            if (bed.callsStartingWith("connect").isEmpty())
                return;
            watch.stop();
            w.switchSize();
            QCoreApplication::processEvents();
            oldBodyAliveDuringConnect = !oldBody.isNull() && !oldConnect.isNull();
            bed.env().openGate("connect");
        });
        watch.start(10);

        oldConnect->click();

        // After the click, the old body must be hidden and then deleted later, which QTRY_VERIFY
        // waits for, and the old button goes with it.
        QVERIFY(oldBodyAliveDuringConnect);
        QVERIFY(oldBody->isHidden());
        QTRY_VERIFY(oldBody.isNull());
        QVERIFY(oldConnect.isNull());
        QCOMPARE(w.sizeMode, 1);
        QCOMPARE(w.deviceTable->parentWidget(), w.topWidget);
        // "Connected" on the new table shows that the connect result landed on the rebuilt body;
        // 110x32 is the mode-1 device button size.
        QCOMPARE(bed.status("Box"), QString("Connected"));
        QCOMPARE(bed.button("connButton")->size(), QSize(110, 32));
    }

    // A folder created at the database's path makes the open fail. The window then stays
    // incomplete, shows one "Cannot open database" prompt and has no menu items.
    void databaseFailedShortcutsDoNothing()
    {
        WindowBed bed;
        // A folder where the database file should be: the open fails.
        QVERIFY(QDir().mkpath(bed.env().dataDir() + "morvane.db"));
        MainWindow& w = bed.open();
        QVERIFY(!w.isComplete());
        QCOMPARE(bed.prompt().shown.size(), 1);
        QCOMPARE(bed.prompt().shown.first().title, QString("Cannot open database"));
        QVERIFY(!w.menuWidget() || w.menuBar()->actions().isEmpty());
        const auto shortcuts = w.findChildren<QShortcut*>();
        // All 21 shortcuts still exist, yet emitting every one of them must add no prompt.
        QCOMPARE(shortcuts.size(), 21);
        for (QShortcut* shortcut : shortcuts)
            emit shortcut->activated();
        QCOMPARE(bed.prompt().shown.size(), 1);
        // Called directly, the device slots leave the missing widgets alone too.
        w.connButton_clicked();
        w.disButton_clicked();
        w.delRecordButton_clicked();
        w.on_clearAdhocButton_clicked();
        w.killServer_clicked();
        w.adhocip();
        w.switchSize();
        w.on_actionSwitch_View_triggered();
        QString description;
        // Without a database, no device counts as selected, and the prompt count stays at 1 after
        // all the direct calls.
        QVERIFY(!w.validateDeviceSelection(description));
        QCOMPARE(bed.prompt().shown.size(), 1);
    }
};

QTEST_MAIN(WindowBodyTest)
#include "tst_windowbody.moc"
