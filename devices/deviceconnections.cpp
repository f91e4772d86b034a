#include "devices/deviceconnections.h"

#include "core/actioncontext.h"
#include "core/adbanswers.h"
#include "core/adbhostproblem.h"
#include "core/adbline.h"
#include "core/devices/connectverdict.h"
#include "core/devices/deviceaddress.h"
#include "core/devices/devicehelpers.h"
#include "core/devices/deviceinfo.h"
#include "core/devices/devicelist.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "devices/devicedatabase.h"
#include "devices/devicetablerows.h"

#include <QList>
#include <QTableWidget>

using namespace DeviceTableRows;

DeviceConnections::DeviceConnections(ActionContext& context, QTableWidget* table)
    : m_context(context)
    , m_table(table)
{
}

void DeviceConnections::connectSelected()
{
    QWidget* parent = m_context.dialogParent();
    QTableWidgetItem* name = selectedNameItem(m_table, parent);
    if (!name)
        return;
    const QString id = rowId(name);
    const DeviceRecord record = DeviceDatabase::queryDeviceRecord(name->text());
    if (record.isusb) {
        logfile(QStringLiteral("USB connection attempted, not supported"));
        Prompt::critical(parent, QString(), QStringLiteral("Inactive for USB connections"));
        return;
    }
    // One trimmed address for the check and for the connect.
    if (!isValidDeviceAddress(record.daddr.trimmed())) {
        Prompt::critical(parent, QStringLiteral("Error"), QStringLiteral("Invalid IP address"));
        return;
    }
    const quint64 ticket = takeStateTicket();
    const QString adb = adbExecutablePath();
    const QString target = connectTarget(record);
    const AdbRun connect = runConnect(adb, {QStringLiteral("connect"), target});
    DeviceList list = connect.started ? readDeviceList() : DeviceList();
    if (connectFoundTransport(connect.output))
        list = settledDeviceList(target, list);
    const ConnectVerdict verdict = connectVerdict(adb, target, connect, list);
    showSerialStatus(target, verdict.status, ticket);

    if (verdict.connected()) {
        logfile(QStringLiteral("Connected to ") + target);
        QTableWidgetItem* current = nameItemOfId(m_table, id);
        if (!current || rowStateTicket(m_table, id) != ticket)
            return; // the row went away, or a later action set its state
        // The status change re-sorted the table: take the row from the item.
        m_table->clearSelection();
        m_table->setCurrentCell(current->row(), 0);
        m_table->selectRow(current->row());
        m_table->setFocus();
        // The device just connected, whatever row is selected meanwhile.
        DeviceHelpers helpers(m_context);
        logDeviceInfo(helpers, targetDevice(record, adb));
        return;
    }
    logfile(QString());
    logfile(connect.output);
    if (verdict.dropTransport)
        runConnect(adb, {QStringLiteral("disconnect"), target});
    if (!verdict.box.isEmpty()) {
        logfile(verdict.box);
        Prompt::critical(parent, QString(), verdict.box);
    }
}

bool DeviceConnections::storeAdhocAddress(const QString& text)
{
    if (text.isEmpty()) {
        m_context.reloadDeviceTable();
        return true;
    }
    // A mistyped text ends here, before the row stored earlier is replaced:
    // nothing is connected, and the field keeps the text to mend.
    const AdhocAddress adhoc = parseAdhocAddress(text);
    if (!isValidDeviceAddress(adhoc.address)) {
        logfile(QStringLiteral("Invalid IP address: ") + adhoc.address);
        Prompt::critical(m_context.dialogParent(), QStringLiteral("Error"), QStringLiteral("Invalid IP address"));
        return false;
    }
    if (!adhoc.portValid) {
        logfile(QStringLiteral("Invalid port: ") + adhoc.port);
        Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("Invalid port: ") + adhoc.port);
        return false;
    }
    const DeviceDatabase::WriteResult stored = DeviceDatabase::storeAdhocRecord(adhoc.address, adhoc.port);
    if (!stored.ok) {
        // The row "Ad hoc" still holds the address stored before, which
        // the user did not name now.
        logfile(QStringLiteral("Failed to insert temporary device: ") + stored.error);
        Prompt::critical(m_context.dialogParent(), QString(),
                         QStringLiteral("The ad hoc address could not be stored, so nothing was connected:\n")
                             + stored.error);
        return false;
    }
    logfile(QStringLiteral("Temporary device record inserted: Ad hoc IP, ") + adhoc.address + QLatin1Char(':')
            + adhoc.port);
    m_context.reloadDeviceTable();
    return true;
}

void DeviceConnections::showSerialStatus(const QString& target, const QString& status, quint64 ticket)
{
    // Two records may name one device; the state is the device's.
    const QList<QTableWidgetItem*> names =
        namesOfRows([&target](const DeviceRecord& record) { return !record.isusb && connectTarget(record) == target; });
    for (QTableWidgetItem* name : names)
        showRowStatus(m_table, name, status, ticket);
}

QList<QTableWidgetItem*> DeviceConnections::namesOfRows(
    const std::function<bool(const DeviceRecord&)>& ofTheDevice) const
{
    QList<QTableWidgetItem*> names;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QTableWidgetItem* name = m_table->item(row, 0);
        if (name && ofTheDevice(DeviceDatabase::queryDeviceRecord(name->text())))
            names.append(name);
    }
    return names;
}

void DeviceConnections::showFoundState(const QString& serial, const QString& status)
{
    const QList<QTableWidgetItem*> names = namesOfRows([&serial](const DeviceRecord& record) {
        return deviceSerial(record) == serial || (!record.isusb && record.daddr.trimmed() == serial);
    });
    const quint64 ticket = takeStateTicket();
    for (QTableWidgetItem* name : names)
        showRowStatus(m_table, name, status, ticket);
}

