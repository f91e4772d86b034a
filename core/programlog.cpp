#include "core/programlog.h"

#include "core/appinfo.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>
#include <QDebug>

const QString programLogName = QStringLiteral("morvane.log");
const QString previousLogName = QStringLiteral("morvane.old.log");

QString logDirectory()
{
    // On Windows this is the roaming folder; elsewhere the log lives in the
    // data folder too, the only one that start-up creates.
    return dataDirectory();
}

void logfile(const QString& message)
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);

    QFile file(logDirectory() + programLogName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qWarning() << "Can't create logfile:" << file.fileName();
        return;
    }
    QTextStream out(&file);
    out << message << '\n';
    out.flush();
    file.close();
}

void rotateLogFiles(const QString& dir)
{
    const QString current = dir + programLogName;
    const QString previous = dir + previousLogName;
    if (QFile::exists(previous))
        QFile::remove(previous);
    if (QFile::exists(current))
        QFile::rename(current, previous);
}
