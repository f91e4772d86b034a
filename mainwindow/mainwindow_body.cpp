// The window body: device box, button pages, menus, sizes and views.
#include "mainwindow/mainwindow.h"

#include "core/programlog.h"
#include "core/runners.h"
#include "core/settingsfile.h"
#include "devices/devicetablerows.h"
#include "devices/nohscrolltablewidget.h"
#include "dialogs/resourceicon.h"
#include "mainwindow/bodybutton.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <iterator>

namespace {

// The object name of a button comes from its slot, so that tests and
// other code find it with findChild; a name shared by the two pages is
// told apart by its page ("kodiPage", "generalPage").
struct ButtonEntry {
    const char* name;
    const char* text;
    const char* tooltip;
};

const ButtonEntry deviceBoxEntries[6] = {
    {"connButton", "Connect", "Connect selected device (Ctrl+D)"},
    {"disButton", "Disconnect", "Disconnect selected device (Ctrl+E)"},
    {"newButton", "New", "Add new device (Ctrl+G)"},
    {"editButton", "Edit", "Edit selected device (Ctrl+W)"},
    {"delRecordButton", "Delete", "Delete selected device (Ctrl+I)"},
    {"clearAdhocButton", "Clear", "Clear ad hoc IP field (Ctrl+J)"},
};

const ButtonEntry kodiPageEntries[16] = {
    {"fmButton", "File Manager", "Open the file manager (Ctrl+F)"},
    {"adbshellButton", "ADB Shell", "Open an ADB shell (Ctrl+A)"},
    {"backupButton", "Backup", "Backup device data (Ctrl+B)"},
    {"restoreButton", "Restore", "Restore device data (Ctrl+R)"},
    {"sideload_Button", "Install APK", "Install an APK file (Ctrl+V)"},
    {"uninstall_Button", "Uninstall APK", "Uninstall an APK (Ctrl+U)"},
    {"mvdataButton", "Move Kodi", "Move Kodi data to another location"},
    {"pushTimersButton", "Edit Timers", "Edit device timers"},
    {"screenCapButton", "Screencap", "Capture the device screen (Ctrl+C)"},
    {"killServerButton", "Reset ADB", "Reset the ADB server"},
    {"scpyButton", "Scrcpy", "Mirror and control device screen (Ctrl+S)"},
    {"cacheButton", "Edit Cache", "Manage device cache"},
    {"doConsoleButton", "Console", "Open the console (Ctrl+N)"},
    {"keypadButton", "Keypad", "Access virtual keypad (Ctrl+K)"},
    {"startappButton", "Start App", "Launch an application (Ctrl+O)"},
    {"stopappButton", "Stop App", "Stop a running application (Ctrl+P)"},
};

const ButtonEntry generalPageEntries[12] = {
    {"fmButton", "File Manager", "Open the file manager (Ctrl+F)"},
    {"sideload_Button", "Install APK", "Install an APK file (Ctrl+V)"},
    {"uninstall_Button", "Uninstall APK", "Uninstall an APK (Ctrl+U)"},
    {"infoArchitectureButton", "System Info", "Display system information"},
    {"screenCapButton", "Screencap", "Capture the device screen (Ctrl+C)"},
    {"killServerButton", "Reset ADB", "Reset the ADB server"},
    {"startappButton", "Start App", "Launch an application (Ctrl+O)"},
    {"stopappButton", "Stop App", "Stop a running application (Ctrl+P)"},
    {"adbshellButton", "ADB Shell", "Open an ADB shell (Ctrl+A)"},
    {"doConsoleButton", "Console", "Open the console (Ctrl+N)"},
    {"sendTextButton", "Send Text", "Send text to the device (Ctrl+T)"},
    {"scpyButton", "ScrCpy", "Mirror and control device screen (Ctrl+S)"},
};

void setPointSize(QWidget* widget, int pointSize)
{
    QFont font = widget->font();
    font.setPointSize(pointSize);
    widget->setFont(font);
}

QPushButton* makeButton(const ButtonEntry& entry, const QSize& size, int pointSize, QWidget* parent)
{
    auto* button = new BodyButton(parent);
    // The style sheet gives the body's buttons less padding than others: at
    // their fixed sizes the common padding would cut "Uninstall APK".
    button->setProperty("windowBody", true);
    button->setObjectName(QString::fromLatin1(entry.name));
    button->setFixedSize(size);
    setPointSize(button, pointSize);
    button->setText(QString::fromLatin1(entry.text));
    button->setToolTip(QString::fromLatin1(entry.tooltip));
    return button;
}

// The mode's size, or larger where the font needs it: Preferences offers
// point sizes at which the mode's sizes cut "Disconnect" and "Uninstall APK".
// The buttons of a group keep one size, the largest that one of them needs.
QSize fitButtons(QPushButton* const* buttons, int count, const QSize& modeSize)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << buttons[i]->text();
    // Every button of the body is a BodyButton, made by makeButton.
    const QSize size = modeSize.expandedTo(static_cast<const BodyButton*>(buttons[0])->sizeForTexts(texts));
    for (int i = 0; i < count; ++i)
        buttons[i]->setFixedSize(size);
    return size;
}

