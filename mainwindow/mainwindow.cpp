// Construction of the main window, the program log's slots, the runner slots,
// the settings and database slots.
#include "mainwindow/mainwindow.h"

#include "core/adbline.h"
#include "core/appinfo.h"
#include "core/commandline.h"
#include "core/datafolder.h"
#include "core/devices/deviceinfo.h"
#include "core/devices/devicelist.h"
#include "core/devices/devicereach.h"
#include "core/net/webaddresses.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/settingsfile.h"
#include "core/startuptrace.h"
#include "devices/deviceconnections.h"
#include "devices/devicedatabase.h"
#include "devices/devicetablerows.h"
#include "devices/nohscrolltablewidget.h"
#include "dialogs/adblogdialog.h"
#include "mainwindow/elidinglabel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextStream>
#include <QTime>
#include <QTimer>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    versionUrl = WebAddresses::versionFile();
    deviceWorkDir = deviceWorkFolder;

    // The tool paths all hang on the application's own folder: adb, aapt and scrcpy are looked for
    // under its adbfiles folder. Each folder path ends in a slash, so names are appended straight
    // on.
    appDir = QCoreApplication::applicationDirPath();
    adbFilesDir = appDir + QStringLiteral("/adbfiles/");
    // aapt's path is wrapped in double quotes, so a folder name with spaces stays one word when it
    // is put into a command line.
    aaptCommand = QLatin1Char('"') + appDir + QStringLiteral("/adbfiles/") + QStringLiteral("aapt") + QLatin1Char('"');
    scrcpyDir = appDir + QStringLiteral("/adbfiles/") + QStringLiteral("scrcpy/");

    // Either adb or adb.exe is enough. When neither is there, the box only warns and start-up goes
    // on.
    if (!QFileInfo::exists(adbFilesDir + QStringLiteral("adb"))
        && !QFileInfo::exists(adbFilesDir + QStringLiteral("adb.exe")))
        Prompt::critical(nullptr, QString(), QStringLiteral("adb binary missing!\n"), Prompt::Cancel);

    dataDir = dataDirectory();
    scriptsDir = dataDir + QStringLiteral("scripts/");
    dbPath = dataDir + QStringLiteral("morvane.db");
    logDir = dataDir;
    // prepare returns an empty text when the data folder can be used, and only then is the scripts
    // folder made inside it. The text is kept for the check after the status bar is built.
    const QString folderProblem = DataFolder::prepare();
    if (folderProblem.isEmpty())
        QDir().mkpath(scriptsDir);

    createShortcuts();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::onApplicationQuit);

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral(" "));

    auto* bar = new QStatusBar(this);
    setStatusBar(bar);
    progressBar = new QProgressBar(bar);
    progressBar->setFormat(QString());
    statusLabel = new ElidingLabel(bar); // plain text: job names carry device addresses
    jobEndingTimer = new QTimer(this);
    jobEndingTimer->setSingleShot(true);
    // The timer is single-shot and started by showJobEnding. Its timeout clears the label, so a
    // job's ending shows for jobEndingShown and then goes.
    connect(jobEndingTimer, &QTimer::timeout, statusLabel, &QLabel::clear);
    donateContainer = new QWidget(bar);
    setupDonateButton(donateContainer);
    // Measured before the window is laid out, like the rest of the bar.
    donateContainer->setFixedHeight(bar->height());
    donateContainer->setMinimumWidth(bar->width());
    auto* donateLayout = new QHBoxLayout(donateContainer);
    donateLayout->addStretch();
    donateLayout->addWidget(donateButton);
    donateLayout->addStretch();
    donateLayout->setContentsMargins(0, 0, 0, 0);
    donateLayout->setSpacing(0);
    // Polished first, the bar measures its widgets in the style sheet's font,
    // once, and not first in the application's font and then again.
    bar->ensurePolished();
    // The donate container takes stretch 1 and so all the spare width of the bar; the label and
    // progress bar keep stretch 0.
    bar->addWidget(donateContainer, 1);
    bar->addWidget(statusLabel, 0);
    bar->addWidget(progressBar, 0);
    progressBar->hide();

    if (!folderProblem.isEmpty()) {
        // No log, database or settings: there is no folder to keep them in,
        // and none is made in a place the user did not mean.
        const QString text = DataFolder::unusableText(folderProblem);
        qWarning("%s", qPrintable(text));
        Prompt::critical(nullptr, QStringLiteral("Cannot use the data folder"), text);
        // Returning here means openDatabase is never reached, so deviceTable stays null and
        // isComplete stays false.
        return;
    }
    // Rotation comes before the header, so the header is the first thing this run writes. The
    // database is opened only after it, so its errors land below the header.
    rotate_logfile();
    writeStartupHeader();
    StartupTrace::mark("window shell and log");
    openDatabase();
}

