/*
 * Fills the form with the device's current timer texts and keeps the radio buttons in step with
 * them. The on and off buttons overwrite the texts with values from sleepTimerSetting and
 * screensaverSetting. The sleep pair depends on m_release, so setSleepValue must come before
 * setSdk, which picks the sleep radio by comparing the text already set.
 */
#include "tools/sleepdialog.h"

#include "ui_sleepdialog.h"

#include "core/tools/sleeptimers.h"

namespace {
// Just below the title's line.
constexpr int deviceLabelTop = 31;
} // namespace

sleepDialog::sleepDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::sleepDialog)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Set timers"));
    // No input mask: a mask drops what it does not take without a word
    // ("1e5" would read 15). The action checks the whole text instead.
    centre(ui->title, 10);
    centre(ui->deviceLabel, deviceLabelTop);
}

sleepDialog::~sleepDialog()
{
    delete ui;
}

void sleepDialog::centre(QWidget* label, int y)
{
    label->adjustSize();
    // Centred by x = (dialog width - label width) / 2, so a 450-wide dialog and a 150-wide label
    // give x = 150. adjustSize runs first so that the width fits the current text.
    label->move((width() - label->width()) / 2, y);
}

void sleepDialog::setSleepValue(const QString& value)
{
    ui->sleepEdit->setText(value);
}

void sleepDialog::setScreenValue(const QString& value)
{
    ui->screenEdit->setText(value);
    // Only the exact text "30000" selects screenOn; any other text, the empty one included,
    // selects screenOff.
    if (value == QLatin1String("30000"))
        ui->screenOn->setChecked(true);
    else
        ui->screenOff->setChecked(true);
}

void sleepDialog::setInfo(const QString& text)
{
    ui->deviceLabel->setText(text);
    centre(ui->deviceLabel, deviceLabelTop);
}

void sleepDialog::setSdk(const QString& number)
{
    ui->androidLabel->setText(number);
    m_release = number.toInt();
    if (ui->sleepEdit->text() == sleepTimerSetting(m_release).offValue)
        ui->sleepOff->setChecked(true);
    else
        ui->sleepOn->setChecked(true);
}

QString sleepDialog::sleepValue() const
{
    return ui->sleepEdit->text();
}

QString sleepDialog::screenValue() const
{
    return ui->screenEdit->text();
}

void sleepDialog::on_sleepOn_clicked()
{
    ui->sleepEdit->setText(sleepTimerSetting(m_release).onValue);
}

void sleepDialog::on_sleepOff_clicked()
{
    ui->sleepEdit->setText(sleepTimerSetting(m_release).offValue);
}

void sleepDialog::on_screenOn_clicked()
{
    ui->screenEdit->setText(screensaverSetting().onValue);
    ui->screenOn->setChecked(true);
}

void sleepDialog::on_screenOff_clicked()
{
    ui->screenEdit->setText(screensaverSetting().offValue);
    ui->screenOff->setChecked(true);
}
