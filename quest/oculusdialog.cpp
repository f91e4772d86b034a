/*
 * Holds the Quest settings form. The constructor builds the designer form with a compact style,
 * each setter writes one combo index or line text, and each getter reads the same widget back. The
 * caller fills the fields, runs the dialog, then reads the getters together with mode, which each
 * of the three buttons sets before closing. Cancel rejects, while Save and OK both accept, so a
 * caller can tell those two apart only by mode.
 */
#include "quest/oculusdialog.h"

#include "ui_oculusdialog.h"

// ui is allocated here and freed in the destructor. Every setter and getter relies on the widgets
// that setupUi creates from it.
oculusDialog::oculusDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::oculusDialog)
{
    // setupUi must run before any ui member is touched, because it creates every widget the
    // setters and getters use.
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Quest Settings"));
    // The form's fixed widths are those of a small dialog font; the
    // program's larger font and padded fields would clip its texts.
    setStyleSheet(QStringLiteral("QWidget { font-size: 9pt; } QLineEdit { padding: 0px 2px; } "
                                 "QPushButton { padding: 2px 4px; }"));
}

// Only the form object is deleted here; the widgets setupUi made are children of the dialog and
// are destroyed with it.
oculusDialog::~oculusDialog()
{
    delete ui;
}

void oculusDialog::setTitleText(const QString& text)
{
    ui->title->setText(text);
}

void oculusDialog::setBatteryText(const QString& text)
{
    ui->battery1Label->setText(text);
}

// Each index setter hands its value to the combo box as is, with no range check of its own.
void oculusDialog::setPowerIndex(int index)
{
    ui->powerBox->setCurrentIndex(index);
}

void oculusDialog::setProximityIndex(int index)
{
    ui->proximityBox->setCurrentIndex(index);
}

void oculusDialog::setGuardianIndex(int index)
{
    ui->guardianBox->setCurrentIndex(index);
}

void oculusDialog::setCpuLevelIndex(int index)
{
    ui->cpulevelBox->setCurrentIndex(index);
}

void oculusDialog::setGpuLevelIndex(int index)
{
    ui->gpulevelBox->setCurrentIndex(index);
}

void oculusDialog::setRefreshIndex(int index)
{
    ui->refreshBox->setCurrentIndex(index);
}

void oculusDialog::setExperIndex(int index)
{
    ui->experBox->setCurrentIndex(index);
}

void oculusDialog::setTextureIndex(int index)
{
    ui->textureBox->setCurrentIndex(index);
}

void oculusDialog::setResolutionIndex(int index)
{
    ui->resolutionBox->setCurrentIndex(index);
}

void oculusDialog::setFoveation1Index(int index)
{
    ui->foveation1Box->setCurrentIndex(index);
}

void oculusDialog::setFoveation2Index(int index)
{
    ui->foveation2Box->setCurrentIndex(index);
}

void oculusDialog::setRateCaptureIndex(int index)
{
    ui->ratecaptureBox->setCurrentIndex(index);
}

void oculusDialog::setChromaticIndex(int index)
{
    ui->chromaticBox->setCurrentIndex(index);
}

void oculusDialog::setLinkIndex(int index)
{
    ui->linkBox->setCurrentIndex(index);
}

// Each text setter writes the string verbatim, with no validation or trimming.
void oculusDialog::setCaptureHeightText(const QString& text)
{
    ui->captureHeight->setText(text);
}

void oculusDialog::setCaptureWidthText(const QString& text)
{
    ui->captureWidth->setText(text);
}

void oculusDialog::setTextureHeightText(const QString& text)
{
    ui->textureHeight->setText(text);
}

void oculusDialog::setTextureWidthText(const QString& text)
{
    ui->textureWidth->setText(text);
}

void oculusDialog::setCaptureBitrateText(const QString& text)
{
    ui->captureBitrate->setText(text);
}

void oculusDialog::setFovUpText(const QString& text)
{
    ui->fovup->setText(text);
}

void oculusDialog::setFovDownText(const QString& text)
{
    ui->fovdown->setText(text);
}

void oculusDialog::setFovInText(const QString& text)
{
    ui->fovin->setText(text);
}

void oculusDialog::setFovOutText(const QString& text)
{
    ui->fovout->setText(text);
}

// Each index getter returns the combo box's current index, which is -1 when the box has no
// selection.
int oculusDialog::powerIndex() const
{
    return ui->powerBox->currentIndex();
}

int oculusDialog::proximityIndex() const
{
    return ui->proximityBox->currentIndex();
}

int oculusDialog::guardianIndex() const
{
    return ui->guardianBox->currentIndex();
}

int oculusDialog::cpuLevelIndex() const
{
    return ui->cpulevelBox->currentIndex();
}

int oculusDialog::gpuLevelIndex() const
{
    return ui->gpulevelBox->currentIndex();
}

int oculusDialog::refreshIndex() const
{
    return ui->refreshBox->currentIndex();
}

int oculusDialog::experIndex() const
{
    return ui->experBox->currentIndex();
}

int oculusDialog::textureIndex() const
{
    return ui->textureBox->currentIndex();
}

int oculusDialog::resolutionIndex() const
{
    return ui->resolutionBox->currentIndex();
}

int oculusDialog::foveation1Index() const
{
    return ui->foveation1Box->currentIndex();
}

int oculusDialog::foveation2Index() const
{
    return ui->foveation2Box->currentIndex();
}

int oculusDialog::rateCaptureIndex() const
{
    return ui->ratecaptureBox->currentIndex();
}

int oculusDialog::chromaticIndex() const
{
    return ui->chromaticBox->currentIndex();
}

int oculusDialog::linkIndex() const
{
    return ui->linkBox->currentIndex();
}

// Each text getter returns the field exactly as typed, which may be empty.
QString oculusDialog::captureHeightText() const
{
    return ui->captureHeight->text();
}

QString oculusDialog::captureWidthText() const
{
    return ui->captureWidth->text();
}

QString oculusDialog::textureHeightText() const
{
    return ui->textureHeight->text();
}

QString oculusDialog::textureWidthText() const
{
    return ui->textureWidth->text();
}

QString oculusDialog::captureBitrateText() const
{
    return ui->captureBitrate->text();
}

QString oculusDialog::fovUpText() const
{
    return ui->fovup->text();
}

QString oculusDialog::fovDownText() const
{
    return ui->fovdown->text();
}

QString oculusDialog::fovInText() const
{
    return ui->fovin->text();
}

QString oculusDialog::fovOutText() const
{
    return ui->fovout->text();
}

void oculusDialog::on_cancelButton_clicked()
{
    // mode 2 together with reject() gives the same result as Escape or closing the window.
    mode = 2;
    reject();
}

void oculusDialog::on_saveButton_clicked()
{
    // Save accepts with mode 1, so the caller stores the values without sending them.
    mode = 1;
    accept();
}

void oculusDialog::on_okButton_clicked()
{
    // OK accepts with mode 0, the only mode that both sends and saves.
    mode = 0;
    accept();
}