MainWindow::~MainWindow()
{
    // Only openDatabase sets the listener, and only after making the table. The listener captures
    // this, so it is replaced by an empty one before the window is destroyed.
    if (deviceTable)
        setDeviceStateListener(DeviceStateListener());
}

QNetworkAccessManager* MainWindow::network()
{
    if (!networkManager)
        networkManager = new QNetworkAccessManager(this);
    return networkManager;
}

void MainWindow::createShortcuts()
{
    struct Binding {
        const char* keys;
        void (MainWindow::*slot)();
    };
    // Ctrl+G and Ctrl+W carry no slot: both open the record editor through dataentry, Ctrl+G with
    // isNewRecord true and Ctrl+W with it false.
    static const Binding bindings[] = {
        {"Ctrl+A", &MainWindow::adbshellButton_clicked},
        {"Ctrl+B", &MainWindow::backupButton_clicked},
        {"Ctrl+C", &MainWindow::screenCap},
        {"Ctrl+F", &MainWindow::fmButton_clicked},
        {"Ctrl+K", &MainWindow::keypadButton_clicked},
        {"Ctrl+N", &MainWindow::doConsole_clicked},
        {"Ctrl+O", &MainWindow::startapp_clicked},
        {"Ctrl+P", &MainWindow::stopapp_clicked},
        {"Ctrl+R", &MainWindow::restoreButton_clicked},
        {"Ctrl+S", &MainWindow::scpyButton_clicked},
        {"Ctrl+T", &MainWindow::on_actionSend_text_triggered},
        {"Ctrl+U", &MainWindow::uninstall_Button_clicked},
        {"Ctrl+V", &MainWindow::sideload_Button_clicked},
        {"Ctrl+D", &MainWindow::connButton_clicked},
        {"Ctrl+E", &MainWindow::disButton_clicked},
        {"Ctrl+G", nullptr},
        {"Ctrl+W", nullptr},
        {"Ctrl+I", &MainWindow::delRecordButton_clicked},
        {"Ctrl+J", &MainWindow::on_clearAdhocButton_clicked},
        {"Ctrl+X", &MainWindow::displayOff},
        {"Ctrl++", &MainWindow::switchSize},
    };
    for (const Binding& binding : bindings) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(binding.keys)), this);
        // With WindowShortcut the keys act while any widget of this window is active, not only the
        // focused one.
        shortcut->setContext(Qt::WindowShortcut);
        // The keys are kept as text, so the lambda can tell Ctrl+G from Ctrl+W when the slot is
        // null.
        const QString keys = QString::fromLatin1(binding.keys);
        const auto slot = binding.slot;
        // Without a database the window has no table, body or settings that
        // the slots could work on, so the shortcuts do nothing then.
        connect(shortcut, &QShortcut::activated, this, [this, keys, slot] {
            if (!isComplete())
                return;
            if (slot)
                (this->*slot)();
            else
                dataentry(keys == QLatin1String("Ctrl+G"));
        });
    }
}

