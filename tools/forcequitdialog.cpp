/*
 * Backs the dialog that asks for the string Start App or Stop App uses: mode 1 sets the start
 * wording and makes the preset buttons fill in a package/activity component, while any other mode
 * sets the stop wording and a bare package name. commandText hands back whatever the field holds
 * when the dialog closes.
 */
#include "tools/forcequitdialog.h"

#include "ui_forcequitdialog.h"

namespace {

// For mode 1 this is the component to start, package then activity after the slash; for any other
// mode it is only the package, which is all a stop needs.
QString kodiValue(int mode)
{
    return mode == 1 ? QStringLiteral("org.xbmc.kodi/org.xbmc.kodi.Splash") : QStringLiteral("org.xbmc.kodi");
}

QString spmcValue(int mode)
{
    return mode == 1 ? QStringLiteral("com.semperpax.spmc16/com.semperpax.spmc16.Splash")
                     : QStringLiteral("com.semperpax.spmc16");
}

} // namespace

forcequitDialog::forcequitDialog(int mode, const QString& text, QWidget* parent)
    : QDialog(parent)
    , mode(mode)
    , ui(new Ui::forcequitDialog)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    // Only 1 means start; every other value gets the stop texts.
    if (mode == 1) {
        ui->title->setText(QStringLiteral("Start Application"));
        ui->explainLabel->setText(QStringLiteral("String: app starting activity"));
    } else {
        ui->title->setText(QStringLiteral("Stop Application"));
        ui->explainLabel->setText(QStringLiteral("String: app package name"));
    }
    ui->packagename->setText(text);
}

forcequitDialog::~forcequitDialog()
{
    delete ui;
}

QString forcequitDialog::commandText() const
{
    return ui->packagename->text();
}

void forcequitDialog::on_kodiButton_clicked()
{
    ui->packagename->setText(kodiValue(mode));
}

void forcequitDialog::on_spmcButton_clicked()
{
    ui->packagename->setText(spmcValue(mode));
}

void forcequitDialog::on_otherButton_clicked()
{
    ui->packagename->clear();
}

// Fills in the same value as the first preset button.
void forcequitDialog::on_pushButton_clicked()
{
    ui->packagename->setText(kodiValue(mode));
}
