/*
 * Sets up a MainWindow for tests on top of a TestEnv. The constructor installs the adb stub, or
 * for the bundled adb only turns the version check off, and it clears any stored sort order of the
 * device table. open() writes the scenario and builds the window. The helpers insert device rows
 * straight into the default database connection, reload the table, and find rows by the
 * description in column 0. They also set or read column 2 as the status and filter the stub's
 * recorded calls. Most helpers dereference the window, so they need open() first.
 */
#include "windowbed.h"

#include "devices/devicetable.h"
#include "devices/nohscrolltablewidget.h"

#include <QAction>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

// Returns the first row whose column 0 text equals description, or -1; rows without an item in
// column 0 are passed over.
int rowOf(QTableWidget* table, const QString& description)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0) && table->item(row, 0)->text() == description)
            return row;
    }
    return -1;
}

} // namespace

WindowBed::WindowBed(Adb adb)
    : m_adb(adb)
{
    if (adb == Adb::Stub)
        m_env.installAdbStub();
    else
        m_env.writeSettings({{QStringLiteral("checkversion"), false}});
    // The sort order of the device table lives in the platform's store,
    // which the private HOME keeps apart; start from no stored order.
    DeviceTable::sortStore().clear();
}

WindowBed::~WindowBed()
{
    // The window is destroyed in the destructor body, before any member, so the prompt and
    // environment still exist while it closes.
    m_window.reset();
}

MainWindow& WindowBed::open()
{
    rescript();
    m_window.reset(new MainWindow);
    return *m_window;
}

void WindowBed::close()
{
    m_window.reset();
}

void WindowBed::rescript()
{
    if (m_adb == Adb::Bundled)
        return;
    // The empty device list is added only on the first call. Rules the test adds later land behind
    // it, and later rescripts do not add it again.
    if (!m_deviceListScripted) {
        m_env.scenario().addDeviceList();
        m_deviceListScripted = true;
    }
    m_env.writeScenario();
}

bool WindowBed::insertDevice(const QString& description, const QString& daddr, const QString& port, bool isusb)
{
    QSqlQuery query(QSqlDatabase::database());
    // Only description, address, port and isusb vary; the other columns get fixed values, and
    // isusb is stored as 1 or 0.
    query.prepare(QStringLiteral("INSERT INTO device (description, daddr, port, isusb, data_root, xbmcpackage, "
                                 "filepath, ostype) VALUES (?, ?, ?, ?, '/sdcard/', 'org.xbmc.kodi', "
                                 "'files/.kodi', '0')"));
    query.addBindValue(description);
    query.addBindValue(daddr);
    query.addBindValue(port);
    query.addBindValue(isusb ? 1 : 0);
    return query.exec();
}

bool WindowBed::addDevice(const QString& description, const QString& daddr, const QString& port, bool isusb)
{
    if (!insertDevice(description, daddr, port, isusb))
        return false;
    // Reloads the table from the database and reports success only when a row with this
    // description appears.
    m_window->loadDeviceTableX(m_window->deviceTable);
    return rowOf(m_window->deviceTable, description) >= 0;
}

bool WindowBed::addConnectedDevice(const QString& description, const QString& daddr, const QString& port,
                                   bool isusb)
{
    if (!addDevice(description, daddr, port, isusb))
        return false;
    // The status is set in the table cell only; nothing about it is written to the database.
    setStatus(description, QStringLiteral("Connected"));
    select(description);
    return true;
}

void WindowBed::select(const QString& description)
{
    QTableWidget* table = m_window->deviceTable;
    const int row = rowOf(table, description);
    table->setCurrentCell(row, 0);
    table->selectRow(row);
}

void WindowBed::setStatus(const QString& description, const QString& status)
{
    QTableWidget* table = m_window->deviceTable;
    const int row = rowOf(table, description);
    if (row >= 0 && table->item(row, 2))
        table->item(row, 2)->setText(status);
}

QString WindowBed::status(const QString& description) const
{
    QTableWidget* table = m_window->deviceTable;
    const int row = rowOf(table, description);
    return row >= 0 && table->item(row, 2) ? table->item(row, 2)->text() : QString();
}

QList<QStringList> WindowBed::deviceCalls(const QString& serial) const
{
    QList<QStringList> named;
    for (const QStringList& call : m_env.recordedCalls()) {
        if (call.size() > 2 && call.at(0) == QLatin1String("-s") && call.at(1) == serial)
            named << call.mid(2);
    }
    return named;
}

QList<QStringList> WindowBed::callsStartingWith(const QString& first) const
{
    QList<QStringList> calls;
    for (const QStringList& call : m_env.recordedCalls()) {
        if (!call.isEmpty() && call.first() == first)
            calls << call;
    }
    return calls;
}

QPushButton* WindowBed::button(const QString& name, const QString& page) const
{
    // The current body only: one that a size change replaced may still be
    // waiting to go, with buttons of the same names.
    const QObject* within = m_window->centralWidget();
    if (within && !page.isEmpty())
        within = within->findChild<QWidget*>(page);
    return within ? within->findChild<QPushButton*>(name) : nullptr;
}

QAction* WindowBed::action(const QString& name) const
{
    // Actions are searched among all of the window's children, not only the current body.
    return m_window->findChild<QAction*>(name);
}

QString WindowBed::selectedDescription() const
{
    QTableWidget* table = m_window->deviceTable;
    // currentRow() is -1 when no row is current, which gives an empty result.
    const int row = table->currentRow();
    return row >= 0 && table->item(row, 0) ? table->item(row, 0)->text() : QString();
}
