#pragma once

#include "core/targetdevice.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QStringList>

class AdbLine;
class CustomListWidget;

namespace Ui {
class usbfileDialog;
}

// The two-pane file manager of one device. Both panes show folders of the
// device the window was opened for; the operations of the panes' context
// menu act on the active pane (its selection and its folder) and the other
// pane's folder, or on the PC's pull folder. The window stays open beside
// the main window and keeps its device whatever is selected there later.
class usbfileDialog : public QDialog {
    Q_OBJECT

public:
    // kodiView adds Kodi's folders to the folder choice; fontSize is the
    // pixel size of the panes' font.
    usbfileDialog(bool kodiView, int fontSize, QWidget* parent);
    ~usbfileDialog() override;

    void setDevice(const TargetDevice& device) { m_device = device; }
    void setKodiPath(const QString& path) { kodiPath = path; }
    void setPullDir(const QString& dir) { pullDir = dir; }
    // The local folder of the working copies of edited files.
    void setScriptsFolder(const QString& folder) { scriptsFolder = folder; }
    void setTitle(const QString& title) { setWindowTitle(title); }

    // List a device folder into pane 1 / pane 2.
    void setPath1(const QString& dir);
    void setPath2(const QString& dir);

    // Runs a long command while the progress bar moves. exitCode, when
    // given, receives adb's exit code (see runAdbCommand).
    QString run_with_progress(const AdbLine& line, int* exitCode = nullptr);

    // The operations of the panes' context menu.
    void on_copyButton_clicked() { copy_or_move(0); }
    void on_moveButton_clicked() { copy_or_move(1); }
    void on_delButton_clicked();
    void on_renameButton_clicked();
    void on_mkdirButton_clicked();
    void on_pullButton_clicked();
    void on_editButton_clicked();
    void new_text();
    void on_resetButton_clicked();

    // mode 0 copies, 1 moves the active pane's selection into the other
    // pane's folder.
    void copy_or_move(int mode);
    // Copies or moves the other pane's selection into the active pane's
    // folder, as the user chooses: what follows a drop between the panes.
    void do_xcopy();
    void edit_file(const QString& path);
    // The device shell says path is a folder.
    bool is_directory(const QString& path);

public slots:
    void on_usblistWidget1_doubleClicked(const QModelIndex& index);
    void on_usblistWidget2_doubleClicked(const QModelIndex& index);
    void on_goButton_clicked();
    void on_clearButton_clicked();
    void on_customdir_returnPressed();
    void assignWindow1() { hasfocus = true; }
    void assignWindow2() { hasfocus = false; }
    void usbTimerEvent();
    void handleFilesDropped(const QStringList& fileNames, const QString& targetDir);
    // Deletes the window once it is closed and no operation waits inside it
    // (for a window made with new and left to itself after it finished).
    void releaseWhenIdle();

private slots:
    void userpush(const QStringList& filenames);
    void onExternalFilesDropped(const QStringList& filePaths, const QString& targetDir);

private:
    void listFolder(bool paneOne, const QString& dir);
    void openEntry(bool paneOne, const QModelIndex& index);
    QString kodiDirsFolder(int index);
    void refreshPanes();

    CustomListWidget* pane(bool paneOne) const;
    QString& folder(bool paneOne) { return paneOne ? current_directory1 : current_directory2; }
    // The texts of the active pane's selection, in the order the pane gives them.
    QStringList activeSelection() const;
    void transfer(const QStringList& entries, const QString& target, bool move);
    void pullEntries(const QStringList& entries);
    // Where adb pulls a device entry whose copy on the PC is local.
    QString pullDestination(const QString& local, bool isFolder) const;
    // Copies path into a fresh staging folder of the device's temporary
    // folder; returns the error text (the folder is gone again then), else
    // empty with *staging naming the folder.
    QString stageCopy(const QString& path, QString* staging);

    Ui::usbfileDialog* ui;
    TargetDevice m_device;
    QString kodiPath;
    QString pullDir;
    QString scriptsFolder;
    QString current_directory1 = QStringLiteral("/sdcard/");
    QString current_directory2 = QStringLiteral("/sdcard/");
    // The active pane: true for pane 1, false for pane 2.
    bool hasfocus = false;
    int progressRuns = 0;
    // Counts the listings of each pane, so that one that a newer listing
    // overtook while adb answered leaves the pane alone.
    int listings[2] = {0, 0};
};
