#pragma once

#include "core/devicerecord.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QStringList>

namespace Ui {
class preferencesDialog;
}

// The "Device Record" editor: one row of the device table, filled and read
// back by RecordEditor. The narrow form (general view) hides the
// media-center fields but keeps their values.
class preferencesDialog : public QDialog {
    Q_OBJECT

public:
    preferencesDialog(QWidget* parent, bool kodiView);
    ~preferencesDialog() override;

    // The eleven fields the editor shows, through the setters below: a USB
    // record shows an empty port. No preset runs.
    void setRecord(const DeviceRecord& record);
    // The eleven fields as the user left them, untrimmed.
    DeviceRecord editedRecord() const;

    void setDescription(const QString& text);
    QString description() const;
    void setDaddr(const QString& text);
    QString daddr() const;
    void setPort(const QString& text);
    QString port() const;
    void setUsb(bool usb);
    bool isUsb() const;
    void setOsType(const QString& text);
    QString osType() const;
    void setDataRoot(const QString& text);
    QString dataRoot() const;
    void setPackageName(const QString& text);
    QString packageName() const;
    void setPullDir(const QString& text);
    QString pullDir() const;
    void setDisableRoot(bool disable);
    bool disableRoot() const;
    void setFilePath(const QString& text);
    QString filePath() const;
    void setScrcpyArg(const QString& text);
    QString scrcpyArg() const;

    void setDeviceList(const QStringList& serials);
    void setVersion(const QString& version);
    void setWsa(bool wsa);
    bool isWsa() const;
    void setScopedOverride(bool scoped);
    bool isScopedOverride() const;

private slots:
    void on_isusb_clicked(bool checked);
    void on_kodiButton_clicked();
    void on_spmcButton_clicked();
    void on_otherButton_clicked();
    void on_pfolderButton_clicked();
    void on_filepathButton_clicked();
    void on_listDevicesp_doubleClicked(const QModelIndex& index);
    void on_listkodirootBox_clicked();
    void on_wsa_clicked(bool checked);
    void on_scoped_clicked(bool checked);
    void on_ostypeBox_currentIndexChanged(int index);

private:
    void disable_ui();
    void enable_ui();
    void setMediaCenterFields();

    Ui::preferencesDialog* ui;
};
