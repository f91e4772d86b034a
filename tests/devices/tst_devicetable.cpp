#include "devicetestrows.h"
#include "recordingprompt.h"
#include "testenv.h"

#include "devices/nohscrolltablewidget.h"
#include "mainwindow/mainwindow.h"

#include <QHeaderView>
#include <QTimer>
#include <QtTest>

using namespace DeviceRows;

// The device table: its rows and statuses, its ordering and remembered sort,
// the selection checks, and status changes while the table sorts itself.
class DeviceTableTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;

    static QStringList column(QTableWidget* table, int col)
    {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << table->item(row, col)->text();
        return texts;
    }

private slots:
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanupTestCase() { processEnv_.reset(); }
    void init() { clearSortState(); }

    void emptyDatabase()
    {
        TestEnv env;
        env.installAdbStub();
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QTableWidget* table = w.deviceTable;
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("Device"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("IP"));
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QString("Status"));
        QString description;
        QVERIFY(!w.validateDeviceSelection(description));
        QCOMPARE(prompt.texts(), QStringList{"No devices connected"});
    }

    void usbStatusFromDevicesOutput()
    {
        TestEnv env;
        env.installAdbStub();
        env.scenario().addExact({"devices"},
                                "List of devices attached\nR58M123ABC\tdevice\n192.168.1.5:5555\tdevice\n\n");
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Phone", "R58M123ABC", QString(), true));
        QVERIFY(addDevice("Tablet", "ZX1G22", QString(), true));
        QVERIFY(addDevice("Part", "58M1", QString(), true));
        QVERIFY(addDevice("Box", "192.168.1.5"));
        QVERIFY(addDevice("Nowhere", ""));
        w.loadDeviceTableX(w.deviceTable);
        QTableWidget* t = w.deviceTable;
        QCOMPARE(statusOf(t, "Phone"), QString("Connected"));
        QCOMPARE(statusOf(t, "Tablet"), QString("Disconnected"));
        QCOMPARE(statusOf(t, "Part"), QString("Connected")); // a plain substring search
        QCOMPARE(statusOf(t, "Box"), QString("Disconnected")); // network rows start disconnected
        QCOMPARE(t->item(rowOf(t, "Phone"), 1)->text(), QString("USB"));
        QCOMPARE(t->item(rowOf(t, "Nowhere"), 1)->text(), QString("N/A"));
        QCOMPARE(t->item(rowOf(t, "Box"), 1)->text(), QString("192.168.1.5"));
        // One "devices" call for each USB row (the reload at start had no rows).
        int devicesCalls = 0;
        for (const QStringList& call : env.recordedCalls())
            devicesCalls += call == QStringList{"devices"};
        QCOMPARE(devicesCalls, 3);
    }

    void reloadKeepsConnectedNetworkRows()
    {
        TestEnv env;
        env.installAdbStub();
        env.scenario().addExact({"devices"}, "List of devices attached\n\n");
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("A", "10.0.0.1"));
        QVERIFY(addDevice("B", "10.0.0.2"));
        QVERIFY(addDevice("C", "10.0.0.3"));
        w.loadDeviceTableX(w.deviceTable);
        setStatus(w.deviceTable, "A", "Connected");
        setStatus(w.deviceTable, "B", "Unauthorized");
        setStatus(w.deviceTable, "C", "NA");
        w.on_actionReload_devices_triggered();
        QCOMPARE(statusOf(w.deviceTable, "A"), QString("Connected"));
        QCOMPARE(statusOf(w.deviceTable, "B"), QString("Disconnected"));
        QCOMPARE(statusOf(w.deviceTable, "C"), QString("Disconnected"));
    }

    void ipColumnOrdering()
    {
        TestEnv env;
        env.installAdbStub();
        env.scenario().addExact({"devices"}, "List of devices attached\n\n");
        env.writeScenario();
        RecordingPrompt prompt;
        setSortState(1, 0);
        MainWindow w;
        QVERIFY(addDevice("a", "192.168.1.10"));
        QVERIFY(addDevice("b", "9.1.1.1"));
        QVERIFY(addDevice("c", ""));
        QVERIFY(addDevice("d", "R58", QString(), true));
        QVERIFY(addDevice("e", "tv.local"));
        QVERIFY(addDevice("f", "192.168.1.9"));
        QVERIFY(addDevice("g", "10.0.0.1"));
        w.loadDeviceTableX(w.deviceTable);
        QCOMPARE(column(w.deviceTable, 1),
                 (QStringList{"USB", "tv.local", "9.1.1.1", "10.0.0.1", "192.168.1.9", "192.168.1.10", "N/A"}));
        setSortState(1, 1);
        w.loadDeviceTableX(w.deviceTable);
        QCOMPARE(column(w.deviceTable, 1).first(), QString("N/A"));
        QCOMPARE(column(w.deviceTable, 1).last(), QString("USB"));
    }

    void sortIsRememberedAcrossStarts()
    {
        TestEnv env;
        env.installAdbStub();
        env.scenario().addExact({"devices"}, "List of devices attached\n\n");
        env.writeScenario();
        RecordingPrompt prompt;
        {
            MainWindow w;
            QVERIFY(addDevice("a", "10.0.0.1"));
            QVERIFY(addDevice("b", "10.0.0.2"));
            w.loadDeviceTableX(w.deviceTable);
            setStatus(w.deviceTable, "b", "Connected");
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QHeaderView* header = w.deviceTable->horizontalHeader();
            const QPoint status(header->sectionViewportPosition(2) + 20, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, status);
            if (header->sortIndicatorOrder() != Qt::DescendingOrder)
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, status);
            QCOMPARE(header->sortIndicatorSection(), 2);
            QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
            QSettings store(QStringLiteral("YourCompany"), QStringLiteral("YourApp"));
            QCOMPARE(store.value("DeviceTableSortColumn").toInt(), 2);
            QCOMPARE(store.value("DeviceTableSortOrder").toInt(), 1);
        }
        MainWindow again;
        QHeaderView* header = again.deviceTable->horizontalHeader();
        QCOMPARE(header->sortIndicatorSection(), 2);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void selectionMessages()
    {
        TestEnv env;
        env.installAdbStub();
        env.scenario().addExact({"devices"}, "List of devices attached\n\n");
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("a", "10.0.0.1"));
        QVERIFY(addDevice("b", "10.0.0.2"));
        w.loadDeviceTableX(w.deviceTable);
        setStatus(w.deviceTable, "a", "Connected");
        QString description;
        QVERIFY(!w.validateDeviceSelection(description));
        select(w.deviceTable, "b");
        QVERIFY(!w.validateDeviceSelection(description));
        QCOMPARE(description, QString("b"));
        select(w.deviceTable, "a");
        description.clear();
        QVERIFY(w.validateDeviceSelection(description));
        QCOMPARE(description, QString("a"));
        QCOMPARE(prompt.texts(), (QStringList{"No device selected in table", "Selected device is not connected"}));
        for (const auto& shown : prompt.shown) {
            QCOMPARE(shown.kind, QString("critical"));
            QCOMPARE(shown.title, QString());
        }
    }

    // The table re-sorts when a Status cell changes: the connect must mark,
    // select and describe the device it connected, not the row that moved
    // into its place.
    void connectUnderStatusSort()
    {
        TestEnv env;
        env.installAdbStub();
        env.scenario().addExact({"devices"}, "List of devices attached\n\n");
        env.scenario().addRegex("^connect ", "connected to %ARGS%\n", 0, 600);
        env.writeScenario();
        RecordingPrompt prompt;
        setSortState(2, 1); // Status, descending: "Connected" rows go to the end
        MainWindow w;
        for (const char* name : {"a", "b", "c", "d"})
            QVERIFY(addDevice(name, QStringLiteral("10.0.0.%1").arg(name[0] - 'a' + 1)));
        w.loadDeviceTableX(w.deviceTable);
        select(w.deviceTable, "b");
        const int before = w.deviceTable->currentRow();
        // A reload in the middle of the connect rebuilds every row.
        QTimer::singleShot(200, &w, [&w] { w.on_actionReload_devices_triggered(); });

        w.connButton_clicked();

        QCOMPARE(statusOf(w.deviceTable, "b"), QString("Connected"));
        for (const char* name : {"a", "c", "d"})
            QCOMPARE(statusOf(w.deviceTable, name), QString("Disconnected"));
        QVERIFY(rowOf(w.deviceTable, "b") != before); // it did move
        QCOMPARE(w.deviceTable->currentRow(), rowOf(w.deviceTable, "b"));
        QCOMPARE(w.deviceTable->selectedItems().first()->text(), QString("b"));
        QVERIFY(env.logLines().contains("Device: b"));
    }

    // The connect ends while a reload waits for adb about a USB row: the
    // reload still shows the new state.
    void connectEndsWhileReloadAsksAboutUsb()
    {
        TestEnv env;
        env.installAdbStub();
        env.scenario().addExact({"devices"}, "List of devices attached\nSTICK01\tdevice\n\n", 0, 800);
        env.scenario().addRegex("^connect ", "connected to %ARGS%\n", 0, 300);
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Box", "10.0.0.1"));
        QVERIFY(addDevice("Stick", "STICK01", QString(), true));
        w.loadDeviceTableX(w.deviceTable);
        select(w.deviceTable, "Box");
        QTimer::singleShot(100, &w, [&w] { w.connButton_clicked(); });

        w.on_actionReload_devices_triggered();
        QCOMPARE(statusOf(w.deviceTable, "Stick"), QString("Connected"));
        QCOMPARE(statusOf(w.deviceTable, "Box"), QString("Connected"));
        QVERIFY(env.logLines().contains("Device: Box"));
    }

    void resetWithMixedStates()
    {
        TestEnv env;
        env.installAdbStub();
        env.scenario().addExact({"devices"}, "List of devices attached\n\n");
        env.scenario().addExact({"kill-server"}, "");
        env.writeScenario();
        RecordingPrompt prompt;
        setSortState(2, 0);
        MainWindow w;
        const QStringList states{"Connected", "Unauthorized", "Offline", "NA", "Connected", "Disconnected"};
        for (int i = 0; i < states.size(); ++i)
            QVERIFY(addDevice(QStringLiteral("dev%1").arg(i), QStringLiteral("10.0.0.%1").arg(i + 1)));
        w.loadDeviceTableX(w.deviceTable);
        for (int i = 0; i < states.size(); ++i)
            setStatus(w.deviceTable, QStringLiteral("dev%1").arg(i), states.at(i));

        w.killServer_clicked(); // unscripted: Cancel
        QCOMPARE(prompt.shown.first().title, QString("Disconnect"));
        QCOMPARE(prompt.shown.first().text, QString("Disconnect all IPs?"));
        QCOMPARE(prompt.shown.first().buttons, int(Prompt::Ok | Prompt::Cancel));
        QCOMPARE(statusOf(w.deviceTable, "dev1"), QString("Unauthorized"));

        prompt.queueButton(Prompt::Ok);
        w.killServer_clicked();
        QCOMPARE(column(w.deviceTable, 2), QVector<QString>(states.size(), QStringLiteral("Disconnected")).toList());
        bool killed = false;
        for (const QStringList& call : env.recordedCalls())
            killed |= call == QStringList{"kill-server"};
        QVERIFY(killed);
    }
};

QTEST_MAIN(DeviceTableTest)
#include "tst_devicetable.moc"
