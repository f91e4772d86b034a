#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class backupDialog;
}

// "Kodi Backup": the partition of Kodi's data and the partition of its
// thumbnails, each "/sdcard/" or a folder of the device's storage.
class backupDialog : public QDialog {
    Q_OBJECT

public:
    explicit backupDialog(QWidget* parent = nullptr);
    ~backupDialog() override;

    // Fills both lists with "/sdcard/" and the device's storage folders.
    void listPartitions(const QString& adbPrefix);

    QString dataPartition() const;
    QString thumbnailPartition() const;

private:
    Ui::backupDialog* ui;
};
