/*
 * Appends one compact JSON object per line to the record file, each stamped with milliseconds
 * since the epoch; service and syncRequest build the object and append writes it, but only after
 * open was given a path.
 */
#include "devicerecord.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

bool DeviceRecord::open(const QString& path)
{
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void DeviceRecord::service(const QString& service)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("time"), QDateTime::currentMSecsSinceEpoch());
    entry.insert(QStringLiteral("service"), service);
    append(QJsonDocument(entry).toJson(QJsonDocument::Compact));
}

void DeviceRecord::syncRequest(const QString& id, const QString& path)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("time"), QDateTime::currentMSecsSinceEpoch());
    entry.insert(QStringLiteral("sync"), id);
    entry.insert(QStringLiteral("path"), path);
    append(QJsonDocument(entry).toJson(QJsonDocument::Compact));
}

void DeviceRecord::append(const QByteArray& line)
{
    if (!m_file.isOpen())
        return;
    // Flushing after each line puts it in the file at once, so a reader sees it while the device
    // still runs.
    m_file.write(line + '\n');
    m_file.flush();
}
