/*
 * Shows Kodi's log, read from the device over adb. load() streams the adb output through a
 * KodiLogReader into a text document and keeps every piece it shows in m_shown, so Copy returns
 * exactly the text on view. showLog sets the device and folder and loads "kodi.log". Swap flips
 * between the two file names and reloads, treating a missing file as empty.
 */
#include "kodi/klogdialog.h"

#include "ui_klogdialog.h"

#include "core/adbline.h"
#include "core/kodi/kodilogtext.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "dialogs/textdocumentbuilder.h"

klogDialog::klogDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::klogDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Fixed minimum size in pixels, so the browser and buttons are never squeezed below it.
    setMinimumSize(615, 595);
    connect(ui->kquitButton, &QPushButton::clicked, this, &QDialog::reject);
}

klogDialog::~klogDialog()
{
    delete ui;
}

void klogDialog::showLog(const QString& adbPrefix, const QString& logFolder)
{
    m_prefix = adbPrefix;
    m_folder = logFolder;
    m_showsCurrent = true;
    load(false);
}

void klogDialog::load(bool missingIsEmpty)
{
    const QString name = m_showsCurrent ? m_currentName : m_formerName;
    ui->klogfileName->setText(name);
    // Reading and showing a long log takes a moment, and events go on meanwhile.
    ui->kcopyButton->setEnabled(false);
    ui->kswapButton->setEnabled(false);
    KodiLogReader reader;
    TextDocumentBuilder document;
    QStringList shown;
    // Empty pieces are skipped, so m_shown holds only text that reached the document.
    const auto show = [&shown, &document](const QString& text) {
        if (text.isEmpty())
            return;
        shown << text;
        document.append(text);
    };
    runAdbCommandStreamed(kodiLogReadLine(AdbLine(m_prefix), m_folder + name),
                          [&reader, &show](const QByteArray& bytes) { show(reader.read(bytes)); });
    // An answer that is no log comes whole at the end.
    const QString rest = reader.finish();
    // The answer is dropped only when it is not a log, missingIsEmpty is set and adb said the file
    // is missing. So a missing old log after Swap shows blank, while a missing log on first show
    // displays adb's message.
    if (reader.isLog() || !missingIsEmpty || !rest.contains(QLatin1String("No such file or directory")))
        show(rest);
    document.showIn(ui->klogBrowser);
    // m_shown is replaced as a whole, so shownText() reflects only the last load.
    m_shown = shown;
    ui->kcopyButton->setEnabled(true);
    ui->kswapButton->setEnabled(true);
}

void klogDialog::on_kcopyButton_clicked()
{
    Prompt::instance().setClipboardText(shownText());
    // Copy also closes the dialog as accepted.
    accept();
}

void klogDialog::on_kswapButton_clicked()
{
    m_showsCurrent = !m_showsCurrent;
    load(true);
}
