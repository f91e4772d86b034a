#pragma once

#include <QList>
#include <QString>

#include <functional>

class ActionContext;
class QTableWidget;
class QTableWidgetItem;
struct DeviceRecord;

// Connect, disconnect and delete of the device table's selected row, the
// ad hoc row, and the reset of the adb server, each made by its slot for
// one action.
class DeviceConnections
{
public:
    DeviceConnections(ActionContext& context, QTableWidget* table);

    // adb connect to the selected network device; the row shows the
    // outcome, and a new connection writes the device block to the log.
    void connectSelected();
    // The ad hoc text ("address" or "address:port") stored as the row
    // "Ad hoc", then the table listed afresh; an empty text only lists it.
    // An address or port that adb cannot take is refused with a box, and so
    // is a failed write of the row; the result is then false: nothing is to
    // be connected, and the field keeps the text.
    bool storeAdhocAddress(const QString& text);
    // After a Yes: adb disconnect of the selected, connected network device.
    void disconnectSelected();
    // After a Yes: the record goes, and a network device is disconnected.
    void deleteSelected();
    // After an Ok (Enter answers Cancel; the question names the jobs that
    // stopping adb would cut off): kill-server, and every row shows
    // "Disconnected"; a box when adb could not stop its server.
    void resetServer();

    // What an action found adb to say of the device with this serial (its
    // -s value, or the bare address that some actions name it by) shows in
    // every row of that device.
    void showFoundState(const QString& serial, const QString& status);

private:
    // The status in every row whose record names this address:port, unless
    // an action that started after ticket has set it.
    void showSerialStatus(const QString& target, const QString& status, quint64 ticket);
    // The name cells of the rows whose record is of the device, gathered
    // first because each status change re-sorts the table.
    QList<QTableWidgetItem*> namesOfRows(const std::function<bool(const DeviceRecord&)>& ofTheDevice) const;

    ActionContext& m_context;
    QTableWidget* m_table;
};
