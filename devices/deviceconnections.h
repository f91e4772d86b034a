#pragma once

class ActionContext;
class QTableWidget;

// Connect, disconnect and delete of the device table's selected row, and
// the reset of the adb server, each made by its slot for one action.
class DeviceConnections
{
public:
    DeviceConnections(ActionContext& context, QTableWidget* table);

    // adb connect to the selected network device; the row shows the
    // outcome, and a new connection writes the device block to the log.
    void connectSelected();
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
