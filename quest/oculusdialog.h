#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class oculusDialog;
}

// The Quest settings form: the headset's title and battery levels, the
// override boxes (entry 0 "Choose" leaves a setting as it is), the custom
// size and field-of-view fields, and Cancel, Save and OK. It only holds
// values; the action fills it, runs it and reads it back.
class oculusDialog : public QDialog {
    Q_OBJECT

public:
    explicit oculusDialog(QWidget* parent);
    ~oculusDialog() override;

    // How the dialog ended: 0 OK (apply and save), 1 Save, 2 Cancel. Escape
    // and the window's close button leave it at 2.
    int mode = 2;

    // Device text, shown as plain text.
    void setTitleText(const QString& text);
    void setBatteryText(const QString& text);

    void setPowerIndex(int index);
    void setProximityIndex(int index);
    void setGuardianIndex(int index);
    void setCpuLevelIndex(int index);
    void setGpuLevelIndex(int index);
    void setRefreshIndex(int index);
    void setExperIndex(int index);
    void setTextureIndex(int index);
    void setResolutionIndex(int index);
    void setFoveation1Index(int index);
    void setFoveation2Index(int index);
    void setRateCaptureIndex(int index);
    void setChromaticIndex(int index);
    // The Link row lies below the window's first area; nothing sends it.
    void setLinkIndex(int index);
    void setCaptureHeightText(const QString& text);
    void setCaptureWidthText(const QString& text);
    void setTextureHeightText(const QString& text);
    void setTextureWidthText(const QString& text);
    void setCaptureBitrateText(const QString& text);
    void setFovUpText(const QString& text);
    void setFovDownText(const QString& text);
    void setFovInText(const QString& text);
    void setFovOutText(const QString& text);

    int powerIndex() const;
    int proximityIndex() const;
    int guardianIndex() const;
    int cpuLevelIndex() const;
    int gpuLevelIndex() const;
    int refreshIndex() const;
    int experIndex() const;
    int textureIndex() const;
    int resolutionIndex() const;
    int foveation1Index() const;
    int foveation2Index() const;
    int rateCaptureIndex() const;
    int chromaticIndex() const;
    int linkIndex() const;
    QString captureHeightText() const;
    QString captureWidthText() const;
    QString textureHeightText() const;
    QString textureWidthText() const;
    QString captureBitrateText() const;
    QString fovUpText() const;
    QString fovDownText() const;
    QString fovInText() const;
    QString fovOutText() const;

private slots:
    void on_cancelButton_clicked();
    void on_saveButton_clicked();
    void on_okButton_clicked();

private:
    Ui::oculusDialog* ui;
};
