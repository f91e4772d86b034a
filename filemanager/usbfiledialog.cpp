// The file manager window: the panes, their listings, navigation, the
// progress display and the drops. The file operations are FileOperations'.
#include "filemanager/usbfiledialog.h"

#include "ui_usbfiledialog.h"

#include "core/adbline.h"
#include "core/deviceproof.h"
#include "core/files/devicelisting.h"
#include "core/files/devicepathcheck.h"
#include "core/files/devicepaths.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "dialogs/deviceentries.h"
#include "filemanager/customlistwidget.h"

#include <QDebug>
#include <QTimer>

// Both panes get the same setup and the same signal wiring, so only hasfocus decides which pane an
// operation acts on. The folder choice always holds three entries, and three more when kodiView is
// set.
usbfileDialog::usbfileDialog(bool kodiView, int fontSize, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::usbfileDialog)
{
    ui->setupUi(this);
    for (bool paneOne : {true, false}) {
        CustomListWidget* list = pane(paneOne);
        list->setProperty("currentDirectory", folder(paneOne));
        QFont font = list->font();
        font.setPixelSize(fontSize);
        list->setFont(font);
        list->setDragEnabled(true);
        list->setAcceptDrops(true);
        list->setDragDropMode(QAbstractItemView::DragDrop);
    }
    ui->kodiDirs->clear();
    // kodiDirsFolder relies on this order: 0 is sdcard, 1 is storage and 2 is data/local/tmp,
    // while indexes 3 to 5 are the Kodi entries added below.
    ui->kodiDirs->addItems({QStringLiteral("sdcard"), QStringLiteral("storage"), QStringLiteral("data/local/tmp")});
    if (kodiView)
        ui->kodiDirs->addItems({QStringLiteral("kodi"), QStringLiteral("userdata"), QStringLiteral("addons")});
    ui->usbprogressBar->hide();
    ui->usbprogressBar->setValue(0);

    connect(ui->usblistWidget1, &QListWidget::itemClicked, this, &usbfileDialog::assignWindow1);
    connect(ui->usblistWidget2, &QListWidget::itemClicked, this, &usbfileDialog::assignWindow2);
    // A focus request sets the active pane just as a click does, so keyboard use also picks the
    // pane whose selection and folder the operations use.
    connect(ui->usblistWidget1, &CustomListWidget::focusRequested, this, &usbfileDialog::assignWindow1);
    connect(ui->usblistWidget2, &CustomListWidget::focusRequested, this, &usbfileDialog::assignWindow2);
    for (bool paneOne : {true, false}) {
        CustomListWidget* list = pane(paneOne);
        connect(list, &CustomListWidget::filesDropped, this, &usbfileDialog::handleFilesDropped);
        connect(list, &CustomListWidget::externalFilesDropped, this, &usbfileDialog::onExternalFilesDropped);
        // Both panes send their context-menu requests to the same slots. The pane they act on is
        // the one hasfocus names, not the pane that sent the request.
        connect(list, &CustomListWidget::copyRequested, this, &usbfileDialog::on_copyButton_clicked);
        connect(list, &CustomListWidget::moveRequested, this, &usbfileDialog::on_moveButton_clicked);
        connect(list, &CustomListWidget::renameRequested, this, &usbfileDialog::on_renameButton_clicked);
        connect(list, &CustomListWidget::deleteRequested, this, &usbfileDialog::on_delButton_clicked);
        connect(list, &CustomListWidget::mkdirRequested, this, &usbfileDialog::on_mkdirButton_clicked);
        connect(list, &CustomListWidget::pullRequested, this, &usbfileDialog::on_pullButton_clicked);
        connect(list, &CustomListWidget::editRequested, this, &usbfileDialog::on_editButton_clicked);
        connect(list, &CustomListWidget::newTextRequested, this, &usbfileDialog::new_text);
        connect(list, &CustomListWidget::homeRequested, this, &usbfileDialog::on_resetButton_clicked);
        connect(list, &CustomListWidget::closeRequested, this, &QDialog::close);
    }
}

usbfileDialog::~usbfileDialog()
{
    delete ui;
}

// This checks again every 100 ms while eventWaitsInProgress() reports waits, so the window is not
// deleted under an operation that still waits inside it.
void usbfileDialog::releaseWhenIdle()
{
    if (eventWaitsInProgress() > 0) {
        QTimer::singleShot(100, this, &usbfileDialog::releaseWhenIdle);
        return;
    }
    // Reopened meanwhile? Then it stays.
    if (!isVisible())
        deleteLater();
}

