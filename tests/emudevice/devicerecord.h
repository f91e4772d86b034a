#pragma once

#include <QFile>
#include <QString>

// The JSON-lines record of what the host asked for: one object per opened
// service ({"service": "shell:echo hi"}) and one per sync request
// ({"sync": "SEND", "path": "/sdcard/a"}). Tests read it back to check the
// exact strings that reached the device.
class DeviceRecord
{
public:
    // An empty path keeps no record.
    bool open(const QString& path);

    void service(const QString& service);
    void syncRequest(const QString& id, const QString& path);

private:
    void append(const QByteArray& line);

    QFile m_file;
};