// The widest texts of the IP and Status columns: a full address and the
// longer status words.
const char* const widestAddress = "255.255.255.255";
const char* const widestStatuses[] = {"Disconnected", "Unauthorized"};

int cellWidthFor(const QTableWidget* table, const QString& text)
{
    table->ensurePolished(); // the style sheet picks the font's family
    // The style draws a cell's text this far inside it, and the grid line
    // takes one pixel more.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    return qCeil(QFontMetricsF(table->font()).horizontalAdvance(text)) + 2 * margin + 1;
}

// The settings object for a writer that changes one key. The file itself is
// rewritten by updateSettingsFile, which keeps every other key and leaves a
// damaged file alone.
void storeSetting(const QString& dataDir, const QString& key, const QJsonValue& value)
{
    if (!QFileInfo::exists(settingsFilePath(dataDir)))
        logfile(QStringLiteral("Failed to read morvane.json for updating"));
    QString reason;
    if (!updateSettingsFile(dataDir, {{key, value}}, &reason))
        logfile(QStringLiteral("Failed to write to morvane.json: ") + reason);
}

// The menu items in their menus' order; the object name of an action is the
// name of its member. An entry without an action is a separator.
struct MenuEntry {
    QMenu* MainWindow::*menu;
    QAction* MainWindow::*action;
    const char* name;
    const char* text;
    void (MainWindow::*slot)();
};