CustomListWidget* usbfileDialog::pane(bool paneOne) const
{
    return paneOne ? ui->usblistWidget1 : ui->usblistWidget2;
}

void usbfileDialog::setPath1(const QString& dir)
{
    listFolder(true, dir);
}

void usbfileDialog::setPath2(const QString& dir)
{
    listFolder(false, dir);
}

bool usbfileDialog::listFolder(bool paneOne, const QString& dir)
{
    // The counter is raised before the three adb runs. If another listing of the same pane starts
    // while they wait, the counter moves on and this older result is dropped.
    const int listing = ++listings[paneOne ? 0 : 1];
    // The folder form also lists a link to a folder ("/sdcard/"), not the link.
    const QString listed = fixDirectory(dir);
    // Each call runs busybox find on the listed folder with the given tests, followed by the end
    // marker from printedPathsEnd().
    const auto find = [this, &listed](FixedText tests) {
        return runAdbCommandBytes(busyboxFind(m_device, listed).arg(tests).arg(printedPathsEnd()));
    };
    // Folders, links and files are found by separate runs, so folderEntries receives each kind
    // apart.
    const QByteArray folders = find("-type d -maxdepth 1");
    const QByteArray links = find("-type l -maxdepth 1");
    const QByteArray files = find("-type f -maxdepth 1");
    // The result has been overtaken, not lost, so the answer is still true and the newer listing
    // fills the pane.
    if (listing != listings[paneOne ? 0 : 1])
        return true;
    // A device that answers ends each listing with a line break of its own;
    // silence or adb's error means it was not reached, not an empty folder.
    for (const QByteArray* output : {&folders, &links, &files}) {
        const QString text = QString::fromUtf8(*output);
        if (output->isEmpty() || isAdbDeviceError(text)) {
            logfile(QStringLiteral("Listing ") + listed + QStringLiteral(" failed: ") + failureReason(text));
            tellUnreachable(failureReason(text));
            return false;
        }
    }

    // The folder changes only once all three runs have answered, so folder(paneOne) always names
    // what the pane shows.
    folder(paneOne) = listed;
    CustomListWidget* list = pane(paneOne);
    list->setProperty("currentDirectory", listed);
    // One batch with the view frozen: a folder can hold thousands of entries.
    // The pane lays them out in batches (the form's layout mode), so the
    // first ones show at once and the window keeps answering meanwhile.
    list->setUpdatesEnabled(false);
    list->clear();
    addDeviceEntries(list, folderEntries(listed, folders, links, files));
    // The ".." row is inserted above the entries after they are added. It is not a device path,
    // which is why callers filter or reject "..".
    auto* up = new QListWidgetItem(QStringLiteral(".."));
    up->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    list->insertItem(0, up);
    list->setUpdatesEnabled(true);
    return true;
}

void usbfileDialog::tellUnreachable(const QString& reason)
{
    Prompt::critical(this, QString(), unreachableText(reason));
}

void usbfileDialog::refreshPanes()
{
    // One box is enough when the device has gone.
    if (listFolder(true, current_directory1))
        listFolder(false, current_directory2);
}

DeviceCheck usbfileDialog::is_directory(const QString& path)
{
    return checkFolderExists(m_device.line(), path);
}

// This maps a choice index to a folder. Index 1 gives "/storage/" and index 2 gives
// "/data/local/tmp/". Indexes 3 to 5 need kodiPath and a device check; any other index gives
// "/sdcard/". For example, with kodiPath K, index 4 gives "K/userdata" when K is a folder and
// "/sdcard/" when it is not.
QString usbfileDialog::kodiDirsFolder(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("/storage/");
    case 2:
        return QStringLiteral("/data/local/tmp/");
    case 3:
    case 4:
    case 5:
        break;
    default:
        return QStringLiteral("/sdcard/");
    }
    if (kodiPath.isEmpty())
        return QStringLiteral("/sdcard/");
    // Only the Kodi choices reach this point, so the plain folders need no round trip to the
    // device.
    const DeviceCheck kodi = is_directory(kodiPath);
    if (!kodi.answered()) {
        tellUnreachable(kodi.reason);
        return QString();
    }
    if (kodi.no())
        return QStringLiteral("/sdcard/");
    if (index == 4)
        return kodiPath + QStringLiteral("/userdata");
    if (index == 5)
        return kodiPath + QStringLiteral("/addons");
    return kodiPath;
}