void MainWindow::writeStartupHeader()
{
    // Written at once: the log opens its file for every call.
    QStringList header{programName + QLatin1Char(' ') + programVersion + versionSuffix, platformName(),
                       QCoreApplication::applicationDirPath(),
                       QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yy hh:mm:ss")),
                       QStringLiteral("Home: ") + QDir::homePath()};
    const auto addresses = QNetworkInterface::allAddresses();
    // Only the first IPv4 address that is not loopback is logged, since the break stops at it. A
    // machine with none logs no IP line.
    for (const QHostAddress& address : addresses) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol
            && address != QHostAddress(QHostAddress::LocalHost)) {
            header << QStringLiteral("IP:") + address.toString();
            break;
        }
    }
    const QString localAdb = localAdbPath();
    if (!localAdb.isEmpty())
        header << QStringLiteral("External adb: ") + localAdb;
    header << QStringLiteral("------------------------");
    logfile(header.join(QLatin1Char('\n')));
}

void MainWindow::openDatabase()
{
    // The path is set again from dataDir, as the constructor set it, so the database opened is the
    // one in the data folder.
    dbPath = dataDir + QStringLiteral("morvane.db");
    QString error;
    if (!DeviceDatabase::open(dbPath, &error)) {
        logfile(QStringLiteral("Error opening database: %1 - %2").arg(dbPath, error));
        Prompt::critical(nullptr, tr("Cannot open database"),
                         QStringLiteral("Failed to open database:\n%1\nError: %2").arg(dbPath, error),
                         Prompt::Cancel);
        // On failure nothing more is built: deviceTable stays null, and the window opens without
        // settings, menus or body.
        return;
    }
    // Without the table every reading of the devices would fail, at start
    // and at each rebuild of the body: the window opens as without a
    // database.
    if (!createTables())
        return;
    // The table is made only after the database and its tables are ready, so a non-null
    // deviceTable is what isComplete takes as a usable database.
    deviceTable = new NoHScrollTableWidget(this);
    deviceTable->setAccessibleName(QStringLiteral("Devices"));
    deviceTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A device that an action finds unauthorized reads so in its rows.
    setDeviceStateListener([this](const QString& serial, const QString& status) {
        // A fresh DeviceConnections on the table is made for each report, to show the found state
        // in that device's rows.
        if (deviceTable)
            DeviceConnections(*this, deviceTable).showFoundState(serial, status);
    });
    watchDatabaseFile();
    StartupTrace::mark("database");
    // createjson fills pageIndex and the three font sizes before setupMenus and setWindowSize
    // build the rest. Each step is marked in the start-up trace by name.
    createjson();
    StartupTrace::mark("settings");
    setupMenus();
    StartupTrace::mark("menus");
    setWindowSize();
    StartupTrace::mark("body");
    do_versioncheck();
    StartupTrace::mark("version check");
}

void MainWindow::on_actionQuit_triggered()
{
    QCoreApplication::quit();
}

void MainWindow::usbbuttons(bool isusb)
{
    Q_UNUSED(isusb)
}

// ---- Program log ----------------------------------------------------------

void MainWindow::rotate_logfile()
{
    rotateLogFiles(logDir);
}

void MainWindow::logfile2(QString line)
{
    // The file is opened and closed on each call to append one line. When it cannot be opened, a
    // box says so and the line is lost.
    QFile file(logDir + programLogName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        Prompt::critical(nullptr, QString(), QStringLiteral("Can't create logfile!\n"), Prompt::Cancel);
        return;
    }
    QTextStream out(&file);
    out << line << '\n';
}

void MainWindow::infolog()
{
    TargetDevice device;
    // Device info is logged only when the selection resolves to a device with an address;
    // otherwise nothing is logged here.
    if (selectDevice(&device))
        infolog(device);
}

void MainWindow::infolog(const TargetDevice& device)
{
    logDeviceInfo(deviceHelpers, device);
}

void MainWindow::on_actionView_Morvane_Log_triggered()
{
    adblogDialog dialog;
    dialog.setModal(true);
    Prompt::instance().execDialog(&dialog);
}

