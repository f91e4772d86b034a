#pragma once

#include "emulateddevice.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class AdbServerEnv;
class MainWindow;
class RecordingPrompt;
class TestEnv;
struct TargetDevice;
class Supervisor;

// Figures 2 to 8, against the emulated device on loopback through a private
// adb server, with a real MainWindow holding a record for the device: the
// program's runners against the same adb argument lists run directly.
class DeviceBench
{
public:
    struct Options {
        int calls = 200;
        int files = 2000;
        int pullRounds = 5;
        int listEntries = 10000;
        int listRounds = 5;
        int logRounds = 5;
        int logMegabytes = 100;
        int editRounds = 3;
    };

    DeviceBench(TestEnv& env, Supervisor& supervisor, const Options& options);
    ~DeviceBench(); // close()

    // Device root with the pull tree, device, adb server, window, connection.
    bool open();
    // Disconnects, stops the device, ends the adb server; says whether both are gone.
    void close();
    QString errorString() const { return m_error; }

    bool commandOverhead();  // 2
    bool waitingCpu();       // 3
    bool recursivePull();    // 4
    bool folderListing();    // 5
    bool kodiBackupRestore(); // 6
    bool kodiLogViewer();    // 7
    bool largeFileEdit();    // 8

    QStringList summary() const { return m_summary; }

private:
    bool fail(const QString& message);
    // The second case of figure 8: a file of one line of 3,000,000 characters.
    bool longLineEdit(const TargetDevice& device);
    bool makePullTree();
    bool makeListingTree();
    QString runLong(const QString& line, const QString& job);
    // Counts the files under dir; with compare, also checks each one against the device's copy.
    int countFiles(const QString& dir, bool compare, int* mismatches) const;
    int countFiles(const QString& dir, const QString& devicePath, bool compare, int* mismatches) const;
    struct KodiTimes {
        int files = 0;
        double backup = 0, pull = 0, restore = 0, removal = 0, push = 0; // medians, seconds
    };
    // Kodi's data folder of the given number of files (and nothing else).
    bool makeKodiTree(int files);
    // The chooser's "/sdcard", the folder and the Yes of one backup or restore.
    void answerKodiQuestions(const QString& folder);
    KodiTimes kodiRounds(int files, QStringList* problems);

    TestEnv& m_env;
    Supervisor& m_supervisor;
    Options m_options;
    std::unique_ptr<AdbServerEnv> m_adb;
    std::unique_ptr<QTemporaryDir> m_dir;
    EmulatedDevice m_device;
    std::unique_ptr<RecordingPrompt> m_prompt;
    std::unique_ptr<MainWindow> m_window;
    QString m_adbPath;
    QString m_serial;
    QString m_prefix; // the program's own "adb -s serial" start of a line
    QStringList m_summary;
    QString m_error;
    bool m_closed = false;
};