void usbfileDialog::on_goButton_clicked()
{
    // The pane that has the keyboard focus now, not after the device answered.
    const bool paneTwo = ui->usblistWidget2->hasFocus();
    // Typed text takes precedence over the folder choice.
    QString target = ui->customdir->text();
    if (target.isEmpty())
        target = kodiDirsFolder(ui->kodiDirs->currentIndex());
    // Empty here means kodiDirsFolder has already told the user the device did not answer.
    if (target.isEmpty())
        return;
    const DeviceCheck found = is_directory(target);
    if (!found.answered()) {
        tellUnreachable(found.reason);
        return;
    }
    if (found.no()) {
        Prompt::critical(this, QString(), target + QStringLiteral(" :Directory not found."));
        return;
    }
    // The target is listed into pane one unless pane two had the focus; listFolder reports its own
    // failure.
    listFolder(!paneTwo, target);
}

void usbfileDialog::on_customdir_returnPressed()
{
    on_goButton_clicked();
}

void usbfileDialog::on_clearButton_clicked()
{
    ui->customdir->clear();
}

void usbfileDialog::on_resetButton_clicked()
{
    setPath1(QStringLiteral("/sdcard/"));
    setPath2(QStringLiteral("/sdcard/"));
    ui->customdir->clear();
}

void usbfileDialog::on_usblistWidget1_doubleClicked(const QModelIndex& index)
{
    openEntry(true, index);
}

void usbfileDialog::on_usblistWidget2_doubleClicked(const QModelIndex& index)
{
    openEntry(false, index);
}

// A double click makes this pane the active one first, because the pull branch below reads that
// pane's selection. ".." lists the parent folder, a folder is listed, and anything else is pulled.
void usbfileDialog::openEntry(bool paneOne, const QModelIndex& index)
{
    hasfocus = paneOne;
    const QString path = deviceEntryPath(pane(paneOne)->item(index.row()));
    if (path == QLatin1String("..")) {
        listFolder(paneOne, parentFolder(folder(paneOne)));
        return;
    }
    const DeviceCheck isFolder = is_directory(path);
    if (!isFolder.answered())
        tellUnreachable(isFolder.reason);
    else if (isFolder.yes())
        listFolder(paneOne, path);
    else
        on_pullButton_clicked();
}

QString usbfileDialog::run_with_progress(const AdbLine& line, int* exitCode)
{
    // progressRuns counts the runs under way. runAdbCommand can let events run, so a second long
    // command can start meanwhile, and the bar hides only when the last run ends.
    ++progressRuns;
    ui->usbprogressBar->setValue(0);
    ui->usbprogressBar->show();
    auto* timer = new QTimer(this);
    // The bar shows that work is going on, not how far it has got: it moves one step every 2 s.
    timer->setInterval(2000);
    connect(timer, &QTimer::timeout, this, &usbfileDialog::usbTimerEvent);
    timer->start();

    const QString output = runAdbCommand(line, exitCode);

    // Deleting the timer stops its ticks for this run.
    delete timer;
    // Another long command of this window may still be running.
    if (--progressRuns == 0) {
        ui->usbprogressBar->hide();
        ui->usbprogressBar->setValue(0);
    }
    return output;
}

void usbfileDialog::usbTimerEvent()
{
    const int value = ui->usbprogressBar->value();
    // At 100 the bar goes back to 1, so it keeps cycling 1 to 100 instead of staying full.
    if (value >= 100) {
        ui->usbprogressBar->reset();
        ui->usbprogressBar->setValue(1);
    } else {
        ui->usbprogressBar->setValue(value + 1);
    }
}

