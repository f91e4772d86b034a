#include "devicetestrows.h"
#include "app/resources.h"
#include "recordingprompt.h"
#include "testenv.h"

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

struct Wire {
    const char* text;
    const char* tooltip;
    Slot slot; // null: reached through a small function object, tested by its effect
};

const Wire deviceBox[6] = {
    {"Connect", "Connect selected device (Ctrl+D)", &MainWindow::connButton_clicked},
    {"Disconnect", "Disconnect selected device (Ctrl+E)", &MainWindow::disButton_clicked},
    {"New", "Add new device (Ctrl+G)", nullptr},
    {"Edit", "Edit selected device (Ctrl+W)", nullptr},
    {"Delete", "Delete selected device (Ctrl+I)", &MainWindow::delRecordButton_clicked},
    {"Clear", "Clear ad hoc IP field (Ctrl+J)", &MainWindow::on_clearAdhocButton_clicked},
};

const Wire kodiPage[16] = {
    {"File Manager", "Open the file manager (Ctrl+F)", &MainWindow::fmButton_clicked},
    {"ADB Shell", "Open an ADB shell (Ctrl+A)", &MainWindow::adbshellButton_clicked},
    {"Backup", "Backup device data (Ctrl+B)", &MainWindow::backupButton_clicked},
    {"Restore", "Restore device data (Ctrl+R)", &MainWindow::restoreButton_clicked},
    {"Install APK", "Install an APK file (Ctrl+V)", &MainWindow::sideload_Button_clicked},
    {"Uninstall APK", "Uninstall an APK (Ctrl+U)", &MainWindow::uninstall_Button_clicked},
    {"Move Kodi", "Move Kodi data to another location", &MainWindow::mvdataButton_clicked},
    {"Edit Timers", "Edit device timers", &MainWindow::pushTimers_clicked},
    {"Screencap", "Capture the device screen (Ctrl+C)", &MainWindow::screenCap},
    {"Reset ADB", "Reset the ADB server", &MainWindow::killServer_clicked},
    {"Scrcpy", "Mirror and control device screen (Ctrl+S)", &MainWindow::scpyButton_clicked},
    {"Edit Cache", "Manage device cache", &MainWindow::cacheButton_clicked},
    {"Console", "Open the console (Ctrl+N)", &MainWindow::doConsole_clicked},
    {"Keypad", "Access virtual keypad (Ctrl+K)", &MainWindow::keypadButton_clicked},
    {"Start App", "Launch an application (Ctrl+O)", &MainWindow::startapp_clicked},
    {"Stop App", "Stop a running application (Ctrl+P)", &MainWindow::stopapp_clicked},
};

const Wire generalPage[12] = {
    {"File Manager", "Open the file manager (Ctrl+F)", &MainWindow::fmButton_clicked},
    {"Install APK", "Install an APK file (Ctrl+V)", &MainWindow::sideload_Button_clicked},
    {"Uninstall APK", "Uninstall an APK (Ctrl+U)", &MainWindow::uninstall_Button_clicked},
    {"System Info", "Display system information", &MainWindow::infoArchitecture},
    {"Screencap", "Capture the device screen (Ctrl+C)", &MainWindow::screenCap},
    {"Reset ADB", "Reset the ADB server", &MainWindow::killServer_clicked},
    {"Start App", "Launch an application (Ctrl+O)", &MainWindow::startapp_clicked},
    {"Stop App", "Stop a running application (Ctrl+P)", &MainWindow::stopapp_clicked},
    {"ADB Shell", "Open an ADB shell (Ctrl+A)", &MainWindow::adbshellButton_clicked},
    {"Console", "Open the console (Ctrl+N)", &MainWindow::doConsole_clicked},
    {"Send Text", "Send text to the device (Ctrl+T)", &MainWindow::on_actionSend_text_triggered},
    {"ScrCpy", "Mirror and control device screen (Ctrl+S)", &MainWindow::scpyButton_clicked},
};

struct MenuWire {
    const char* menu;
    const char* text; // empty: a separator
    Slot slot;
};

