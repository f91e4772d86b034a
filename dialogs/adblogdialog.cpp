#include "dialogs/adblogdialog.h"

#include "ui_adblogdialog.h"

#include "core/backgroundwork.h"
#include "core/programlog.h"
#include "core/programlogtext.h"
#include "core/prompt.h"
#include "dialogs/dialogkeys.h"
#include "dialogs/textdocumentbuilder.h"

#include <QFile>

QString programLogText;
bool showCurrentLog = true;

namespace {
// What the viewer shows of programLogText: its end, for a long log.
QString shownLogText;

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
    ProgramLogContent content;
    QString before;
    QString shownBefore;
    before.swap(programLogText);
    shownBefore.swap(shownLogText);
    runInBackground([&path, &content, &before, &shownBefore] {
        before = QString();
        shownBefore = QString();
        content = readProgramLog(path);
    });
    programLogText.swap(content.copied);
    shownLogText.swap(content.shown);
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
    // A copy of the text stays as it is while another viewer loads.
    QString shown = shownLogText;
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
