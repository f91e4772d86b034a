#include "dialogs/adblogdialog.h"

#include "ui_adblogdialog.h"

#include "core/programlog.h"
#include "core/prompt.h"
#include "dialogs/dialogkeys.h"

#include <QFile>
#include <QTextStream>

QString programLogText;
bool showCurrentLog = true;

namespace {
QString chosenLogName()
{
    return showCurrentLog ? programLogName : previousLogName;
}
} // namespace

void loadProgramLog()
{
    const QString name = chosenLogName();
    QFile file(logDirectory() + name);
    if (!file.exists()) {
        Prompt::critical(nullptr, QString(), QStringLiteral("Can't find ") + name + QLatin1Char('\n'),
                         Prompt::Cancel);
        showCurrentLog = true;
        return;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        programLogText.clear();
        return;
    }
    QTextStream in(&file);
    programLogText = in.readAll();
}

adblogDialog::adblogDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::adblogDialog)
{
    ui->setupUi(this);
    connect(ui->quitButton, &QPushButton::clicked, this, &QDialog::close);
    makeEnterButton(ui->quitButton);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    showCurrentLog = true;
    loadProgramLog();
    showChosenLog();
}

adblogDialog::~adblogDialog()
{
    delete ui;
}

void adblogDialog::showChosenLog()
{
    ui->logfileName->setText(chosenLogName());
    ui->logBrowser->setPlainText(programLogText);
}

void adblogDialog::on_copyButton_clicked()
{
    Prompt::instance().setClipboardText(programLogText);
}

void adblogDialog::on_swapButton_clicked()
{
    showCurrentLog = !showCurrentLog;
    loadProgramLog();
    showChosenLog();
}