const MenuEntry menuEntries[] = {
    {&MainWindow::fileMenu, &MainWindow::actionPreferences, "actionPreferences", "Preferences",
     &MainWindow::on_actionPreferences_triggered},
    {&MainWindow::fileMenu, &MainWindow::actionView_Morvane_Log, "actionView_Morvane_Log", "View morvane Log",
     &MainWindow::on_actionView_Morvane_Log_triggered},
    {&MainWindow::fileMenu, nullptr, nullptr, nullptr, nullptr}, // separator
    {&MainWindow::fileMenu, &MainWindow::actionQuit, "actionQuit", "Quit", &MainWindow::on_actionQuit_triggered},
    {&MainWindow::kodiMenu, &MainWindow::actionView_Kodi_Log, "actionView_Kodi_Log", "View Kodi Log",
     &MainWindow::on_actionView_Kodi_Log_triggered},
    {&MainWindow::kodiMenu, &MainWindow::actionEdit_XML, "actionEdit_XML", "Edit XML",
     &MainWindow::on_actionEdit_XML_triggered},
    {&MainWindow::kodiMenu, &MainWindow::actionSplash_Screen, "actionSplash_Screen", "Splash Screen",
     &MainWindow::on_actionSplash_Screen_triggered},
    {&MainWindow::kodiMenu, &MainWindow::actiondelthumb, "actiondelthumb", "Delete thumbnails",
     &MainWindow::on_actiondelthumb_triggered},
    {&MainWindow::kodiMenu, &MainWindow::actionPush_remote, "actionPush_remote", "Push remote",
     &MainWindow::on_actionPush_remote_triggered},
    {&MainWindow::kodiMenu, &MainWindow::actionDownload_Kodi, "actionDownload_Kodi", "Download Kodi",
     &MainWindow::on_actionDownload_Kodi_triggered},
    {&MainWindow::kodiMenu, &MainWindow::actionKodi_version, "actionKodi_version", "Check Kodi version",
     &MainWindow::on_actionKodi_version},
    {&MainWindow::kodiMenu, &MainWindow::actionKodi_data_usage, "actionKodi_data_usage", "Kodi data size",
     &MainWindow::on_actionKodi_data_usage_triggered},
    {&MainWindow::kodiMenu, &MainWindow::actionCreate_kodi_data, "actionCreate_kodi_data", "Create kodi_data",
     &MainWindow::on_actionCreate_kodi_data_triggered},
    {&MainWindow::utilityMenu, &MainWindow::actionSwitch_View, "actionSwitch_View", "Switch View",
     &MainWindow::on_actionSwitch_View_triggered},
    {&MainWindow::utilityMenu, &MainWindow::actionReinstall_Busybox, "actionReinstall_Busybox", "Reinstall Busybox",
     nullptr},
    {&MainWindow::utilityMenu, &MainWindow::actionInfoArchitecture, "actionInfoArchitecture", "System information",
     &MainWindow::on_infoArchitecture_triggered},
    {&MainWindow::utilityMenu, &MainWindow::actionOculus_VR, "actionOculus_VR", "Oculus Headset",
     &MainWindow::on_actionOculus_VR_triggered},
    {&MainWindow::utilityMenu, &MainWindow::actionProjectivy, "actionProjectivy", "Projectivy Launcher",
     &MainWindow::projectivyAccess},
    {&MainWindow::utilityMenu, &MainWindow::actionErase_Morvane, "actionErase_Morvane", "Initialize morvane",
     &MainWindow::on_Erase_Morvane_database_triggered},
    {&MainWindow::utilityMenu, &MainWindow::actionSend_text, "actionSend_text", "Send text to device",
     &MainWindow::on_actionSend_text_triggered},
    {&MainWindow::utilityMenu, &MainWindow::actionGet_UID_from_APK_file, "actionGet_UID_from_APK_file", "Get package name",
     &MainWindow::on_actionGet_UID_from_APK_file_triggered},
    {&MainWindow::utilityMenu, &MainWindow::actionReload_devices, "actionReload_devices", "Reload devices",
     &MainWindow::on_actionReload_devices_triggered},
    {&MainWindow::utilityMenu, &MainWindow::actionView_Changelog, "actionView_Changelog", "View changelog",
     &MainWindow::on_View_Changelog_triggered},
    {&MainWindow::utilityMenu, &MainWindow::actionWireless_ADBD, "actionWireless_ADBD", "Wireless ADBD",
     &MainWindow::on_actionWireless_ADBD_triggered},
    {&MainWindow::utilityMenu, &MainWindow::actionReboot, "actionReboot", "Reboot device",
     &MainWindow::on_actionReboot_triggered},
    {&MainWindow::aboutMenu, &MainWindow::actionAbout, "actionAbout", "About", &MainWindow::on_actionAbout_triggered},
    {&MainWindow::helpMenu, &MainWindow::actionHelp, "actionHelp", "Help", &MainWindow::on_actionHelp_triggered},
};

} // namespace

int MainWindow::modeFontSize() const
{
    if (sizeMode == 1)
        return mediumFontSize;
    if (sizeMode == 2)
        return largeFontSize;
    return smallFontSize;
}

void MainWindow::applySizeMode(int mode)
{
    sizeMode = mode;
    if (mode == 1) {
        windowSize = mediumWindowSize;
        pageButtonSize = mediumPageButtonSize;
        deviceButtonSize = mediumDeviceButtonSize;
    } else if (mode == 2) {
        windowSize = largeWindowSize;
        pageButtonSize = largePageButtonSize;
        deviceButtonSize = largeDeviceButtonSize;
    } else {
        sizeMode = 0;
        windowSize = smallWindowSize;
        pageButtonSize = smallPageButtonSize;
        deviceButtonSize = smallDeviceButtonSize;
    }
    setFixedSize(windowSize);
}

