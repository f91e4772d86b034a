#include "dialogs/adblogdialog.h"

#include "ui_adblogdialog.h"

#include "core/backgroundwork.h"
#include "core/programlog.h"
#include "core/programlogtext.h"
#include "core/prompt.h"
#include "dialogs/dialogkeys.h"
#include "dialogs/textdocumentbuilder.h"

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
    const QString path = logDirectory() + name;
    if (!QFile::exists(path)) {
        Prompt::critical(nullptr, QString(), QStringLiteral("Can't find ") + name + QLatin1Char('\n'),
                         Prompt::Cancel);
        showCurrentLog = true;
        return;
    }
    // Reading and decoding tens of megabytes takes a moment, and so does
    // letting the text read before go.
    QString text;
    QString before;
    before.swap(programLogText);
    runInBackground([&path, &text, &before] {
        before = QString();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        QTextStream in(&file);
        text = in.readAll();
    });
    programLogText = text;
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
    loadAndShow();
}

adblogDialog::~adblogDialog()
{
    delete ui;
}

void adblogDialog::loadAndShow()
{
    ui->copyButton->setEnabled(false);
    ui->swapButton->setEnabled(false);
    loadProgramLog();
    ui->logfileName->setText(chosenLogName());
    // A copy of the log's text stays as it is while another viewer loads.
    const QString log = programLogText;
    QString shown;
    runInBackground([&log, &shown] { shown = programLogShownText(log); });
    TextDocumentBuilder document;
    document.append(shown);
    shown.clear();
    document.showIn(ui->logBrowser);
    ui->copyButton->setEnabled(true);
    ui->swapButton->setEnabled(true);
}

void adblogDialog::on_copyButton_clicked()
{
    Prompt::instance().setClipboardText(programLogText);
}

void adblogDialog::on_swapButton_clicked()
{
    showCurrentLog = !showCurrentLog;
    loadAndShow();
}
