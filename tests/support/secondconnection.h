#pragma once

#include <QString>

// Another program's connection to a database file: while it holds a write
// transaction, every other writer waits and then gets "database is locked";
// while it holds an exclusive one, readers do too. Released when it goes.
class SecondConnection
{
public:
    explicit SecondConnection(const QString& dbPath);
    ~SecondConnection();
    SecondConnection(const SecondConnection&) = delete;
    SecondConnection& operator=(const SecondConnection&) = delete;

    // BEGIN IMMEDIATE: other connections still read.
    bool holdWriteLock();
    // BEGIN EXCLUSIVE: other connections neither write nor read.
    bool holdExclusiveLock();
    void release();

private:
    bool begin(const char* statement);

    QString m_name;
    bool m_holding = false;
};