void MainWindow::showKodiMenus(bool visible)
{
    if (kodiMenu)
        kodiMenu->menuAction()->setVisible(visible);
    if (actionInfoArchitecture) {
        actionInfoArchitecture->setEnabled(visible);
        actionInfoArchitecture->setVisible(visible);
    }
}

QPushButton* MainWindow::setupDonateButton(QWidget* parent)
{
    donateButton = new QPushButton(parent);
    donateButton->setObjectName(QStringLiteral("donateButton"));
    // The picture is the button's only text: the name is what a screen
    // reader and the focus say.
    donateButton->setAccessibleName(QStringLiteral("Donate"));
    const QIcon image = resourceIcon(QStringLiteral(":/assets/donatel.png"));
    if (image.isNull()) {
        donateButton->setText(QStringLiteral("Donate"));
    } else {
        donateButton->setIcon(image);
        donateButton->setIconSize(QSize(300, 20));
    }
    donateButton->setFixedHeight(26);
    donateButton->setStyleSheet(QStringLiteral("QPushButton {   border: none;   background: transparent;   padding: 0;}"
                                               "QPushButton:hover {   background: rgba(200, 200, 200, 50);}"));
    connect(donateButton, &QPushButton::clicked, this, &MainWindow::on_donate_clicked);
    return donateButton;
}

void MainWindow::releaseRetiredBodies()
{
    if (eventWaitsInProgress() > 0) {
        QTimer::singleShot(100, this, &MainWindow::releaseRetiredBodies);
        return;
    }
    for (const QPointer<QWidget>& body : qAsConst(retiredBodies)) {
        if (body)
            body->deleteLater();
    }
    retiredBodies.clear();
}

