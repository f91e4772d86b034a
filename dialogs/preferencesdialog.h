/*
 * Declares a dialog that keeps no settings of its own. Each setter writes straight into a widget
 * and each getter reads it back, so the values live only as long as the dialog. The private
 * helpers build one row each and wire its button. The update check runs through two slots that
 * share one network manager.
 */
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QNetworkAccessManager;
class QPushButton;
class QVBoxLayout;

// The Preferences dialog: the user-facing keys of "morvane.json", filled and
// read back by MainWindow::on_actionPreferences_triggered, and a manual check
// for a newer version of the program.
class adbprefDialog : public QDialog {
    Q_OBJECT

public:
    explicit adbprefDialog(QWidget* parent);

    void setCheckVersion(bool on);
    bool checkVersion() const;
    void setAskScrcpy(bool on);
    bool askScrcpy() const;
    void setStartView(bool on);
    bool startView() const;
    // The index getters give -1 when a combo has no current item, as QComboBox does.
    void setDefaultWindowIndex(int index);
    int defaultWindowIndex() const;
    void setLinTermIndex(int index);
    int linTermIndex() const;
    void setMacTermIndex(int index);
    int macTermIndex() const;
    void setDownloadFolder(const QString& folder);
    QString downloadFolder() const;
    void setInstallFolder(const QString& folder);
    QString installFolder() const;
    void setBackupFolder(const QString& folder);
    QString backupFolder() const;
    // Holds a folder: the ADB picker stores the folder of the chosen file, not the file itself.
    void setLocalAdb(const QString& folder);
    QString localAdb() const;
    void setFmFontIndex(int index);
    int fmFontIndex() const;
    void setLgFontIndex(int index);
    int lgFontIndex() const;
    void setMdFontIndex(int index);
    int mdFontIndex() const;
    void setSmFontIndex(int index);
    int smFontIndex() const;

private slots:
    void on_checkButton_clicked();
    void onRequestCompleted();
    void on_downloadButton_clicked();
    void on_installButton_clicked();
    void on_backupButton_clicked();
    void on_adbButton_clicked();

private:
    void buildUi();
    // A negative spacing keeps the row layout's default spacing.
    QComboBox* addComboRow(QVBoxLayout* layout, const QString& label, const QString& name,
                           const QStringList& items, int spacing);
    // Creates a button and an edit that share one tooltip; the button runs slot when clicked.
    QLineEdit* addFolderRow(QVBoxLayout* layout, const QString& text, const QString& buttonName,
                            const QString& editName, const QString& toolTip, void (adbprefDialog::*slot)());
    void chooseFolder(QLineEdit* edit, const QString& title);

    // Owned by the dialog as its child and handed to each update check.
    QNetworkAccessManager* networkManager = nullptr;
    QCheckBox* versionCheck = nullptr;
    QCheckBox* scrcpyArgs = nullptr;
    QCheckBox* startViewBox = nullptr;
    QComboBox* defaultWindow = nullptr;
    QComboBox* lgFontSelect = nullptr;
    QComboBox* mdFontSelect = nullptr;
    QComboBox* smFontSelect = nullptr;
    QComboBox* fmFontSelect = nullptr;
    // Built and filled like the other combos, but the constructor hides and disables it.
    QComboBox* macTerm = nullptr;
    QComboBox* linTerm = nullptr;
    QLineEdit* downloadEdit = nullptr;
    QLineEdit* installEdit = nullptr;
    QLineEdit* backupEdit = nullptr;
    QLineEdit* localAdbEdit = nullptr;
};
