#pragma once

#include <QString>

class ActionContext;
class QTableWidget;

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
    enum class AdhocStore {
        Stored,     // the row "Ad hoc" holds the address now (or the text was empty)
        Refused,    // the port is no port number
        NotWritten, // the database refused the write: the row holds what it held
    };
    // The ad hoc text ("address" or "address:port") stored as the row
    // "Ad hoc", then the table listed afresh; an empty text only lists it.
    // A refused port and a failed write each say so in a box.
    AdhocStore storeAdhocAddress(const QString& text);
    // After a Yes: adb disconnect of the selected, connected network device.
    void disconnectSelected();
    // After a Yes: the record goes, and a network device is disconnected.
    void deleteSelected();
    // After an Ok: kill-server, and every row shows "Disconnected".
    void resetServer();

private:
    ActionContext& m_context;
    QTableWidget* m_table;
};