void MainWindow::setupUI()
{
    if (!deviceTable)
        return;
    // A size change can come while a slot of the old body waits for adb in
    // its own event loop, so the old body is only hidden here and goes once
    // no such wait is left; the device table outlives it.
    if (QWidget* old = takeCentralWidget()) {
        deviceTable->setParent(this);
        old->hide();
        old->setParent(this); // so that it still goes with the window
        if (retiredBodies.isEmpty())
            QTimer::singleShot(0, this, &MainWindow::releaseRetiredBodies);
        retiredBodies.append(old);
    }
    // The device selected in the old body is selected in the new one, so
    // that the next action still finds it.
    const int selectedRow = deviceTable->currentRow();
    const QTableWidgetItem* selected = selectedRow >= 0 ? deviceTable->item(selectedRow, 0) : nullptr;
    const QString selectedId = selected ? DeviceTableRows::rowId(selected) : QString();
    const int pointSize = modeFontSize();

    mainWidget = new QWidget;
    setCentralWidget(mainWidget);
    mainLayout = new QVBoxLayout(mainWidget);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    // The band takes up to 180 px, and less where the window leaves the page
    // buttons less than their four rows (Small and Medium): its lowest part
    // is empty, the buttons' lower edge is not.
    topWidget = new QWidget(mainWidget);
    topWidget->setMaximumHeight(180);
    topLayout = new QHBoxLayout(topWidget);
    topLayout->setSpacing(0);
    topLayout->setContentsMargins(28, 0, 0, 0);
    topLayout->setAlignment(Qt::AlignTop);
    // Every part of the body is made inside its final parent: moving a widget
    // that the style sheet has polished polishes it and its children again.
    topLayout->addWidget(deviceTable);
    // Before the header first measures its sections, in the font it has then.
    DeviceTableRows::setTableFont(deviceTable, pointSize);

    QHeaderView* header = deviceTable->horizontalHeader();
    // The IP column takes two pixels of the Device column: at the Large
    // size "192.168.100.200" is 143.06 px wide, one more than a column of
    // 150 leaves beside the cell's margins and grid line. At the larger
    // point sizes the IP and Status columns grow to their widest texts, the
    // Status column beside the vertical scroll bar that more rows than the
    // table shows bring.
    int columnWidths[3] = {148, 152, 150};
    columnWidths[1] = qMax(columnWidths[1], cellWidthFor(deviceTable, QString::fromLatin1(widestAddress)));
    const int scrollBarWidth =
        deviceTable->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, deviceTable->verticalScrollBar());
    for (const char* status : widestStatuses)
        columnWidths[2] = qMax(columnWidths[2], cellWidthFor(deviceTable, QString::fromLatin1(status)) + scrollBarWidth);
    // The columns and the table's frame: a narrower table would show a
    // horizontal scroll bar over its rows (452 px for three columns of 150).
    deviceTable->setFixedSize(columnWidths[0] + columnWidths[1] + columnWidths[2] + 2, 150);
    deviceTable->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setMinimumSectionSize(148);
    header->setMaximumSectionSize(qMax(columnWidths[1], columnWidths[2]));
    header->show();
    deviceTable->verticalHeader()->hide();
    if (deviceTable->columnCount() < 3)
        deviceTable->setColumnCount(3);
    for (int column = 0; column < 3; ++column)
        deviceTable->setColumnWidth(column, columnWidths[column]);
    deviceTable->setSelectionMode(QAbstractItemView::SingleSelection);
    deviceTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    deviceTable->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    deviceTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    deviceTable->setFocusPolicy(Qt::ClickFocus);
    deviceTable->setShowGrid(true);
    deviceTable->setStyleSheet(QString());
    deviceTable->setWordWrap(false);
    deviceTable->setTextElideMode(Qt::ElideRight);

    topSpacer = new QSpacerItem(12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    topLayout->addItem(topSpacer);

    deviceBox = new QWidget(topWidget);
    deviceBox->setObjectName(QStringLiteral("deviceBox"));
    deviceBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    deviceBoxLayout = new QVBoxLayout(deviceBox);
    deviceBoxLayout->setSpacing(0);
    deviceBoxLayout->setContentsMargins(0, 0, 0, 0);
    deviceBoxLayout->setAlignment(Qt::AlignTop);

    deviceButtonGrid = new QWidget(deviceBox);
    deviceButtonGrid->setObjectName(QStringLiteral("deviceButtonGrid"));
    deviceButtonGrid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    deviceButtonLayout = new QGridLayout(deviceButtonGrid);
    deviceButtonLayout->setSpacing(6);
    deviceButtonLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        deviceBoxButtons[i] = makeButton(deviceBoxEntries[i], deviceButtonSize, pointSize, deviceButtonGrid);
        deviceButtonLayout->addWidget(deviceBoxButtons[i], i / 2, i % 2);
    }
    const QSize deviceButtons = fitButtons(deviceBoxButtons, 6, deviceButtonSize);
    deviceBoxLayout->addWidget(deviceButtonGrid);
    adhocSpacer = new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed);
    deviceBoxLayout->addItem(adhocSpacer);

    // The label stands above the field, so that the field has the box's
    // whole width: a full address with a port ("255.255.255.255:65535")
    // would not fit beside the label in the smaller sizes.
    auto* adhocLabel = new QLabel(QStringLiteral("Ad hoc IP:"), deviceBox);
    adhocLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setPointSize(adhocLabel, pointSize);
    deviceBoxLayout->addWidget(adhocLabel);
    auto* adhocRow = new QHBoxLayout;
    adhocRow->setSpacing(6);
    adhocRow->setContentsMargins(0, 0, 0, 0);
    adhocRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    adhocIpEdit = new QLineEdit(deviceBox);
    adhocIpEdit->setObjectName(QStringLiteral("adhocIpEdit"));
    adhocLabel->setBuddy(adhocIpEdit);
    adhocIpEdit->setPlaceholderText(QStringLiteral("IP Address:port"));
    adhocIpEdit->setToolTip(
        QStringLiteral("Ad hoc IP: enter IP address then press connect. Add optional port if required."));
    adhocIpEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // As wide as the two button columns above it: a wider field would push
    // the box over the device table.
    adhocIpEdit->setFixedWidth(2 * deviceButtons.width() + deviceButtonLayout->spacing());
    adhocRow->addWidget(adhocIpEdit);
    adhocRow->addStretch();
    deviceBoxLayout->addLayout(adhocRow);

    topLayout->addWidget(deviceBox);
    // Taller where the font makes the device box taller.
    topWidget->setMaximumHeight(qMax(180, topLayout->minimumSize().height()));
    mainLayout->addWidget(topWidget, 1);

    buttonStack = new QStackedWidget(mainWidget);
    buttonStack->setObjectName(QStringLiteral("buttonStack"));
    mainLayout->addWidget(buttonStack);

    kodiPage = new QWidget(buttonStack);
    kodiPage->setObjectName(QStringLiteral("kodiPage"));
    kodiPageLayout = new QGridLayout(kodiPage);
    kodiPageLayout->setSpacing(0);
    kodiPageLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 16; ++i) {
        kodiPageButtons[i] = makeButton(kodiPageEntries[i], pageButtonSize, pointSize, kodiPage);
        kodiPageLayout->addWidget(kodiPageButtons[i], i / 4, i % 4);
    }
    buttonStack->addWidget(kodiPage);

    generalPage = new QWidget(buttonStack);
    generalPage->setObjectName(QStringLiteral("generalPage"));
    generalPageLayout = new QGridLayout(generalPage);
    generalPageLayout->setSpacing(0);
    generalPageLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 12; ++i) {
        generalPageButtons[i] = makeButton(generalPageEntries[i], pageButtonSize, pointSize, generalPage);
        generalPageLayout->addWidget(generalPageButtons[i], i / 4, i % 4);
    }
    buttonStack->addWidget(generalPage);
    buttonStack->setCurrentIndex(pageIndex);
    // One size on both pages, so that Switch View keeps the window's size.
    QPushButton* pageButtons[28];
    std::copy(std::begin(kodiPageButtons), std::end(kodiPageButtons), pageButtons);
    std::copy(std::begin(generalPageButtons), std::end(generalPageButtons), pageButtons + 16);
    fitButtons(pageButtons, 28, pageButtonSize);

    initGridConnections();

    deviceTable->show();
    deviceButtonGrid->show();
    adhocIpEdit->show();
    loadDeviceTableX(deviceTable);
    if (QTableWidgetItem* item = selectedId.isEmpty() ? nullptr : DeviceTableRows::nameItemOfId(deviceTable, selectedId))
        deviceTable->setCurrentCell(item->row(), 0);

    mainLayout->activate();
    // The mode's size, or larger where the font needs a larger body; the
    // device box then keeps the 12 px beside the window's edge that the Small
    // size leaves.
    setFixedSize(windowSize.expandedTo(minimumSizeHint() + QSize(12, 0)));
    mainWidget->update();
    deviceTable->updateGeometry();
    deviceTable->viewport()->update();
}

