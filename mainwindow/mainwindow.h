#pragma once

#include "core/actioncontext.h"
#include "core/devicerecord.h"
#include "core/devices/devicehelpers.h"
#include "core/targetdevice.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

class NoHScrollTableWidget;
class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class QVBoxLayout;
class usbfileDialog;

// The one main window. Every feature of the program is a slot of this class,
// reached from a menu item, a button of the window body or a shortcut. The
// slots of each area live in their own source file (mainwindow_*.cpp); the
// actions of a subsystem live in its own folder and see the window only as
// an ActionContext.
class MainWindow : public QMainWindow, public ActionContext {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    DeviceRecord queryDeviceRecord(const QString& description);
    QPushButton* setupDonateButton(QWidget* parent);

    // Whether the database opened at start; without it the window has no
    // device table, menus or body, and the shortcuts do nothing.
    bool isComplete() const { return deviceTable != nullptr; }

    // ActionContext
    QWidget* dialogParent() override { return this; }
    bool selectDevice(TargetDevice* device) override;
    void showDeviceStatus(const DeviceRecord& record, const QString& status) override;
    void reloadDeviceTable() override;
    QString runLongJob(const AdbLine& line, const QString& jobName, int* exitCode = nullptr) override;
    QStringList runningJobs() const override;
    void showJobEnding(const QString& text) override;
    QString dataFolder() const override { return dataDir; }
    QString scriptsFolder() const override { return scriptsDir; }
    QString adbFilesFolder() const override { return adbFilesDir; }
    QNetworkAccessManager* network() override;

    // The shared device helpers on a device that an action resolved.
    DeviceHelpers& helpers() { return deviceHelpers; }
    void infolog(const TargetDevice& device);

public slots:
    // Start-up and quit.
    void on_actionQuit_triggered();
    void usbbuttons(bool isusb);

    // Program log.
    void rotate_logfile();
    void logfile2(QString line);
    void infolog();
    void on_actionView_Morvane_Log_triggered();

    // Settings file.
    void createjson();
    void writeBackup(QString dir);
    QString readBackup(QString databasedir);
    void writeInstall(QString dir);
    QString readInstall(QString databasedir);

    // Device database. createTables says when the table cannot be made.
    bool createTables();
    bool renameColumn(QString oldColumnName, QString newColumnName);
    void deleteRecord(QString descrip);

    // Device table and selection.
    bool validateDeviceSelection(QString& selectedDescription);
    void loadDeviceTableX(QTableWidget* table);
    void on_actionReload_devices_triggered();

    // Connecting, disconnecting and resetting.
    bool validateIPAddress(QString ipAddress);
    void adhocip();
    void connButton_clicked();
    void disButton_clicked();
    void killServer_clicked();
    void delRecordButton_clicked();
    void on_clearAdhocButton_clicked();

    // Window body, menus, sizes and views.
    void setWindowSize();
    void initGridConnections();
    void setupUI();
    void setupMenus();
    void switchSize();
    void on_actionSwitch_View_triggered();

    // Shared device helpers.
    bool installAPK(QString filename);
    QString battery();
    void busybox_permissions();
    QString manufacturer();
    QString devicename();
    QString devicerelease();
    int getandroid();
    bool isScoped();
    bool is_busybox();
    bool is_package(QString package);
    bool isConnectedToNetwork();
    bool on_actionReiinstall_Busybox_triggered(QString msg);

    // Device-record editor, Preferences, update check, Help and About.
    void dataentry(bool isNewRecord);
    void on_actionPreferences_triggered();
    void onReqCompleted();
    void on_actionAbout_triggered();
    void on_actionHelp_triggered();
    void on_donate_clicked();
    void do_versioncheck();
    void on_actionView_Changelog_triggered();
    void on_View_Changelog_triggered();
    void on_Erase_Morvane_database_triggered();

    // Kodi data management.
    void backupButton_clicked();
    void restoreButton_clicked();
    void mvdataButton_clicked();
    void on_actionCreate_kodi_data_triggered();
    void cacheButton_clicked();
    void on_actionEdit_XML_triggered();
    void on_actiondelthumb_triggered();
    void on_actionPush_remote_triggered();
    void on_actionSplash_Screen_triggered();
    void on_actionKodi_data_usage_triggered();
    void on_actionSet_Kodi_permissions_triggered();
    void on_actionDownload_Kodi_triggered();
    void on_actionKodi_version();
    void androidLog();
    void on_actionView_Kodi_Log_triggered();

    // Device and app tools.
    void sideload_Button_clicked();
    void uninstall_Button_clicked();
    void stopapp_clicked();
    void startapp_clicked();
    void on_actionStop_Application_triggered();
    void on_actionStart_Application_triggered();
    void dos_shell();
    void adbshellButton_clicked();
    void doConsole_clicked();
    void scpyButton_clicked();
    void on_actionPaste_path_triggered();
    void displayOff();
    void keypadButton_clicked();
    void on_actionKeypad_triggered();
    void on_actionSend_text_triggered();
    void rebootDevice();
    bool mount_system(QString mnt);
    bool is_su();
    void on_actionReboot_triggered();
    void screenCap();
    void infoArchitecture();
    void on_infoArchitecture_triggered();
    void on_actionMount_system_RO_triggered();
    void on_actionMount_system_RW_triggered();
    void on_actionGet_UID_from_APK_file_triggered();
    void on_actionScreen_Capture_triggered();
    void on_actionWireless_ADBD_triggered();
    void pushTimers_clicked();
    void projectivyAccess();

