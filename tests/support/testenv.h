#pragma once

#include "adbstubscenario.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private world for one test: its own HOME and TMPDIR, its own adb server
// port, web addresses that point at nothing on loopback, and (on request)
// the scriptable adb stand-in as the "localadb" adb. The previous values of
// every variable it sets come back when it is destroyed.
class TestEnv {
public:
    TestEnv();
    ~TestEnv();

    QString home() const;
    QString tmp() const;
    // The program's data folder inside this HOME, ending in "/".
    QString dataDir() const;
    QString logText() const;
    QStringList logLines() const;

    // Puts the stand-in into HOME/localadb and names that folder in the
    // settings file, with the version check off. Call scenario() to script
    // it, then writeScenario() before the program runs adb.
    void installAdbStub();
    AdbStubScenario& scenario() { return scenario_; }
    void writeScenario();
    QList<QStringList> recordedCalls() const;
    QString stubFolder() const;

    // Writes the settings file with these keys added to what it holds.
    void writeSettings(const QJsonObject& values);
    QJsonObject readSettings() const;

    void setVariable(const char* name, const QByteArray& value);
    // Unset until the environment is destroyed, like the program sees it on
    // a user's machine (the built-in web addresses, for example).
    void unsetVariable(const char* name);

    // A gate of the stand-in (AdbStubScenario::Rule::gate): the path to hold
    // a rule on, and the call that lets it answer.
    QString gatePath(const QString& name) const;
    void openGate(const QString& name);
    // Shuts an open gate again: the rules on it wait from now on.
    void closeGate(const QString& name);

    static int freePort();

    // The child processes of this test process that still run ("pid
    // (name)"), read from /proc; exited children waiting to be reaped do
    // not count. A test's cleanup() checks it is empty with
    // MORVANE_VERIFY_NO_CHILDREN().
    static QStringList runningChildren();

private:
    QTemporaryDir root_;
    AdbStubScenario scenario_;
    QHash<QByteArray, QByteArray> saved_;
    QHash<QByteArray, bool> wasSet_;
};

// In a test's cleanup(): a test that leaves a child process running fails.
#define MORVANE_VERIFY_NO_CHILDREN()                                                                                   \
    QVERIFY2(TestEnv::runningChildren().isEmpty(), qPrintable(TestEnv::runningChildren().join(QStringLiteral(", "))))
