#include "kodi/restdialog.h"

#include "core/prompt.h"
#include "dialogs/elidingitemdelegate.h"

#include "ui_restdialog.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QtMath>

namespace {

const QSize formSize(230, 230);
// What a title bar takes beside its title: the window's icon and buttons.
const int titleBarButtons = 100;

} // namespace

restDialog::restDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::restDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(formSize);
    // The list is as wide as a volume such as "/storage/1A2B-3C4D"; a longer
    // one keeps its end in view.
    ElidingItemDelegate::install(ui->listDirectories, Qt::ElideLeft);
}

restDialog::~restDialog()
{
    delete ui;
}

void restDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        fitWidthToTitle();
}

// The callers' titles name the device ("Backup for 192.168.1.50"): wider
// than the form leaves beside the title bar's buttons. Measured in the
// dialog's own font, as title bars seldom use a larger one.
void restDialog::fitWidthToTitle()
{
    ensurePolished();
    const int titleWidth = qCeil(QFontMetricsF(font()).horizontalAdvance(windowTitle())) + titleBarButtons;
    const int width = qMax(formSize.width(), titleWidth);
    const int shift = (width - formSize.width()) / 2;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->move(child->x() + shift - contentShift, child->y());
    contentShift = shift;
    setFixedSize(width, formSize.height());
}

void restDialog::setList(const QStringList& list)
{
    ui->listDirectories->clear();
    ui->listDirectories->addItems(list);
    ui->listDirectories->setCurrentRow(0);
}

bool restDialog::ensureCurrentItem()
{
    if (ui->listDirectories->currentItem())
        return true;
    if (ui->listDirectories->count() == 0) {
        Prompt::information(this, tr("No Items"), tr("No items available in the list."));
        return false;
    }
    ui->listDirectories->setCurrentRow(0);
    return true;
}

QString restDialog::selectedItem()
{
    if (!ensureCurrentItem())
        return QString();
    return ui->listDirectories->currentItem()->text();
}

void restDialog::on_listDirectories_doubleClicked()
{
    if (ensureCurrentItem())
        accept();
}

void restDialog::on_okButton_clicked()
{
    if (ensureCurrentItem())
        accept();
}