    // File manager and Quest settings.
    void handleFilemanagerFinished();
    void fmButton_clicked();
    void on_actionOculus_VR_triggered();

private slots:
    // Command runners and the long-job display.
    void onApplicationQuit();
    void serverlabel();
    QString getadb();
    void delay(int secs);
    QString checkslash(QString qpath);
    void TimerEvent();
    void delayTimer(int rdelay);
    QString RunLongProcess(QString cstring, QString jobname);
    QString RunLongProcess2(QString cstring, QString jobname);
    QString runWithProgress(const QString& commandLine, const QString& jobName, int* exitCode);
    bool fileExists(QString path);
    QString strip(QString str);
    void kill_server();
    bool start_server();

private:
    // The device of the table's current row, as getadb names it: a box when
    // no row is selected, a log line when the record has no address; the
    // result is then not valid.
    TargetDevice currentRowDevice();
    // The name cell of the current row, or a critical box with the given title.
    QTableWidgetItem* selectedNameItem(const QString& boxTitle = QString());

    void createShortcuts();
    void writeStartupHeader();
    void openDatabase();
    void watchDatabaseFile();
    void followDatabaseFile();
    int modeFontSize() const;

    // -- Window body helpers --
    void applySizeMode(int mode);
    void showKodiMenus(bool visible);
    void releaseRetiredBodies();
    // -- end of window body helpers --

    // Bodies replaced by a rebuild, kept until no slot waits inside them.
    QList<QPointer<QWidget>> retiredBodies;
    DeviceHelpers deviceHelpers{*this};

public:
    // Made by network() on first use: it loads the network plugins, which
    // the start-up does without unless the version check runs. Use network().
    QNetworkAccessManager* networkManager = nullptr;
    // The file-manager window opened last, while it is open.
    QPointer<usbfileDialog> fileManagerDialog;
    QStringList runningLabels;
    QPushButton* donateButton = nullptr;
    QString versionUrl;
    QString deviceWorkDir;
    int sizeMode = 0;
    QString appDir;
    QString scriptsDir;
    QString aaptCommand;
    QString adbFilesDir;
    QString logDir;
    QString dataDir;
    QString scrcpyDir;
    QString dbPath;
    int pageIndex = 0;

    QWidget* mainWidget = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    QWidget* topWidget = nullptr;
    QHBoxLayout* topLayout = nullptr;
    NoHScrollTableWidget* deviceTable = nullptr;
    QSpacerItem* topSpacer = nullptr;
    QWidget* deviceBox = nullptr;
    QVBoxLayout* deviceBoxLayout = nullptr;
    QWidget* deviceButtonGrid = nullptr;
    QGridLayout* deviceButtonLayout = nullptr;
    QPushButton* deviceBoxButtons[6] = {};
    QSpacerItem* adhocSpacer = nullptr;
    QLineEdit* adhocIpEdit = nullptr;
    QStackedWidget* buttonStack = nullptr;
    QWidget* kodiPage = nullptr;
    QGridLayout* kodiPageLayout = nullptr;
    QPushButton* kodiPageButtons[16] = {};
    QWidget* generalPage = nullptr;
    QGridLayout* generalPageLayout = nullptr;
    QPushButton* generalPageButtons[12] = {};
    QProgressBar* progressBar = nullptr;
    QLabel* statusLabel = nullptr;
    // Runs while statusLabel tells how a long job ended.
    QTimer* jobEndingTimer = nullptr;
    QWidget* donateContainer = nullptr;

    QMenuBar* mainMenuBar = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* kodiMenu = nullptr;
    QMenu* utilityMenu = nullptr;
    QMenu* aboutMenu = nullptr;
    QMenu* helpMenu = nullptr;

    QAction* actionAbout = nullptr;
    QAction* actionQuit = nullptr;
    QAction* actionHelp = nullptr;
    QAction* actionReboot = nullptr;
    QAction* actionDownload_Kodi = nullptr;
    QAction* actionView_Kodi_Log = nullptr;
    QAction* actionView_Morvane_Log = nullptr;
    QAction* actionWireless_ADBD = nullptr;
    QAction* actionProjectivy = nullptr;
    QAction* actionKodi_data_usage = nullptr;
    QAction* actionKodi_version = nullptr;
    QAction* actionPreferences = nullptr;
    QAction* actionInfoArchitecture = nullptr;
    QAction* actiondelthumb = nullptr;
    QAction* actionPush_remote = nullptr;
    QAction* actionSplash_Screen = nullptr;
    QAction* actionView_Changelog = nullptr;
    QAction* actionErase_Morvane = nullptr;
    QAction* actionReinstall_Busybox = nullptr;
    QAction* actionGet_UID_from_APK_file = nullptr;
    QAction* actionSend_text = nullptr;
    QAction* actionCreate_kodi_data = nullptr;
    QAction* actionEdit_XML = nullptr;
    QAction* actionSwitch_View = nullptr;
    QAction* actionReload_devices = nullptr;
    QAction* actionOculus_VR = nullptr;

    const QSize largeWindowSize{850, 525};
    const QSize largePageButtonSize{180, 66};
    const QSize largeDeviceButtonSize{160, 32};
    const QSize mediumWindowSize{750, 425};
    const QSize mediumPageButtonSize{130, 46};
    const QSize mediumDeviceButtonSize{110, 32};
    const QSize smallWindowSize{710, 375};
    const QSize smallPageButtonSize{110, 36};
    const QSize smallDeviceButtonSize{100, 32};
    int largeFontSize = 22;
    int mediumFontSize = 20;
    int smallFontSize = 18;
    int fileManagerFontSize = 12;
    QSize pageButtonSize;
    QSize windowSize;
    QSize deviceButtonSize;
};
