#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>

// Writes scenarios for the adb stand-in and reads what it recorded.
//
// The stand-in takes two paths from the environment:
//   MORVANE_ADBSTUB_SCENARIO  the JSON scenario written by write()
//   MORVANE_ADBSTUB_RECORD    the file it appends every call to, one JSON
//                             line {"args":[...]} per call
//
// Scenario file:
//   {"deviceRoot": "/abs/folder",
//    "rules": [
//      {"args": ["devices"], "output": "List of devices attached\n"},
//      {"regex": "^-s \\S+ shell pm list packages$", "output": "package:a\n",
//       "stderr": "", "exitCode": 0, "delayMs": 0, "times": 1},
//      {"regex": "^-s \\S+ pull ", "effect": "pull"}]}
//
// Rules are tried in order and the first that matches answers. "args" is an
// exact argument list; "regex" is matched against the arguments joined with
// single blanks (anchor it yourself). "times": N lets the rule answer only
// while fewer than N earlier calls in the record matched it. "%ARGS%" in
// "output" or "stderr" becomes the joined argument list. After "delayMs",
// a "pull" effect copies deviceRoot + SRC to DST and a "push" effect copies
// SRC to deviceRoot + DST (SRC and DST being the last two arguments), like
// adb: into an existing folder under the source's name, else as DST, with
// parents created; a SRC ending in "/." gives its content. A missing source
// prints adb's error on standard error and exits 1 instead of the rule's
// answer. A "move" effect does what the device shell's mv does with the two
// words after "mv" in the call (apostrophe-quoted, as the program writes
// them): renames deviceRoot + the first to deviceRoot + the second; when
// that fails it prints mv's error and exits 1.
//
// A call that no rule answers prints "unrecognized command" and exits 1.
// A malformed scenario makes the stand-in complain on standard error and
// exit 2.
class AdbStubScenario
{
public:
    enum class Effect { None, Pull, Push, Move };

    class Rule
    {
    public:
        Rule &times(int n);
        Rule &effect(Effect effect);
        Rule &errorOutput(const QString &text);
        // Holds the answer until the file at path exists (at most 60 s, so
        // a test that forgets to open it cannot leave the stand-in behind).
        Rule &gate(const QString &path);

    private:
        friend class AdbStubScenario;

        QStringList m_exact;
        QString m_regex;
        bool m_isRegex = false;
        QString m_output;
        QString m_errorOutput;
        int m_exitCode = 0;
        int m_delayMs = 0;
        QString m_gate;
        int m_times = -1;
        Effect m_effect = Effect::None;
    };

    static constexpr const char *ScenarioVariable = "MORVANE_ADBSTUB_SCENARIO";
    static constexpr const char *RecordVariable = "MORVANE_ADBSTUB_RECORD";

    // The returned rule stays valid for the scenario's lifetime.
    Rule &addExact(const QStringList &args, const QString &output, int exitCode = 0,
                   int delayMs = 0);
    Rule &addRegex(const QString &regex, const QString &output, int exitCode = 0,
                   int delayMs = 0);
    void setDeviceRoot(const QString &path);

    // adb's answer to "devices": its header, one line per entry
    // ("SERIAL\tSTATE", e.g. "R58M123\tdevice"), and the blank line it ends
    // with.
    static QString deviceListOutput(const QStringList &entries = QStringList());
    // The rule that answers "devices" with that list.
    Rule &addDeviceList(const QStringList &entries = QStringList(), int delayMs = 0);

    bool write(const QString &path) const;

    // Every argument list the stand-in recorded, oldest first; empty when
    // the file does not exist.
    static QList<QStringList> readRecord(const QString &path);

    // The built stand-in.
    static QString stubPath();

    // Copies the stand-in into folder (created when missing) as "adb", the
    // form in which a "localadb" setting finds it. Returns the copy's path,
    // or an empty text when the copy failed.
    static QString installInto(const QString &folder);

    // Points stand-ins started from now on (they inherit this process's
    // environment) at the given scenario and record files.
    static void useFiles(const QString &scenarioPath, const QString &recordPath);

private:
    std::deque<Rule> m_rules;
    QString m_deviceRoot;
};