const MenuWire menuItems[] = {
    {"File", "Preferences", &MainWindow::on_actionPreferences_triggered},
    {"File", "View morvane Log", &MainWindow::on_actionView_Morvane_Log_triggered},
    {"File", "", nullptr},
    {"File", "Quit", &MainWindow::on_actionQuit_triggered},
    {"Kodi", "View Kodi Log", &MainWindow::on_actionView_Kodi_Log_triggered},
    {"Kodi", "Edit XML", &MainWindow::on_actionEdit_XML_triggered},
    {"Kodi", "Splash Screen", &MainWindow::on_actionSplash_Screen_triggered},
    {"Kodi", "Delete thumbnails", &MainWindow::on_actiondelthumb_triggered},
    {"Kodi", "Push remote", &MainWindow::on_actionPush_remote_triggered},
    {"Kodi", "Download Kodi", &MainWindow::on_actionDownload_Kodi_triggered},
    {"Kodi", "Check Kodi version", &MainWindow::on_actionKodi_version},
    {"Kodi", "Kodi data size", &MainWindow::on_actionKodi_data_usage_triggered},
    {"Kodi", "Create kodi_data", &MainWindow::on_actionCreate_kodi_data_triggered},
    {"Utility", "Switch View", &MainWindow::on_actionSwitch_View_triggered},
    {"Utility", "Reinstall Busybox", nullptr},
    {"Utility", "System information", &MainWindow::on_infoArchitecture_triggered},
    {"Utility", "Oculus Headset", &MainWindow::on_actionOculus_VR_triggered},
    {"Utility", "Projectivy Launcher", &MainWindow::projectivyAccess},
    {"Utility", "Initialize morvane", &MainWindow::on_Erase_Morvane_database_triggered},
    {"Utility", "Send text to device", &MainWindow::on_actionSend_text_triggered},
    {"Utility", "Get package name", &MainWindow::on_actionGet_UID_from_APK_file_triggered},
    {"Utility", "Reload devices", &MainWindow::on_actionReload_devices_triggered},
    {"Utility", "View changelog", &MainWindow::on_View_Changelog_triggered},
    {"Utility", "Wireless ADBD", &MainWindow::on_actionWireless_ADBD_triggered},
    {"Utility", "Reboot device", &MainWindow::on_actionReboot_triggered},
    {"About", "About", &MainWindow::on_actionAbout_triggered},
    {"Help", "Help", &MainWindow::on_actionHelp_triggered},
};

// QObject::disconnect answers whether exactly this connection existed, so
// it proves that the signal reaches that slot of the window.
bool wired(QObject* sender, void (QAbstractButton::*signal)(bool), MainWindow* w, Slot slot)
{
    return QObject::disconnect(static_cast<QAbstractButton*>(sender), signal, w, slot);
}

} // namespace

// The window body: sizes, views, the wiring of every button and menu item,
// rebuilds while a command waits, and a window without its database.
class WindowBodyTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;

    static void openStub(TestEnv& env)
    {
        env.installAdbStub();
        env.scenario().addExact({"devices"}, "List of devices attached\n\n");
        env.writeScenario();
    }

    static void checkButtons(MainWindow& w, QPushButton* const* buttons, const Wire* wires, int count,
                             const QSize& size)
    {
        for (int i = 0; i < count; ++i) {
            QPushButton* button = buttons[i];
            QVERIFY(button);
            QCOMPARE(button->text(), QString::fromLatin1(wires[i].text));
            QCOMPARE(button->toolTip(), QString::fromLatin1(wires[i].tooltip));
            QCOMPARE(button->size(), size);
            if (wires[i].slot)
                QVERIFY2(wired(button, &QAbstractButton::clicked, &w, wires[i].slot), wires[i].text);
        }
    }

