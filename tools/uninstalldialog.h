#pragma once

#include "core/adbline.h"
#include "core/targetdevice.h"

#include <QDialog>
#include <QString>

namespace Ui {
class uninstallDialog;
}

// The package picker of Uninstall APK: the device's packages, optionally
// filtered, and whether to keep the app's data. The constructor already
// reads the list; the caller runs the dialog and reads the choice back.
class uninstallDialog : public QDialog {
    Q_OBJECT

public:
    // The packages of device, listed by its serial; the title shows its address.
    explicit uninstallDialog(const TargetDevice& device, QWidget* parent = nullptr);
    ~uninstallDialog() override;

    // The package of the one selected item, else an empty text.
    QString selectedPackage() const;
    bool keepData() const;

    // How long a listing may take before adb is stopped (30 s).
    static void setListingTimeout(int milliseconds);
    static int listingTimeout();

public slots:
    void loadList();
    void makeFile();
    void loadBox();
    void on_applyButton_clicked();
    void on_apkclearButton_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AdbLine listCommand() const;

    TargetDevice device;
    Ui::uninstallDialog* ui;
    AdbLine packageListCommand = AdbLine::withoutDevice();
    QString packageListOutput;
    bool listingFailed = false;
};
