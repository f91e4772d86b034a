/*
 * Qt Test cases that drive the main window's device table through a WindowBed harness. Each test
 * builds a bed, scripts adb answers on its scenario, opens the window and adds devices, then
 * checks rows, statuses, prompts, log lines and the recorded adb calls. Gates hold a scripted
 * answer back. A 10 ms QTimer polls the recorded calls and, at the right moment, reloads, clicks
 * or opens the gate, so races between a connect, a reload and a job run in a fixed order. One
 * TestEnv serves the whole run, and the remembered sort is cleared before each test.
 */
#include "devicetestrows.h"
#include "recordingprompt.h"
#include "runnertimings.h"
#include "secondconnection.h"
#include "testenv.h"
#include "windowbed.h"

#include "core/adbline.h"
#include "devices/devicetable.h"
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

    // Returns the texts of one column from top to bottom in the order the table shows them after
    // sorting, so comparing the list checks the sort itself.
    static QStringList column(QTableWidget* table, int col)
    {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << table->item(row, col)->text();
        return texts;
    }

private slots:
    // A single TestEnv lives from the first test to the last; cleanupTestCase destroys it.
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanupTestCase() { processEnv_.reset(); }
    // Clears the remembered sort so that a sort saved by one test, as in
    // sortIsRememberedAcrossStarts, cannot reorder the rows of the next.
    void init() { clearSortState(); }
    // Runs after every test, so each one must leave no child objects behind.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }

    // With no devices, the table has no rows but keeps its three headers, and the selection check
    // fails with exactly one recorded prompt.
    void emptyDatabase()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QTableWidget* table = w.deviceTable;
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("Device"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("IP"));
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QString("Status"));
        QString description;
        QVERIFY(!w.validateDeviceSelection(description));
        QCOMPARE(bed.prompt().texts(), QStringList{"No devices connected"});
    }

    // The state column decides each USB row, for exactly its serial; one
    // list serves every row.
    void usbStatusFromDevicesOutput()
    {
        WindowBed bed;
        // Each entry is a serial and an adb state separated by a tab. The network entry is listed
        // too, yet Box must still read Disconnected below.
        bed.scenario().addDeviceList({"R58M123ABC\tdevice", "192.168.1.5:5555\tdevice", "HT7UNAUTH\tunauthorized",
                                      "HT7OFF\toffline"});
        MainWindow& w = bed.open();
        QVERIFY(bed.insertDevice("Phone", "R58M123ABC", QString(), true));
        QVERIFY(bed.insertDevice("Tablet", "ZX1G22", QString(), true));
        QVERIFY(bed.insertDevice("Part", "58M1", QString(), true));
        QVERIFY(bed.insertDevice("New phone", "HT7UNAUTH", QString(), true));
        QVERIFY(bed.insertDevice("Asleep", "HT7OFF", QString(), true));
        QVERIFY(bed.insertDevice("Box", "192.168.1.5"));
        QVERIFY(bed.insertDevice("Nowhere", ""));
        // Remembers how many calls came before the load, so the last check sees only the calls the
        // load makes.
        const int callsBefore = bed.calls().size();
        w.loadDeviceTableX(w.deviceTable);
        QTableWidget* t = w.deviceTable;
        QCOMPARE(bed.status("Phone"), QString("Connected"));
        QCOMPARE(bed.status("Tablet"), QString("Disconnected"));
        QCOMPARE(bed.status("Part"), QString("Disconnected")); // a part of a serial is no serial
        QCOMPARE(bed.status("New phone"), QString("Unauthorized"));
        QCOMPARE(bed.status("Asleep"), QString("Offline"));
        QCOMPARE(bed.status("Box"), QString("Disconnected")); // network rows start disconnected
        QCOMPARE(t->item(rowOf(t, "Phone"), 1)->text(), QString("USB"));
        QCOMPARE(t->item(rowOf(t, "Nowhere"), 1)->text(), QString("N/A"));
        QCOMPARE(t->item(rowOf(t, "Box"), 1)->text(), QString("192.168.1.5"));
        // Seven rows cost exactly one devices query and no connect for the network row.
        QCOMPARE(bed.calls().mid(callsBefore), (QList<QStringList>{{"devices"}}));
    }

    // A reload keeps Connected on network rows only: A stays Connected, while B (Unauthorized) and
    // C (NA) fall back to Disconnected.
    void reloadKeepsConnectedNetworkRows()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("A", "10.0.0.1"));
        QVERIFY(bed.addDevice("B", "10.0.0.2"));
        QVERIFY(bed.addDevice("C", "10.0.0.3"));
        w.loadDeviceTableX(w.deviceTable);
        bed.setStatus("A", "Connected");
        bed.setStatus("B", "Unauthorized");
        bed.setStatus("C", "NA");
        w.on_actionReload_devices_triggered();
        QCOMPARE(bed.status("A"), QString("Connected"));
        QCOMPARE(bed.status("B"), QString("Disconnected"));
        QCOMPARE(bed.status("C"), QString("Disconnected"));
    }

    // Another program keeps even readers out: the reload says so and the
    // table keeps the rows it shows, rather than reading as no devices.
    void reloadThatCannotReadKeepsTheRows()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("A", "10.0.0.1"));
        QVERIFY(bed.addDevice("B", "10.0.0.2"));
        bed.setStatus("A", "Connected");
        // A second connection to the same database file holds an exclusive lock, so the window's
        // read fails while it lasts.
        SecondConnection other(bed.env().dataDir() + "morvane.db");
        QVERIFY(other.holdExclusiveLock());

        w.on_actionReload_devices_triggered();

        // The prompt names the database path and the database's own error text.
        QCOMPARE(bed.prompt().texts(), QStringList{"The devices could not be read from " + bed.env().dataDir()
                                                   + "morvane.db:\ndatabase is locked"});
        QCOMPARE(w.deviceTable->rowCount(), 2);
        QCOMPARE(bed.status("A"), QString("Connected"));
        QVERIFY(bed.logLines().contains("Query failed: database is locked"));
        // Once the lock is released, a second reload succeeds silently: the prompt count stays at
        // one and both rows remain.
        other.release();
        w.on_actionReload_devices_triggered();
        QCOMPARE(bed.prompt().shown.size(), 1);
        QCOMPARE(w.deviceTable->rowCount(), 2);
    }

    void ipColumnOrdering()
    {
        WindowBed bed;
        // Column 1 ascending is set before the load, because the sort state is read when the table
        // loads.
        setSortState(1, 0);
        MainWindow& w = bed.open();
        QVERIFY(bed.insertDevice("a", "192.168.1.10"));
        QVERIFY(bed.insertDevice("b", "9.1.1.1"));
        QVERIFY(bed.insertDevice("c", ""));
        QVERIFY(bed.insertDevice("d", "R58", QString(), true));
        QVERIFY(bed.insertDevice("e", "tv.local"));
        QVERIFY(bed.insertDevice("f", "192.168.1.9"));
        QVERIFY(bed.insertDevice("g", "10.0.0.1"));
        w.loadDeviceTableX(w.deviceTable);
        QCOMPARE(column(w.deviceTable, 1),
                 (QStringList{"USB", "tv.local", "9.1.1.1", "10.0.0.1", "192.168.1.9", "192.168.1.10", "N/A"}));
        // Switching to descending and loading again reverses the order, so N/A comes first and USB
        // last.
        setSortState(1, 1);
        w.loadDeviceTableX(w.deviceTable);
        QCOMPARE(column(w.deviceTable, 1).first(), QString("N/A"));
        QCOMPARE(column(w.deviceTable, 1).last(), QString("USB"));
    }

    // Clicking the Status header saves the sort, and a fresh window built after close restores
    // both the column and the order.
    void sortIsRememberedAcrossStarts()
    {
        WindowBed bed;
        {
            MainWindow& w = bed.open();
            QVERIFY(bed.addDevice("a", "10.0.0.1"));
            QVERIFY(bed.addDevice("b", "10.0.0.2"));
            w.loadDeviceTableX(w.deviceTable);
            bed.setStatus("b", "Connected");
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QHeaderView* header = w.deviceTable->horizontalHeader();
            // Aims 20 px into the Status section (column 2), halfway down the header.
            const QPoint status(header->sectionViewportPosition(2) + 20, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, status);
            // The order after the first click depends on the header's starting state, so a second
            // click is made only when descending was not reached.
            if (header->sortIndicatorOrder() != Qt::DescendingOrder)
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, status);
            QCOMPARE(header->sortIndicatorSection(), 2);
            QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
            const QSettings store = DeviceTable::sortStore();
            QCOMPARE(store.value("DeviceTableSortColumn").toInt(), 2);
            // 1 is the value of Qt::DescendingOrder.
            QCOMPARE(store.value("DeviceTableSortOrder").toInt(), 1);
        }
        bed.close();
        QHeaderView* header = bed.open().deviceTable->horizontalHeader();
        QCOMPARE(header->sortIndicatorSection(), 2);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    // The description is filled even when the check fails: b is named but refused because it is
    // not connected. Only the connected a passes.
    void selectionMessages()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("a", "10.0.0.1"));
        QVERIFY(bed.addDevice("b", "10.0.0.2"));
        w.loadDeviceTableX(w.deviceTable);
        bed.setStatus("a", "Connected");
        QString description;
        QVERIFY(!w.validateDeviceSelection(description));
        bed.select("b");
        QVERIFY(!w.validateDeviceSelection(description));
        QCOMPARE(description, QString("b"));
        bed.select("a");
        description.clear();
        QVERIFY(w.validateDeviceSelection(description));
        QCOMPARE(description, QString("a"));
        // Only the two failures prompt, and the successful check adds nothing.
        QCOMPARE(bed.prompt().texts(), (QStringList{"No device selected in table", "Selected device is not connected"}));
        for (const auto& shown : bed.prompt().shown) {
            QCOMPARE(shown.kind, QString("critical"));
            QCOMPARE(shown.title, QString());
        }
    }

    // Tab leaves the table as it leaves any other widget and never moves
    // the selection: the next shortcut acts on the device clicked.
    void tabLeavesTheTableWithTheSelectionKept_data()
    {
        // The key is stored as an int and turned back into Qt::Key when the test sends it.
        QTest::addColumn<int>("key");
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab);
    }
    void tabLeavesTheTableWithTheSelectionKept()
    {
        QFETCH(int, key);
        WindowBed bed;
        MainWindow& w = bed.open();
        QVERIFY(bed.addConnectedDevice("Alpha", "10.0.0.1"));
        QVERIFY(bed.addConnectedDevice("Beta", "10.0.0.2"));
        w.show();
        // The window must be active so that clicks and key presses reach the table and focus can
        // move.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTableWidget* table = w.deviceTable;
        const int alpha = rowOf(table, "Alpha");
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualItemRect(table->item(alpha, 0)).center());
        QCOMPARE(bed.selectedDescription(), QString("Alpha"));
        QVERIFY(table->hasFocus());

        QTest::keyClick(table, Qt::Key(key));

        // If the table still has focus, the failure message names the class of the widget that
        // holds focus.
        QVERIFY2(!table->hasFocus(), QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                   : "no focus");
        QCOMPARE(table->currentRow(), rowOf(table, "Alpha"));
        QCOMPARE(bed.selectedDescription(), QString("Alpha"));
        const int callsBefore = bed.calls().size();
        // Ctrl+B must act on Alpha's address alone; Beta's address must see no calls.
        QTest::keyClick(&w, Qt::Key_B, Qt::ControlModifier); // Backup
        QVERIFY(bed.calls().size() > callsBefore);
        QVERIFY(!bed.deviceCalls("10.0.0.1:5555").isEmpty());
        QVERIFY(bed.deviceCalls("10.0.0.2:5555").isEmpty());
    }

    // The table re-sorts when a Status cell changes: the connect must mark,
    // select and describe the device it connected, not the row that moved
    // into its place.
    void connectUnderStatusSort()
    {
        WindowBed bed;
        bed.scenario().addDeviceList({"10.0.0.2:5555\tdevice"});
        // The connect answer waits at the gate, so a reload can run in the middle of the connect.
        bed.scenario().addRegex("^connect ", "connected to 10.0.0.2:5555\n").gate(bed.env().gatePath("connect"));
        setSortState(2, 1); // Status, descending: "Connected" rows go to the end
        MainWindow& w = bed.open();
        for (const char* name : {"a", "b", "c", "d"})
            QVERIFY(bed.addDevice(name, QStringLiteral("10.0.0.%1").arg(name[0] - 'a' + 1)));
        bed.select("b");
        const int before = w.deviceTable->currentRow();
        // A reload while adb connects rebuilds every row.
        QTimer watch;
        // Once a connect call is recorded, the test reloads while adb is still held at the gate,
        // and only then lets the answer through.
        connect(&watch, &QTimer::timeout, &w, [&] {
            if (bed.callsStartingWith("connect").isEmpty())
                return;
            watch.stop();
            w.on_actionReload_devices_triggered();
            bed.env().openGate("connect");
        });
        watch.start(10);

        // The checks below run after the click returns, by which time the connect has finished.
        bed.button("connButton")->click();

        QCOMPARE(bed.status("b"), QString("Connected"));
        for (const char* name : {"a", "c", "d"})
            QCOMPARE(bed.status(name), QString("Disconnected"));
        // Descending by status moves the newly Connected b away from the row it held when
        // selected.
        QVERIFY(rowOf(w.deviceTable, "b") != before); // it did move
        QCOMPARE(w.deviceTable->currentRow(), rowOf(w.deviceTable, "b"));
        QCOMPARE(w.deviceTable->selectedItems().first()->text(), QString("b"));
        QVERIFY(bed.logLines().contains("Device: b"));
    }

    // The connect ends while a reload waits for adb about a USB row: the
    // reload still shows the new state.
    void connectEndsWhileReloadAsksAboutUsb()
    {
        // The case is about order, not about the bound of a list: the
        // reload's list waits out the whole connect, which on a busy machine
        // takes longer than the program's bound.
        RunnerTimings patient = runnerTimings();
        // The bound on a server answer is raised far above the time the connect takes, so the held
        // list is not cut off.
        patient.serverAnswer = 600000;
        // The changed timings hold until the end of this test.
        const ScopedRunnerTimings timings(patient);
        WindowBed bed;
        // The first two lists (the Stick's row added, the reload) wait at
        // the gate; the connect's own list answers at once.
        const QStringList listed{"STICK01\tdevice", "10.0.0.1:5555\tdevice"};
        // times(2) gates only the first two devices lists; the third, scripted next, answers at
        // once.
        bed.scenario().addDeviceList(listed).gate(bed.env().gatePath("devices")).times(2);
        bed.scenario().addDeviceList(listed);
        bed.scenario().addExact({"connect", "10.0.0.1:5555"}, "connected to 10.0.0.1:5555\n");
        // The gate starts open, so the list asked for when Stick's row is added passes through.
        bed.env().openGate("devices");
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Box", "10.0.0.1"));
        QVERIFY(bed.addDevice("Stick", "STICK01", QString(), true));
        bed.select("Box");
        // The reload's question about the USB row waits; meanwhile the
        // connect runs to its end, then adb answers the reload.
        bed.env().closeGate("devices");
        const int callsBefore = bed.calls().size();
        QTimer watch;
        connect(&watch, &QTimer::timeout, &w, [&] {
            // The reload's first call is the held list query. Only then is connect clicked and the
            // gate reopened, so the connect ends before the reload gets its answer.
            if (bed.calls().size() == callsBefore)
                return;
            watch.stop();
            bed.button("connButton")->click();
            bed.env().openGate("devices");
        });
        watch.start(10);

        w.on_actionReload_devices_triggered();
        // Exactly one connect is issued, and both the USB row and the network row end up
        // Connected.
        QVERIFY(bed.callsStartingWith("connect").size() == 1);
        QCOMPARE(bed.status("Stick"), QString("Connected"));
        QCOMPARE(bed.status("Box"), QString("Connected"));
        QVERIFY(bed.logLines().contains("Device: Box"));
    }

    // Enter on the reset question keeps the adb server: while a long job
    // runs, the question names it, and Enter cuts nothing off.
    void resetByEnterWhileAJobRuns()
    {
        WindowBed bed;
        // The job's copy on the device waits at the job gate, so the job is still running when the
        // reset is asked for.
        bed.scenario().addRegex("^-s 10\\.0\\.0\\.1:5555 shell cp ", "").gate(bed.env().gatePath("job"));
        bed.scenario().addExact({"kill-server"}, "");
        MainWindow& w = bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "10.0.0.1"));
        QTimer watch;
        connect(&watch, &QTimer::timeout, &w, [&] {
            // Once the job's call is recorded, the test queues Enter, presses the reset button on
            // kodiPage and then releases the job.
            if (bed.callsStartingWith("-s").isEmpty())
                return;
            watch.stop();
            bed.prompt().queueButton(RecordingPrompt::enterKey);
            bed.button("killServerButton", "kodiPage")->click();
            bed.env().openGate("job");
        });
        watch.start(10);

        // The long job is named Backup, and that name is the one the question must cite.
        w.runLongJob(AdbLine(QStringLiteral("null -s 10.0.0.1:5555")).shell("cp").word("/sdcard/a").word("/sdcard/b"),
                     QStringLiteral("Backup"));

        QCOMPARE(bed.prompt().shown.size(), 1);
        const RecordingPrompt::Shown question = bed.prompt().shown.first();
        QCOMPARE(question.title, QString("Disconnect"));
        QCOMPARE(question.text, QString("Disconnect all IPs?\n\nStill running: Backup.\nStopping adb now cuts it off."));
        QCOMPARE(question.buttons, int(Prompt::Ok | Prompt::Cancel));
        // Cancel is the default, so Enter answers Cancel, no kill-server is sent and Box stays
        // Connected.
        QCOMPARE(question.defaultButton, int(Prompt::Cancel));
        QVERIFY(bed.callsStartingWith("kill-server").isEmpty());
        QCOMPARE(bed.status("Box"), QString("Connected"));

        // Nothing runs any more: the plain question, Enter still keeps the server.
        bed.prompt().clear();
        bed.prompt().queueButton(RecordingPrompt::enterKey);
        bed.button("killServerButton", "kodiPage")->click();
        QCOMPARE(bed.prompt().texts(), QStringList{"Disconnect all IPs?"});
        QCOMPARE(bed.prompt().shown.first().defaultButton, int(Prompt::Cancel));
        QVERIFY(bed.callsStartingWith("kill-server").isEmpty());
        QCOMPARE(bed.status("Box"), QString("Connected"));
    }

    void resetWithMixedStates()
    {
        WindowBed bed;
        bed.env().scenario().addExact({"kill-server"}, "");
        // Status ascending is set, so every status change also re-sorts the rows.
        setSortState(2, 0);
        MainWindow& w = bed.open();
        const QStringList states{"Connected", "Unauthorized", "Offline", "NA", "Connected", "Disconnected"};
        for (int i = 0; i < states.size(); ++i)
            QVERIFY(bed.addDevice(QStringLiteral("dev%1").arg(i), QStringLiteral("10.0.0.%1").arg(i + 1)));
        w.loadDeviceTableX(w.deviceTable);
        for (int i = 0; i < states.size(); ++i)
            bed.setStatus(QStringLiteral("dev%1").arg(i), states.at(i));

        // No button is queued, so the prompt answers Cancel and every status stays as it was, e.g.
        // dev1 is still Unauthorized.
        bed.button("killServerButton", "kodiPage")->click(); // unscripted: Cancel
        QCOMPARE(bed.prompt().shown.first().title, QString("Disconnect"));
        QCOMPARE(bed.prompt().shown.first().text, QString("Disconnect all IPs?"));
        QCOMPARE(bed.prompt().shown.first().buttons, int(Prompt::Ok | Prompt::Cancel));
        QCOMPARE(bed.status("dev1"), QString("Unauthorized"));

        // With Ok, all six rows become Disconnected, whatever their state before: Connected,
        // Unauthorized, Offline, NA or Disconnected.
        bed.prompt().queueButton(Prompt::Ok);
        bed.button("killServerButton", "kodiPage")->click();
        QCOMPARE(column(w.deviceTable, 2), QVector<QString>(states.size(), QStringLiteral("Disconnected")).toList());
        bool killed = false;
        // Looks through every recorded call for an exact kill-server call.
        for (const QStringList& call : bed.env().recordedCalls())
            killed |= call == QStringList{"kill-server"};
        QVERIFY(killed);
    }
};

// QTEST_MAIN supplies main and runs the slots in order. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DeviceTableTest)
#include "tst_devicetable.moc"