private slots:
    void initTestCase()
    {
        initMorvaneResources();
        processEnv_.reset(new TestEnv);
    }
    void cleanupTestCase() { processEnv_.reset(); }
    void init() { clearSortState(); }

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
    void startSize()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(int, mode);
        TestEnv env;
        openStub(env);
        env.writeSettings({{"defaultwindow", stored}});
        RecordingPrompt prompt;
        MainWindow w;
        const QSize windows[3] = {{710, 375}, {750, 425}, {850, 525}};
        const QSize pages[3] = {{110, 36}, {130, 46}, {180, 66}};
        const QSize devices[3] = {{100, 32}, {110, 32}, {160, 32}};
        const int fonts[3] = {w.smallFontSize, w.mediumFontSize, w.largeFontSize};
        QCOMPARE(w.sizeMode, mode);
        QCOMPARE(w.size(), windows[mode]);
        QCOMPARE(w.minimumSize(), windows[mode]);
        QCOMPARE(w.maximumSize(), windows[mode]);
        QCOMPARE(w.kodiPageButtons[0]->size(), pages[mode]);
        QCOMPARE(w.generalPageButtons[11]->size(), pages[mode]);
        QCOMPARE(w.deviceBoxButtons[5]->size(), devices[mode]);
        QCOMPARE(w.deviceTable->font().pointSize(), fonts[mode]);
        QCOMPARE(w.deviceBoxButtons[0]->font().pointSize(), fonts[mode]);
        QCOMPARE(w.kodiPageButtons[3]->font().pointSize(), fonts[mode]);
    }

    void deviceBoxStaysBesideTheTable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("Small") << 0;
        QTest::newRow("Medium") << 1;
        QTest::newRow("Large") << 2;
    }
    void deviceBoxStaysBesideTheTable()
    {
        QFETCH(int, mode);
        TestEnv env;
        openStub(env);
        env.writeSettings({{"defaultwindow", mode}});
        RecordingPrompt prompt;
        MainWindow w;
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

    void bandLayout()
    {
        TestEnv env;
        openStub(env);
        RecordingPrompt prompt;
        MainWindow w;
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

    void switchSizeCycles()
    {
        TestEnv env;
        openStub(env);
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Box", "10.0.0.1"));
        w.on_actionSwitch_View_triggered(); // page 1 must survive the rebuilds
        const QSize order[4] = {{750, 425}, {850, 525}, {710, 375}, {750, 425}};
        for (int step = 0; step < 4; ++step) {
            w.adhocIpEdit->setText("10.0.0.5");
            w.switchSize();
            QCOMPARE(w.size(), order[step]);
            QCOMPARE(env.readSettings().value("defaultwindow").toInt(), w.sizeMode);
            QVERIFY(env.readSettings().value("defaultwindow").isDouble());
            QCOMPARE(w.adhocIpEdit->text(), QString());
            QCOMPARE(w.deviceTable->rowCount(), 1); // reloaded
            QCOMPARE(w.buttonStack->currentIndex(), 1);
            QCOMPARE(w.deviceBoxButtons[0]->size(), step == 1 ? QSize(160, 32) : step == 2 ? QSize(100, 32)
                                                                                           : QSize(110, 32));
        }
        // Other keys stay in the file.
        QCOMPARE(env.readSettings().value("checkversion").toBool(), false);
    }

    void switchSizeWithoutSettingsFile()
    {
        TestEnv env;
        openStub(env);
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(QFile::remove(env.dataDir() + "morvane.json"));
        w.switchSize();
        QCOMPARE(env.readSettings(), (QJsonObject{{"defaultwindow", 1}}));
        QVERIFY(env.logLines().contains("Failed to read morvane.json for updating"));
    }

    void switchView()
    {
        TestEnv env;
        openStub(env);
        RecordingPrompt prompt;
        MainWindow w;
        QCOMPARE(w.buttonStack->currentIndex(), 0);
        QVERIFY(w.kodiMenu->menuAction()->isVisible());
        w.on_actionSwitch_View_triggered();
        QCOMPARE(w.buttonStack->currentIndex(), 1);
        QCOMPARE(w.pageIndex, 1);
        QVERIFY(!w.kodiMenu->menuAction()->isVisible());
        QVERIFY(!w.actionInfoArchitecture->isVisible());
        QVERIFY(!w.actionInfoArchitecture->isEnabled());
        QCOMPARE(env.readSettings().value("startview"), QJsonValue(false));
        w.on_actionSwitch_View_triggered();
        QCOMPARE(w.buttonStack->currentIndex(), 0);
        QCOMPARE(w.pageIndex, 0);
        QVERIFY(w.kodiMenu->menuAction()->isVisible());
        QVERIFY(w.actionInfoArchitecture->isVisible());
        QVERIFY(w.actionInfoArchitecture->isEnabled());
        QCOMPARE(env.readSettings().value("startview"), QJsonValue(true));
    }

    void buttonsReachTheirSlots()
    {
        TestEnv env;
        openStub(env);
        RecordingPrompt prompt;
        MainWindow w;
        checkButtons(w, w.deviceBoxButtons, deviceBox, 6, QSize(100, 32));
        checkButtons(w, w.kodiPageButtons, kodiPage, 16, QSize(110, 36));
        checkButtons(w, w.generalPageButtons, generalPage, 12, QSize(110, 36));
        // Each connection exists once: a second disconnect finds none.
        QVERIFY(!wired(w.deviceBoxButtons[0], &QAbstractButton::clicked, &w, &MainWindow::connButton_clicked));
        // Layout: device box 2 columns, pages 4 columns.
        for (int i = 0; i < 6; ++i) {
            int row, column, rs, cs;
            w.deviceButtonLayout->getItemPosition(w.deviceButtonLayout->indexOf(w.deviceBoxButtons[i]), &row,
                                                  &column, &rs, &cs);
            QCOMPARE(row, i / 2);
            QCOMPARE(column, i % 2);
        }
        for (int i = 0; i < 16; ++i) {
            int row, column, rs, cs;
            w.kodiPageLayout->getItemPosition(w.kodiPageLayout->indexOf(w.kodiPageButtons[i]), &row, &column,
                                              &rs, &cs);
            QCOMPARE(row * 4 + column, i);
        }
    }

    void menuItemsReachTheirSlots()
    {
        TestEnv env;
        openStub(env);
        RecordingPrompt prompt;
        MainWindow w;
        QList<QAction*> items;
        QStringList menuOfItem;
        for (QAction* menuAction : w.menuBar()->actions()) {
            for (QAction* item : menuAction->menu()->actions()) {
                items << item;
                menuOfItem << menuAction->text();
            }
        }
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
            if (!*menuItems[i].text) {
                QVERIFY(item->isSeparator());
                continue;
            }
            ++actionCount;
            QCOMPARE(item->text(), QString::fromLatin1(menuItems[i].text));
            QVERIFY(item->shortcut().isEmpty());
            QVERIFY(item->icon().isNull());
            QCOMPARE(item->parent(), &w);
            if (menuItems[i].slot)
                QVERIFY2(QObject::disconnect(item, &QAction::triggered, &w, menuItems[i].slot), menuItems[i].text);
        }
        QCOMPARE(actionCount, 26);
        QCOMPARE(w.actionInfoArchitecture->text(), QString("System information"));
    }

    // The three items reached through small function objects, by their
    // first visible effect.
    void reinstallBusyboxItemAsksItsQuestion()
    {
        TestEnv env;
        openStub(env);
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Box", "10.0.0.1"));
        w.loadDeviceTableX(w.deviceTable);
        w.actionReinstall_Busybox->trigger();
        QCOMPARE(prompt.texts(), QStringList{"No devices connected"});
        setStatus(w.deviceTable, "Box", "Connected");
        select(w.deviceTable, "Box");
        prompt.clear();
        w.actionReinstall_Busybox->trigger(); // answered No
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.first().kind, QString("question"));
        QCOMPARE(prompt.shown.first().text, QString("Your message here"));
    }

    void newAndEditOpenTheRecordEditor()
    {
        TestEnv env;
        openStub(env);
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Living room", "10.0.0.1"));
        w.loadDeviceTableX(w.deviceTable);
        select(w.deviceTable, "Living room");
        const auto holdsDescription = [](QDialog* dialog) {
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
                if (edit->text() == QLatin1String("Living room"))
                    return true;
            }
            return false;
        };
        bool newShowsRecord = true;
        bool editShowsRecord = false;
        prompt.queueDialog([&](QDialog* d) { newShowsRecord = holdsDescription(d); return int(QDialog::Rejected); });
        w.deviceBoxButtons[2]->click();
        select(w.deviceTable, "Living room"); // the cancelled editor reloaded the table
        prompt.queueDialog([&](QDialog* d) { editShowsRecord = holdsDescription(d); return int(QDialog::Rejected); });
        w.deviceBoxButtons[3]->click();
        QCOMPARE(prompt.ofKind("dialog").size(), 2);
        QVERIFY(!newShowsRecord);
        QVERIFY(editShowsRecord);
    }

    void deviceShortcutsReachTheirSlots()
    {
        TestEnv env;
        openStub(env);
        RecordingPrompt prompt;
        MainWindow w;
        const auto activate = [&w](const char* keys) {
            for (QShortcut* shortcut : w.findChildren<QShortcut*>()) {
                if (shortcut->key() == QKeySequence(QString::fromLatin1(keys)))
                    emit shortcut->activated();
            }
        };
        activate("Ctrl+D");
        activate("Ctrl+E");
        activate("Ctrl+I");
        QCOMPARE(prompt.texts(), (QStringList{"No device selected in table", "No valid device selected",
                                               "No device selected in table"}));
        w.adhocIpEdit->setText("10.0.0.1");
        activate("Ctrl+J");
        QCOMPARE(w.adhocIpEdit->text(), QString());
        activate("Ctrl++");
        QCOMPARE(w.sizeMode, 1);
    }

    // A size change while Connect waits for adb: the old body goes later,
    // the connect ends on the new body's table.
    void rebuildWhileConnectWaits()
    {
        TestEnv env;
        env.installAdbStub();
        env.scenario().addExact({"devices"}, "List of devices attached\n\n");
        env.scenario().addRegex("^connect ", "connected to %ARGS%\n", 0, 1200);
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Box", "10.0.0.1"));
        w.loadDeviceTableX(w.deviceTable);
        select(w.deviceTable, "Box");
        QPointer<QWidget> oldBody = w.mainWidget;
        QPointer<QPushButton> oldConnect = w.deviceBoxButtons[0];
        bool oldBodyAliveDuringConnect = false;
        QTimer::singleShot(300, &w, [&] { w.switchSize(); });
        // Well after the switch, with the old Connect button's slot still waiting.
        QTimer::singleShot(900, &w, [&] { oldBodyAliveDuringConnect = !oldBody.isNull() && !oldConnect.isNull(); });

        oldConnect->click();

        QVERIFY(oldBodyAliveDuringConnect);
        QVERIFY(oldBody->isHidden());
        QTRY_VERIFY(oldBody.isNull());
        QVERIFY(oldConnect.isNull());
        QCOMPARE(w.sizeMode, 1);
        QCOMPARE(w.deviceTable->parentWidget(), w.topWidget);
        QCOMPARE(statusOf(w.deviceTable, "Box"), QString("Connected"));
        QCOMPARE(w.deviceBoxButtons[0]->size(), QSize(110, 32));
    }

    void databaseFailedShortcutsDoNothing()
    {
        TestEnv env;
        openStub(env);
        // A folder where the database file should be: the open fails.
        QVERIFY(QDir().mkpath(env.dataDir() + "morvane.db"));
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(!w.isComplete());
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.first().title, QString("Cannot open database"));
        QVERIFY(!w.menuWidget() || w.menuBar()->actions().isEmpty());
        const auto shortcuts = w.findChildren<QShortcut*>();
        QCOMPARE(shortcuts.size(), 21);
        for (QShortcut* shortcut : shortcuts)
            emit shortcut->activated();
        QCOMPARE(prompt.shown.size(), 1);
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
        QVERIFY(!w.validateDeviceSelection(description));
        QCOMPARE(prompt.shown.size(), 1);
    }
};

QTEST_MAIN(WindowBodyTest)
#include "tst_windowbody.moc"
