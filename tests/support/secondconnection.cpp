/*
 * Opens a second SQLite connection to a database file under a name made unique by a UUID, so
 * several can live beside the test's own connections. It starts an immediate or exclusive
 * transaction on that connection, and the file stays locked against other connections while it is
 * open. release() rolls the transaction back, and the destructor releases it before closing and
 * removing the connection.
 */
#include "secondconnection.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

SecondConnection::SecondConnection(const QString& dbPath)
    : m_name(QStringLiteral("second-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(dbPath);
    // It takes its lock at once or not at all.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    db.open();
}

SecondConnection::~SecondConnection()
{
    release();
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

bool SecondConnection::begin(const char* statement)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    // m_holding is true only when the BEGIN succeeded, so release() sends ROLLBACK only for a
    // transaction that is really open.
    m_holding = query.exec(QString::fromLatin1(statement));
    return m_holding;
}

bool SecondConnection::holdWriteLock()
{
    return begin("BEGIN IMMEDIATE");
}

bool SecondConnection::holdExclusiveLock()
{
    return begin("BEGIN EXCLUSIVE");
}

void SecondConnection::release()
{
    if (!m_holding)
        return;
    QSqlQuery(QSqlDatabase::database(m_name, false)).exec(QStringLiteral("ROLLBACK"));
    m_holding = false;
}
