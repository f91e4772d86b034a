/*
 * A dialog that shows Kodi's log from this computer's Kodi folder for the given system code.
 * showLogs reads kodi.log and kodi.old.log once, in the background, each as a tail when it is
 * long. Swap toggles m_showsCurrent and rebuilds the view from the stored text. Copy puts the
 * shown text on the clipboard.
 */
#include "kodi/oslogdialog.h"

#include "ui_oslogdialog.h"

#include "core/backgroundwork.h"
#include "core/kodi/kodilogtext.h"
#include "core/logfiletail.h"
#include "core/prompt.h"
#include "dialogs/textdocumentbuilder.h"

#include <QDir>

namespace {

const QString currentLogName = QStringLiteral("kodi.log");
const QString formerLogName = QStringLiteral("kodi.old.log");

// The folder that holds Kodi's logs on that system, ending with "/".
QString kodiLogFolder(const QString& osCode)
{
    const QString home = QDir::homePath();
    // Any code other than "1" or "2" takes the home ".kodi" folder.
    if (osCode == QLatin1String("1"))
        return home + QStringLiteral("/AppData/Roaming/Kodi/");
    if (osCode == QLatin1String("2"))
        return home + QStringLiteral("/Library/Logs/");
    return home + QStringLiteral("/.kodi/");
}

// All of a log up to kodiLogShownBytes; of a longer one (Kodi's logs grow
// to gigabytes) only its end, read without the rest.
QString readLog(const QString& path)
{
    // Reads at most kodiLogShownBytes from the end. An opened file with nothing left out is shown
    // whole.
    const LogFileTail tail = readLogFileTail(path, kodiLogShownBytes);
    if (!tail.opened)
        return QStringLiteral("Log file not found at ") + path;
    // Nothing was cut, so the bytes are the whole log and no notice is added.
    if (tail.leftOutBytes == 0)
        return QString::fromUtf8(tail.bytes);
    // The notice gets the log's size, the bytes left out and the bytes kept; a 1000-byte log with
    // 800 left out keeps 200.
    return kodiLogNotice(tail.logBytes, tail.leftOutBytes, tail.logBytes - tail.leftOutBytes) + QLatin1Char('\n')
           + QString::fromUtf8(tail.bytes);
}

} // namespace

oslogDialog::oslogDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::oslogDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->osquitButton, &QPushButton::clicked, this, &QDialog::reject);
}

oslogDialog::~oslogDialog()
{
    delete ui;
}

void oslogDialog::showLogs(const QString& osCode)
{
    const QString folder = kodiLogFolder(osCode);
    // Reading and decoding megabytes takes a moment.
    QString current;
    QString former;
    // Both logs are read in one run, so Swap later needs no file access.
    runInBackground([&folder, &current, &former] {
        current = readLog(folder + currentLogName);
        former = readLog(folder + formerLogName);
    });
    m_currentText = current;
    m_formerText = former;
    // Each showLogs call starts again on the current log.
    m_showsCurrent = true;
    showChosen();
}

QString oslogDialog::shownText() const
{
    return m_showsCurrent ? m_currentText : m_formerText;
}

void oslogDialog::showChosen()
{
    ui->oslogfileName->setText(m_showsCurrent ? currentLogName : formerLogName);
    // A fresh builder for each view; showIn hands its document to the browser.
    TextDocumentBuilder document;
    document.append(shownText());
    document.showIn(ui->oslogBrowser);
}

void oslogDialog::on_oscopyButton_clicked()
{
    // Copies the whole stored text, notice included, then closes the dialog as accepted.
    Prompt::instance().setClipboardText(shownText());
    accept();
}

void oslogDialog::on_osswapButton_clicked()
{
    m_showsCurrent = !m_showsCurrent;
    showChosen();
}
