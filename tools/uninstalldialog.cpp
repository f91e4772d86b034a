#include "tools/uninstalldialog.h"

#include "core/programlog.h"
#include "core/runners.h"
#include "tools/packagelist.h"

#include "ui_uninstalldialog.h"

#include <QKeyEvent>
#include <QListWidgetItem>

namespace {

int listingTimeoutMs = 30000;

} // namespace

uninstallDialog::uninstallDialog(const TargetDevice& device, QWidget* parent)
    : QDialog(parent)
    , device(device)
    , ui(new Ui::uninstallDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(device.record.daddr);
    loadList();
    makeFile();
    loadBox();
}

uninstallDialog::~uninstallDialog()
{
    delete ui;
}

void uninstallDialog::setListingTimeout(int milliseconds)
{
    listingTimeoutMs = milliseconds;
}

int uninstallDialog::listingTimeout()
{
    return listingTimeoutMs;
}

QString uninstallDialog::selectedPackage() const
{
    if (ui->unlistWidget->selectedItems().size() != 1 || !ui->unlistWidget->currentItem())
        return QString();
    return ui->unlistWidget->currentItem()->text();
}

bool uninstallDialog::keepData() const
{
    return ui->keepBox->isChecked();
}

AdbLine uninstallDialog::listCommand() const
{
    return device.line().shell("pm list packages");
}

void uninstallDialog::loadList()
{
    packageListCommand = listCommand();
}

// Waits for adb while the window goes on, but not for ever: an offline
// device can leave "pm list packages" without an answer.
void uninstallDialog::makeFile()
{
    const AdbRun run = runAdbCommandWithin(packageListCommand, listingTimeoutMs);
    packageListOutput = run.output;

    QStringList problems = otherListLines(run.output);
    if (!run.errorOutput.trimmed().isEmpty())
        problems.prepend(run.errorOutput.trimmed());
    if (run.timedOut)
        problems.prepend(QStringLiteral("no answer within %1 s, adb stopped").arg(listingTimeoutMs / 1000.0));
    if (!problems.isEmpty())
        logfile(QStringLiteral("Package list of ") + device.record.daddr + QStringLiteral(": ") + problems.join(QStringLiteral("; ")));
    listingFailed = run.timedOut || !run.started || (packageNames(run.output).isEmpty() && !problems.isEmpty());
}

void uninstallDialog::loadBox()
{
    // The list area tells why it is empty; the text wraps to the list's width.
    ui->unlistWidget->setWordWrap(listingFailed);
    ui->unlistWidget->setHorizontalScrollBarPolicy(listingFailed ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (listingFailed) {
        auto* item = new QListWidgetItem(QStringLiteral("The package list could not be read from ") + device.record.daddr);
        item->setFlags(Qt::NoItemFlags);
        ui->unlistWidget->addItem(item);
        return;
    }
    ui->unlistWidget->addItems(packageNames(packageListOutput));
}

void uninstallDialog::on_applyButton_clicked()
{
    ui->unlistWidget->clear();
    const QString filter = ui->lineEdit->text();
    if (filter.isEmpty()) {
        loadList();
    } else {
        // "-e": a filter that starts with "-" is still the pattern.
        packageListCommand = listCommand().arg("| grep -e").word(filter);
    }
    makeFile();
    loadBox();
}

void uninstallDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter in the filter field applies the filter; OK, the default button,
    // would uninstall the selected package or say that none is selected.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && ui->lineEdit->hasFocus()) {
        on_applyButton_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void uninstallDialog::on_apkclearButton_clicked()
{
    ui->lineEdit->setText(QString());
}
