/*
 * Backs the keypad remote: every button slot maps to one Android key code and passes it to
 * sendKey. sendKey appends the code to the prefix stored by setCommandPrefix and runs that line
 * with adb, so the prefix has to be set before the dialog is shown.
 */
#include "tools/keyboarddialog.h"

#include "ui_keyboarddialog.h"

#include "core/runners.h"

namespace {
// Android's key codes.
enum KeyCode {
    // These are the numbers the input keyevent command expects; only keys that have a button are
    // listed.
    KeyHome = 3,
    KeyBack = 4,
    KeyDpadUp = 19,
    KeyDpadDown = 20,
    KeyDpadLeft = 21,
    KeyDpadRight = 22,
    KeyDpadCenter = 23,
    KeyPower = 26,
    KeyMenu = 82,
    KeyMediaPlayPause = 85,
    KeyMediaRewind = 89,
    KeyMediaFastForward = 90,
};
} // namespace

keyboardDialog::keyboardDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::keyboardDialog)
    , m_prefix(QString())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

keyboardDialog::~keyboardDialog()
{
    delete ui;
}

void keyboardDialog::setCommandPrefix(const AdbLine& prefix)
{
    m_prefix = prefix;
}

// Works on a copy, so the stored prefix stays the same from press to press: Up sends the prefix
// followed by 19.
void keyboardDialog::sendKey(int code)
{
    // A key that fails on the device shows nothing, like a remote's would.
    runAdbCommand(AdbLine(m_prefix).number(code));
}

void keyboardDialog::on_upButton_clicked()
{
    sendKey(KeyDpadUp);
}

void keyboardDialog::on_downButton_clicked()
{
    sendKey(KeyDpadDown);
}

void keyboardDialog::on_leftButton_clicked()
{
    sendKey(KeyDpadLeft);
}

void keyboardDialog::on_rightButton_clicked()
{
    sendKey(KeyDpadRight);
}

void keyboardDialog::on_homeButton_clicked()
{
    sendKey(KeyHome);
}

void keyboardDialog::on_selectButton_clicked()
{
    sendKey(KeyDpadCenter);
}

void keyboardDialog::on_fastforwardButton_clicked()
{
    sendKey(KeyMediaFastForward);
}

void keyboardDialog::on_menuButton_clicked()
{
    sendKey(KeyMenu);
}

void keyboardDialog::on_rewindButton_clicked()
{
    sendKey(KeyMediaRewind);
}

void keyboardDialog::on_playpauseButton_clicked()
{
    sendKey(KeyMediaPlayPause);
}

void keyboardDialog::on_backButton_clicked()
{
    sendKey(KeyBack);
}

void keyboardDialog::on_powerButton_clicked()
{
    sendKey(KeyPower);
}