void DeviceConnections::disconnectSelected()
{
    QWidget* parent = m_context.dialogParent();
    const int row = m_table->currentRow();
    QTableWidgetItem* name = row >= 0 ? m_table->item(row, 0) : nullptr;
    QTableWidgetItem* address = row >= 0 ? m_table->item(row, 1) : nullptr;
    QTableWidgetItem* status = row >= 0 ? m_table->item(row, 2) : nullptr;
    if (!name || !address || !status) {
        Prompt::critical(parent, QString(), QStringLiteral("No valid device selected"));
        return;
    }
    if (status->text() != connectedText) {
        Prompt::critical(parent, QString(), QStringLiteral("Selected device is not connected"));
        return;
    }
    if (address->text().contains(QLatin1String("USB"))) {
        Prompt::critical(parent, QString(), QStringLiteral("Inactive for USB connections"));
        return;
    }
    const QString description = name->text();
    if (Prompt::question(parent, QStringLiteral("Disconnect"), QStringLiteral("Disconnect device?"),
                         Prompt::Yes | Prompt::No)
        != Prompt::Yes)
        return;
    const quint64 ticket = takeStateTicket();

    // With the port: adb would take a bare address as port 5555.
    const QString target = connectTarget(DeviceDatabase::queryDeviceRecord(description));
    if (target.isEmpty()) {
        logfile(QStringLiteral("No address stored for device: ") + description);
        return;
    }
    logfile(runAdbCommand(AdbLine::withoutDevice().arg("disconnect").token(target)));
    logfile(QStringLiteral("disconnect: ") + target);
    showSerialStatus(target, disconnectedText, ticket);
}

void DeviceConnections::deleteSelected()
{
    QWidget* parent = m_context.dialogParent();
    QTableWidgetItem* name = selectedNameItem(m_table, parent);
    if (!name)
        return;
    const QString description = name->text();
    if (description.isEmpty())
        return;
    const QString id = rowId(name);
    if (Prompt::destructiveQuestion(parent, QString(), QStringLiteral("Delete ") + description + QLatin1Char('?'),
                                    Prompt::Yes | Prompt::No)
        != Prompt::Yes)
        return;

    const quint64 ticket = takeStateTicket();
    const DeviceRecord record = DeviceDatabase::queryDeviceRecord(description);
    const DeviceDatabase::WriteResult deleted = DeviceDatabase::deleteRecord(description);
    if (!deleted.ok) {
        // The record is still there: the row stays, and so does a connection.
        logfile(QStringLiteral("Failed to delete ") + description + QStringLiteral(": ") + deleted.error);
        Prompt::critical(parent, QString(), description + QStringLiteral(" was not deleted:\n") + deleted.error);
        return;
    }
    // A network device may still be connected; a USB device has nothing to
    // disconnect.
    const QString target = record.isusb ? QString() : connectTarget(record);
    if (!target.isEmpty()) {
        logfile(runAdbCommand(
            AdbLine::forProgram(adbExecutablePath()).arg("disconnect").token(target)));
        logfile(QStringLiteral("disconnect: ") + target);
    }
    if (QTableWidgetItem* current = nameItemOfId(m_table, id))
        m_table->removeRow(current->row());
    // Another record of the same device has lost its connection too.
    if (!target.isEmpty())
        showSerialStatus(target, disconnectedText, ticket);
    logfile(description + QStringLiteral(" is deleted"));
}

namespace {

QString resetQuestion(const QStringList& jobs, bool adbAtWork)
{
    QString text = QStringLiteral("Disconnect all IPs?");
    if (!jobs.isEmpty())
        text += QStringLiteral("\n\nStill running: ") + jobs.join(QStringLiteral(", "))
                + QStringLiteral(".\nStopping adb now cuts it off.");
    else if (adbAtWork)
        text += QStringLiteral("\n\nAnother action is still waiting for adb.\nStopping adb now cuts it off.");
    return text;
}

} // namespace

void DeviceConnections::resetServer()
{
    // Stopping the server ends every adb command that runs: Enter keeps
    // them, and the question names what would be cut off.
    if (Prompt::destructiveQuestion(m_context.dialogParent(), QStringLiteral("Disconnect"),
                                    resetQuestion(m_context.runningJobs(), eventWaitsInProgress() > 0),
                                    Prompt::Ok | Prompt::Cancel)
        != Prompt::Ok)
        return;
    const quint64 ticket = takeStateTicket();
    const QString adb = adbExecutablePath();
    // Bounded: a server that never answers must not keep the reset waiting.
    const AdbRun run = runAdbCommandWithin(AdbLine::forProgram(adb).arg("kill-server"), runnerTimings().serverAnswer);
    const QString problem = adbHostProblem(adb, run);
    if (!problem.isEmpty()) {
        // Nothing is known to have stopped: the rows keep their states.
        logfile(QStringLiteral("kill-server: ") + problem);
        Prompt::critical(m_context.dialogParent(), QString(), problem);
        return;
    }

    // Each status change re-sorts the table, so the cells are gathered first.
    QList<QTableWidgetItem*> names;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (QTableWidgetItem* name = m_table->item(row, 0))
            names.append(name);
    }
    // A row that an action started meanwhile (a Connect) set keeps its state.
    for (QTableWidgetItem* name : qAsConst(names))
        showRowStatus(m_table, name, disconnectedText, ticket);
    m_table->viewport()->update();
}
