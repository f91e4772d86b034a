#include "kodi/oslogdialog.h"

#include "ui_oslogdialog.h"

#include "core/prompt.h"
#include "dialogs/textdocumentbuilder.h"

#include <QDir>
#include <QFile>

namespace {

const QString currentLogName = QStringLiteral("kodi.log");
const QString formerLogName = QStringLiteral("kodi.old.log");

// The folder that holds Kodi's logs on that system, ending with "/".
QString kodiLogFolder(const QString& osCode)
{
    const QString home = QDir::homePath();
    if (osCode == QLatin1String("1"))
        return home + QStringLiteral("/AppData/Roaming/Kodi/");
    if (osCode == QLatin1String("2"))
        return home + QStringLiteral("/Library/Logs/");
    return home + QStringLiteral("/.kodi/");
}

QString readLog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("Log file not found at ") + path;
    return QString::fromUtf8(file.readAll());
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
    m_currentText = readLog(folder + currentLogName);
    m_formerText = readLog(folder + formerLogName);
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
    TextDocumentBuilder document;
    document.append(shownText());
    document.showIn(ui->oslogBrowser);
}

void oslogDialog::on_oscopyButton_clicked()
{
    Prompt::instance().setClipboardText(shownText());
    accept();
}

void oslogDialog::on_osswapButton_clicked()
{
    m_showsCurrent = !m_showsCurrent;
    showChosen();
}
