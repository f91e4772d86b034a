#pragma once

#include <QString>
#include <QStringList>

class TestEnv;

// Figure 9: the program-log viewer (adblogDialog) on a log of many
// megabytes in the bench's data folder, against reading the same file as
// text; no device is needed.
class ProgramLogBench
{
public:
    ProgramLogBench(TestEnv& env, int rounds, int megabytes = 50);

    bool run();
    QString errorString() const { return m_error; }
    QStringList summary() const { return m_summary; }

private:
    TestEnv& m_env;
    int m_rounds;
    int m_megabytes;
    QString m_error;
    QStringList m_summary;
};