void MainWindow::initGridConnections()
{
    connect(deviceBoxButtons[0], &QPushButton::clicked, this, &MainWindow::connButton_clicked);
    connect(deviceBoxButtons[1], &QPushButton::clicked, this, &MainWindow::disButton_clicked);
    connect(deviceBoxButtons[2], &QPushButton::clicked, this, [this] { dataentry(true); });
    connect(deviceBoxButtons[3], &QPushButton::clicked, this, [this] { dataentry(false); });
    connect(deviceBoxButtons[4], &QPushButton::clicked, this, &MainWindow::delRecordButton_clicked);
    connect(deviceBoxButtons[5], &QPushButton::clicked, this, &MainWindow::on_clearAdhocButton_clicked);

    using Slot = void (MainWindow::*)();
    const Slot kodiSlots[16] = {
        &MainWindow::fmButton_clicked,      &MainWindow::adbshellButton_clicked,
        &MainWindow::backupButton_clicked,  &MainWindow::restoreButton_clicked,
        &MainWindow::sideload_Button_clicked, &MainWindow::uninstall_Button_clicked,
        &MainWindow::mvdataButton_clicked,  &MainWindow::pushTimers_clicked,
        &MainWindow::screenCap,             &MainWindow::killServer_clicked,
        &MainWindow::scpyButton_clicked,    &MainWindow::cacheButton_clicked,
        &MainWindow::doConsole_clicked,     &MainWindow::keypadButton_clicked,
        &MainWindow::startapp_clicked,      &MainWindow::stopapp_clicked,
    };
    for (int i = 0; i < 16; ++i)
        connect(kodiPageButtons[i], &QPushButton::clicked, this, kodiSlots[i]);

    const Slot generalSlots[12] = {
        &MainWindow::fmButton_clicked,       &MainWindow::sideload_Button_clicked,
        &MainWindow::uninstall_Button_clicked, &MainWindow::infoArchitecture,
        &MainWindow::screenCap,              &MainWindow::killServer_clicked,
        &MainWindow::startapp_clicked,       &MainWindow::stopapp_clicked,
        &MainWindow::adbshellButton_clicked, &MainWindow::doConsole_clicked,
        &MainWindow::on_actionSend_text_triggered, &MainWindow::scpyButton_clicked,
    };
    for (int i = 0; i < 12; ++i)
        connect(generalPageButtons[i], &QPushButton::clicked, this, generalSlots[i]);
}

