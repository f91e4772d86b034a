#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Figure 1: start-up to the first shown frame, MainWindow against a bare
// QMainWindow with a table. Each round is a fresh child process of this
// program under the offscreen platform, in the current (temporary) HOME.
class StartupBench
{
public:
    explicit StartupBench(int rounds);

    // Prepares the data folder, database, settings and records, warms both
    // kinds up once, then runs the rounds alternately. False on a failed child.
    bool run();
    QString errorString() const { return m_error; }
    void print() const;
    QString summary() const;

private:
    struct Round {
        double spawnToFrameMs = 0;
        double mainToFrameMs = 0;
        QSize size;
        int prompts = 0;
        // Phase names in order with their lengths: loading before main(),
        // each phase the child marked, and show to the first frame.
        std::vector<std::pair<QString, double>> phases;
    };
    // The phases of all rounds of one kind, in the order first seen.
    struct Phases {
        QStringList names;
        std::vector<std::vector<double>> lengths;
        void add(const Round& round);
        void print(const char* title) const;
    };
    bool runChild(const QString& kind, Round* round);

    int m_rounds;
    QSize m_programSize;
    std::vector<double> m_programSpawn, m_programMain, m_bareSpawn, m_bareMain;
    QSize m_bareSize;
    Phases m_programPhases, m_barePhases;
    int m_prompts = 0;
    int m_cpu = -1;
    QString m_error;
};