// ---- Runners and the long-job display ------------------------------------

void MainWindow::onApplicationQuit()
{
    // Bounded: a server that never answers must not keep the program alive.
    runAdbCommandWithin(AdbLine::withoutDevice().arg("kill-server"), runnerTimings().serverAnswer);
    // Once the server is told to stop, every file in the scripts folder, hidden and system ones
    // too, is set readable and writable by the owner only. Folders are not touched.
    const QFileInfoList files = QDir(scriptsDir).entryInfoList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo& file : files)
        QFile::setPermissions(file.absoluteFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void MainWindow::serverlabel()
{
    // After every long job: bounded, so a server that stopped answering
    // does not hold the job's ending up.
    readDeviceList();
}

QString MainWindow::getadb()
{
    // Without a valid device, the text "error" is returned in place of the prefix.
    const TargetDevice device = currentRowDevice();
    return device.isValid() ? device.prefix : QStringLiteral("error");
}

QTableWidgetItem* MainWindow::selectedNameItem(const QString& boxTitle)
{
    return DeviceTableRows::selectedNameItem(deviceTable, this, boxTitle);
}

TargetDevice MainWindow::currentRowDevice()
{
    QTableWidgetItem* item = selectedNameItem(QStringLiteral("Error"));
    if (!item)
        return TargetDevice();
    // The device is looked up by the text of the row's name cell, with the adb path resolved at
    // this moment. The log line below names the record when it has no address.
    const TargetDevice device = targetDevice(queryDeviceRecord(item->text()), adbExecutablePath());
    if (!device.isValid())
        logfile(QStringLiteral("No address stored for device: ") + device.record.description);
    return device;
}

bool MainWindow::selectDevice(TargetDevice* device)
{
    QString description;
    // validateDeviceSelection fills description with the chosen device. A false result ends here
    // without touching device.
    if (!validateDeviceSelection(description))
        return false;
    *device = targetDevice(queryDeviceRecord(description), adbExecutablePath());
    if (device->isValid())
        return true;
    logfile(QStringLiteral("No address stored for device: ") + description);
    return false;
}

QString MainWindow::runLongJob(const AdbLine& line, const QString& jobName, int* exitCode)
{
    // An invalid line goes to runAdbCommand alone, so no progress bar or job name is shown for it.
    if (!line.isValid())
        return runAdbCommand(line, exitCode); // logs why it is not run
    return runWithProgress(line.text(), jobName, exitCode);
}

QStringList MainWindow::runningJobs() const
{
    return runningLabels;
}

void MainWindow::showJobEnding(const QString& text)
{
    statusLabel->setText(text);
    // Starting the timer again restarts its time, so a second ending replaces the first and is
    // shown for the full jobEndingShown.
    jobEndingTimer->start(runnerTimings().jobEndingShown);
}

void MainWindow::delay(int secs)
{
    // The wait is timed by the wall clock. Events are handled for up to 100 ms on each pass so the
    // window stays live, and EventWait is held for the whole wait.
    const EventWait waiting;
    const QTime end = QTime::currentTime().addSecs(secs);
    while (QTime::currentTime() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

// For example, "sdcard" becomes "/sdcard/", "/sdcard/" stays as it is, and an empty text becomes
// "/".
QString MainWindow::checkslash(QString qpath)
{
    if (!qpath.startsWith(QLatin1Char('/')))
        qpath.prepend(QLatin1Char('/'));
    if (!qpath.endsWith(QLatin1Char('/')))
        qpath.append(QLatin1Char('/'));
    return qpath;
}

void MainWindow::TimerEvent()
{
    // The bar runs from 1 to 100 and starts over: at 99 the next tick sets 100, and the tick after
    // resets it and sets 1. A job of unknown length still shows movement this way.
    const int value = progressBar->value();
    if (value >= 100) {
        progressBar->reset();
        progressBar->setValue(1);
    } else {
        progressBar->setValue(value + 1);
    }
}

void MainWindow::delayTimer(int rdelay)
{
    // This works like delay but is counted in milliseconds on a monotonic timer, so a change of
    // the clock neither stretches nor cuts the wait.
    const EventWait waiting;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < rdelay)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

QString MainWindow::RunLongProcess(QString cstring, QString jobname)
{
    return runWithProgress(cstring, jobname, nullptr);
}

QString MainWindow::runWithProgress(const QString& cstring, const QString& jobname, int* exitCode)
{
    progressBar->show();
    progressBar->setValue(0);
    // Each running job adds its name. The label names the job when it is the only one, and says
    // parallel processes are running when there are more.
    runningLabels.append(jobname);
    donateContainer->hide();
    jobEndingTimer->stop(); // a new job's name replaces how the last one ended
    statusLabel->setText(runningLabels.size() <= 1 ? jobname : QStringLiteral("parallel processes running"));

    // Each job has its own tick timer, which is stopped and deleted once runAdbCommand returns.
    auto* timer = new QTimer(this);
    timer->setInterval(runnerTimings().longJobTick);
    connect(timer, &QTimer::timeout, this, &MainWindow::TimerEvent);
    timer->start();

    const QString output = runAdbCommand(cstring, exitCode);

    timer->stop();
    delete timer;
    // removeAll takes out every entry with this name, so two jobs of the same name leave the list
    // together when the first one ends.
    runningLabels.removeAll(jobname);
    // The bar is hidden and the donate button comes back only when the last running job ends.
    if (runningLabels.isEmpty()) {
        progressBar->hide();
        donateContainer->show();
    }
    progressBar->setValue(0);
    // How another job ended, shown meanwhile, stays for its time.
    if (!jobEndingTimer->isActive())
        statusLabel->setText(QString());
    // The device list is read after every job, whatever its result.
    serverlabel();
    return output;
}

QString MainWindow::RunLongProcess2(QString cstring, QString jobname)
{
    return RunLongProcess(cstring, jobname);
}

bool MainWindow::fileExists(QString path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

QString MainWindow::strip(QString str)
{
    return stripSpaces(str);
}

void MainWindow::kill_server()
{
    runAdbCommand(AdbLine::forProgram(adbExecutablePath()).arg("kill-server"));
    logfile(QStringLiteral("server stopped"));
}

bool MainWindow::start_server()
{
    const QString adb = adbExecutablePath();
    // The server is killed first so that start-server starts a new daemon. Success is judged only
    // by adb's "daemon started successfully" text, and on failure the line and its output are
    // logged.
    runAdbCommand(AdbLine::forProgram(adb).arg("kill-server"));
    const AdbLine startLine = AdbLine::forProgram(adb).arg("start-server");
    const QString output = runAdbCommand(startLine);
    if (output.contains(QLatin1String("daemon started successfully")))
        return true;
    logfile(QStringLiteral("start-server failed!"));
    logfile(startLine.text());
    logfile(output);
    return false;
}

// ---- Settings file ----------------------------------------------------------

void MainWindow::createjson()
{
    QString unusable;
    const QJsonObject settings = createSettingsFile(dataDir, &unusable);
    // An unusable settings file is only warned about; the object returned is read below all the
    // same.
    if (!unusable.isEmpty())
        Prompt::warning(nullptr, QString(), unusableSettingsText(settingsFilePath(dataDir), unusable));
    // A startview of true, which is also the default, selects page 0, and false selects page 1.
    // Each stored font index is mapped to a size by its own function.
    pageIndex = settingBool(settings, QStringLiteral("startview"), true) ? 0 : 1;
    largeFontSize = largeFontForIndex(settingInt(settings, QStringLiteral("lgfont")));
    mediumFontSize = mediumFontForIndex(settingInt(settings, QStringLiteral("mdfont")));
    smallFontSize = smallFontForIndex(settingInt(settings, QStringLiteral("smfont")));
}

QString MainWindow::readBackup(QString databasedir)
{
    return readBackupFolder(databasedir);
}

QString MainWindow::readInstall(QString databasedir)
{
    const QString folder = settingString(readSettingsFile(databasedir), QStringLiteral("install"));
    // An empty install folder falls back to the home folder.
    return folder.isEmpty() ? QDir::homePath() : folder;
}

void MainWindow::writeBackup(QString dir)
{
    writeBackupFolder(dataDir, dir);
}

void MainWindow::writeInstall(QString dir)
{
    updateSettingsFile(dataDir, {{QStringLiteral("install"), dir}});
}

// ---- Device database --------------------------------------------------------

bool MainWindow::createTables()
{
    QString error;
    // Both a log line and a critical box report the failure. A false result stops openDatabase
    // before the table is made.
    if (DeviceDatabase::createTables(dbPath, &error))
        return true;
    logfile(QStringLiteral("Error making database: %1 - %2").arg(dbPath, error));
    Prompt::critical(nullptr, tr("Cannot open database"),
                     QStringLiteral("The device database could not be made:\n%1\nError: %2").arg(dbPath, error),
                     Prompt::Cancel);
    return false;
}

void MainWindow::watchDatabaseFile()
{
    // A copy moved over morvane.db (restored by hand, brought from another
    // PC) is a new file that SQLite would never read: it is followed as
    // soon as it comes. The changes settle first, so that a file removed
    // and then made again is not told as gone.
    auto* watcher = new QFileSystemWatcher({dataDir}, this);
    auto* settle = new QTimer(this);
    settle->setSingleShot(true);
    // Each directoryChanged restarts the 200 ms timer, so a burst of changes at 0, 50 and 120 ms
    // leads to one followDatabaseFile at 320 ms.
    settle->setInterval(200);
    connect(watcher, &QFileSystemWatcher::directoryChanged, settle, QOverload<>::of(&QTimer::start));
    connect(settle, &QTimer::timeout, this, &MainWindow::followDatabaseFile);
}

void MainWindow::followDatabaseFile()
{
    QString error;
    bool told = false;
    // followFile sets told when it has already told the user. Same needs nothing further.
    switch (DeviceDatabase::followFile(&error, &told)) {
    case DeviceDatabase::FileState::Same:
        return;
    case DeviceDatabase::FileState::Reopened:
        // The table is reloaded from the new file before the warning, and the warning is skipped
        // when followFile has told the user already.
        reloadDeviceTable();
        if (!told)
            Prompt::warning(this, QString(),
                            QStringLiteral("morvane.db changed under morvane: another file was put in its place at\n%1\n"
                                           "morvane has opened that file, and the table shows its devices.")
                                .arg(dbPath));
        return;
    case DeviceDatabase::FileState::Unusable:
        // An unusable file leaves the table as it is; the failure is both logged and shown.
        logfile(QStringLiteral("The database file changed under morvane; the file now at %1 cannot be used: %2")
                    .arg(dbPath, error));
        Prompt::critical(this, tr("Cannot open database"),
                         QStringLiteral("morvane.db changed under morvane, and the file now at\n%1\ncannot be used: "
                                        "%2\nNothing is written to the database until it can be used again; the "
                                        "table keeps the devices read before.")
                             .arg(dbPath, error));
        return;
    }
}

bool MainWindow::renameColumn(QString oldColumnName, QString newColumnName)
{
    return DeviceDatabase::renameColumn(oldColumnName, newColumnName);
}

void MainWindow::deleteRecord(QString descrip)
{
    const DeviceDatabase::WriteResult deleted = DeviceDatabase::deleteRecord(descrip);
    // A failed delete is only logged, and the caller is not told.
    if (!deleted.ok)
        logfile(QStringLiteral("Failed to delete ") + descrip + QStringLiteral(": ") + deleted.error);
}

DeviceRecord MainWindow::queryDeviceRecord(const QString& description)
{
    return DeviceDatabase::queryDeviceRecord(description);
}