void usbfileDialog::handleFilesDropped(const QStringList& fileNames, const QString& targetDir)
{
    // The sender is the pane the entries were dropped onto. It becomes the active pane and the
    // target, and the other pane is the source.
    auto* target = qobject_cast<CustomListWidget*>(sender());
    if (!target)
        return;
    const bool toPaneOne = target == ui->usblistWidget1;
    QStringList entries = fileNames;
    entries.removeAll(QStringLiteral(".."));
    if (entries.isEmpty()) {
        qDebug() << "No valid files to copy/move";
        return;
    }
    hasfocus = toPaneOne;
    folder(toPaneOne) = targetDir;
    // The source folder is taken from the first entry, so the refresh after the transfer lists the
    // folder the entries came from.
    folder(!toPaneOne) = folderOfEntry(entries.first());
    CustomListWidget* source = pane(!toPaneOne);
    source->clearSelection();
    // do_xcopy reads the source pane's selection, not fileNames, so each dropped path is selected
    // again there. A path that pane does not list is not transferred.
    for (int row = 0; row < source->count(); ++row) {
        QListWidgetItem* item = source->item(row);
        if (entries.contains(deviceEntryPath(item)))
            item->setSelected(true);
    }
    do_xcopy();
}

void usbfileDialog::onExternalFilesDropped(const QStringList& filePaths, const QString& targetDir)
{
    // Only drops onto one of the two panes are accepted; the pane that sent the drop becomes the
    // active one.
    if (sender() != ui->usblistWidget1 && sender() != ui->usblistWidget2)
        return;
    hasfocus = sender() == ui->usblistWidget1;
    // The target folder has to be set before userpush reads folder(hasfocus).
    folder(hasfocus) = targetDir;
    if (!filePaths.isEmpty())
        userpush(filePaths);
}

QStringList usbfileDialog::activeSelection() const
{
    QStringList entries;
    const QList<QListWidgetItem*> selected = pane(hasfocus)->selectedItems();
    for (const QListWidgetItem* item : selected)
        entries.append(deviceEntryPath(item));
    return entries;
}

void usbfileDialog::copy_or_move(int mode)
{
    const QStringList entries = activeSelection();
    if (entries.isEmpty() || entries.contains(QStringLiteral("..")))
        return;
    // The active pane's folder is reset to the selection's folder so the refresh lists it; the
    // target is the other pane's folder. mode 1 moves, and any other value copies.
    folder(hasfocus) = folderOfEntry(entries.first());
    operations().copyOrMove(entries, folder(!hasfocus), mode == 1);
}

void usbfileDialog::do_xcopy()
{
    // The active pane is the target; the entries come from the other one.
    QStringList entries;
    // The selection comes from the pane that is not active, skipping "..". The target is the
    // active pane's folder.
    const QList<QListWidgetItem*> selected = pane(!hasfocus)->selectedItems();
    for (const QListWidgetItem* item : selected) {
        if (item->text() != QLatin1String(".."))
            entries.append(deviceEntryPath(item));
    }
    if (entries.isEmpty()) {
        qDebug() << "No valid files selected, exiting do_xcopy";
        return;
    }
    operations().chooseAndTransfer(entries, folder(hasfocus));
}

void usbfileDialog::on_delButton_clicked()
{
    const QStringList entries = activeSelection();
    if (entries.isEmpty() || entries.contains(QStringLiteral("..")))
        return;
    // The folder is reset to the folder of the first entry, so the refresh after the delete lists
    // where the entries were.
    folder(hasfocus) = folderOfEntry(entries.first());
    operations().remove(entries);
}

void usbfileDialog::on_renameButton_clicked()
{
    const QStringList entries = activeSelection();
    // An empty selection passes this check and gets the "Must select 1 item only" box below.
    if (entries.contains(QStringLiteral("..")))
        return;
    if (entries.size() != 1) {
        Prompt::critical(this, QString(), QStringLiteral("Must select 1 item only"));
        return;
    }
    operations().rename(entries.first(), folder(hasfocus));
}

void usbfileDialog::on_mkdirButton_clicked()
{
    operations().makeFolder(folder(hasfocus));
}

void usbfileDialog::on_pullButton_clicked()
{
    // The selection is passed on unchecked, even when it is empty.
    operations().pull(activeSelection(), pullDir);
}

void usbfileDialog::on_editButton_clicked()
{
    const QStringList entries = activeSelection();
    if (entries.size() != 1 || entries.first() == QLatin1String(".."))
        return;
    operations().edit(entries.first(), scriptsFolder);
}

void usbfileDialog::new_text()
{
    // A copy of the folder: the panes may be browsed while the editor is open.
    const QString target = folder(hasfocus);
    operations().newText(target, scriptsFolder);
}

// The PC paths are pushed into the active pane's folder.
void usbfileDialog::userpush(const QStringList& filenames)
{
    operations().push(filenames, folder(hasfocus));
}