void MainWindow::setupMenus()
{
    mainMenuBar = new QMenuBar;
    setMenuBar(mainMenuBar);
    fileMenu = new QMenu(QStringLiteral("File"), this);
    kodiMenu = new QMenu(QStringLiteral("Kodi"), this);
    utilityMenu = new QMenu(QStringLiteral("Utility"), this);
    aboutMenu = new QMenu(QStringLiteral("About"), this);
    helpMenu = new QMenu(QStringLiteral("Help"), this);

    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    kodiMenu->setObjectName(QStringLiteral("kodiMenu"));
    utilityMenu->setObjectName(QStringLiteral("utilityMenu"));
    aboutMenu->setObjectName(QStringLiteral("aboutMenu"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));

    for (const MenuEntry& entry : menuEntries) {
        QMenu* menu = this->*entry.menu;
        if (!entry.action) {
            menu->addSeparator();
            continue;
        }
        QAction*& action = this->*entry.action;
        action = new QAction(QString::fromLatin1(entry.text), this);
        action->setObjectName(QString::fromLatin1(entry.name));
        menu->addAction(action);
        if (entry.slot)
            connect(action, &QAction::triggered, this, entry.slot);
    }
    connect(actionReinstall_Busybox, &QAction::triggered, this,
            [this] { on_actionReiinstall_Busybox_triggered(QStringLiteral("Your message here")); });

    mainMenuBar->addMenu(fileMenu);
    mainMenuBar->addMenu(kodiMenu);
    mainMenuBar->addMenu(utilityMenu);
    mainMenuBar->addMenu(aboutMenu);
    mainMenuBar->addMenu(helpMenu);

    // The start view is known already (createjson); the version check sets
    // it again later.
    showKodiMenus(pageIndex == 0);
}

void MainWindow::setWindowSize()
{
    bool opened = false;
    const QJsonObject settings = readSettingsFile(dataDir, nullptr, &opened);
    if (!opened)
        logfile(QStringLiteral("Failed to read morvane.json"));
    applySizeMode(windowSizeMode(settings));
    setupUI();
}

void MainWindow::switchSize()
{
    if (!isComplete())
        return;
    int mode = 0;
    if (windowSize == smallWindowSize)
        mode = 1;
    else if (windowSize == mediumWindowSize)
        mode = 2;
    applySizeMode(mode);
    storeSetting(dataDir, QStringLiteral("defaultwindow"), sizeMode);
    setupUI();
}

void MainWindow::on_actionSwitch_View_triggered()
{
    if (!buttonStack)
        return;
    const bool toGeneral = buttonStack->currentIndex() == 0;
    pageIndex = toGeneral ? 1 : 0;
    buttonStack->setCurrentIndex(pageIndex);
    showKodiMenus(!toGeneral);
    storeSetting(dataDir, QStringLiteral("startview"), !toGeneral);
}
