/*
 * Edits Kodi's cache mode, memory size and read factor, plus a legacy-format checkbox, through
 * plain getters and setters on the widgets. settings() bundles the current widget values into a
 * CacheSettings. A preset or reset passes those values through withCachePreset and writes back
 * only the mode, size and factor, so the checkbox keeps its state. Write XML records 2 in a
 * file-level result and accepts; the caller reads resultCode() after exec. Copy puts
 * cacheSettingsText of the current values on the clipboard and leaves the dialog open.
 */
#include "kodi/cachedialog.h"

#include "ui_cachedialog.h"

#include "core/prompt.h"

namespace {
// Shared by every cacheDialog and never reset by the constructor or by Cancel, so a later dialog
// closed with Cancel still reports an earlier Write XML.
int cacheResult = 0;
} // namespace

cacheDialog::cacheDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::cacheDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

cacheDialog::~cacheDialog()
{
    delete ui;
}

int cacheDialog::bufferMode() const
{
    return ui->buffermode->currentIndex();
}

QString cacheDialog::memorySize() const
{
    return ui->buffersize->text();
}

QString cacheDialog::readFactor() const
{
    return ui->bufferfactor->text();
}

bool cacheDialog::legacyFormat() const
{
    return ui->xmlcheck->isChecked();
}

void cacheDialog::setBufferMode(const int& index)
{
    ui->buffermode->setCurrentIndex(index);
}

void cacheDialog::setMemorySize(const QString& size)
{
    ui->buffersize->setText(size);
}

void cacheDialog::setReadFactor(const QString& factor)
{
    ui->bufferfactor->setText(factor);
}

void cacheDialog::setLegacyFormat(const bool& legacy)
{
    ui->xmlcheck->setChecked(legacy);
}

int cacheDialog::resultCode()
{
    return cacheResult;
}

CacheSettings cacheDialog::settings() const
{
    CacheSettings settings;
    settings.modeIndex = bufferMode();
    settings.memorySize = memorySize();
    settings.readFactor = readFactor();
    settings.legacyFormat = legacyFormat();
    return settings;
}

void cacheDialog::apply(CachePreset preset)
{
    // withCachePreset receives the current values and returns the ones to show. legacyFormat is
    // not written back here.
    const CacheSettings values = withCachePreset(settings(), preset);
    setBufferMode(values.modeIndex);
    setMemorySize(values.memorySize);
    setReadFactor(values.readFactor);
}

void cacheDialog::on_cpreset1_clicked()
{
    apply(CachePreset::PS1);
}

void cacheDialog::on_cpreset2_clicked()
{
    apply(CachePreset::PS2);
}

void cacheDialog::on_cpreset3_clicked()
{
    apply(CachePreset::PS3);
}

void cacheDialog::on_writecxml_clicked()
{
    // This is set before accept() so that resultCode() is already 2 when exec() returns in the
    // caller.
    cacheResult = 2;
    accept();
}

void cacheDialog::on_resetcxml_clicked()
{
    // Reset also clears the preset radio buttons, because the values shown no longer match any
    // preset.
    apply(CachePreset::Reset);
    // Exclusive radio buttons cannot all be unchecked while exclusive.
    for (QRadioButton* preset : {ui->cpreset1, ui->cpreset2, ui->cpreset3}) {
        preset->setAutoExclusive(false);
        preset->setChecked(false);
        // Exclusivity is restored on each button, so later clicks still leave only one preset
        // checked.
        preset->setAutoExclusive(true);
    }
}

void cacheDialog::on_copyxml_clicked()
{
    Prompt::instance().setClipboardText(cacheSettingsText(settings()));
}
