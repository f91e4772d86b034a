#pragma once

#include "core/deviceproof.h"
#include "core/targetdevice.h"
#include "filemanager/fileoperations.h"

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
class usbfileDialog : public QDialog, private FileOperationsHost {
    Q_OBJECT

public:
    // kodiView adds Kodi's folders to the folder choice; fontSize is the
    // pixel size of the panes' font.
    usbfileDialog(bool kodiView, int fontSize, QWidget* parent);
    ~usbfileDialog() override;

    void setDevice(const TargetDevice& device) { m_device = device; }
    const TargetDevice& device() const { return m_device; }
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

    // The operations of the panes' context menu, on the active pane's
    // selection and folder (see FileOperations).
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
    // Whether path is a folder on the device; Unreachable when adb could
    // not ask it.
    DeviceCheck is_directory(const QString& path);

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
    // FileOperationsHost
    QWidget* dialogParent() override { return this; }
    QString runLong(const AdbLine& line, int* exitCode) override { return run_with_progress(line, exitCode); }
    void refreshPanes() override;

    // False, after saying so, when the device could not be reached; the
    // pane then stays as it was.
    bool listFolder(bool paneOne, const QString& dir);
    void openEntry(bool paneOne, const QModelIndex& index);
    // The folder of a kodiDirs entry; empty, after saying so, when the
    // device could not be reached.
    QString kodiDirsFolder(int index);
    // Says that the device could not be reached, once for the listings of
    // one refresh.
    void tellUnreachable(const QString& reason);

    CustomListWidget* pane(bool paneOne) const;
    QString& folder(bool paneOne) { return paneOne ? current_directory1 : current_directory2; }
    // The texts of the active pane's selection, in the order the pane gives them.
    QStringList activeSelection() const;
    FileOperations operations() { return FileOperations(m_device, *this); }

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
