// What the user sees and presses besides the texts: the menus mark their
// current item and stand out from the window, Enter accepts a dialog through
// its OK or Save button, and the device table's header and columns follow
// the window size without a horizontal scroll bar.
#include "app/applicationlook.h"
#include "app/resources.h"
#include "cuttext.h"
#include "windowbed.h"

#include "devices/nohscrolltablewidget.h"
#include "tools/scpdialog.h"
#include "tools/sleepdialog.h"
#include "tools/tcpipdialog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyleFactory>
#include "testenv.h"

#include <QtTest>

#include <memory>

namespace {

QColor colourAt(const QImage& image, const QRect& item)
{
    // Left of the text, inside the item.
    return image.pixelColor(item.left() + 3, item.center().y());
}

// Shows the dialog, presses Enter where the focus is, and returns how the
// dialog ended.
int pressEnter(QDialog* dialog)
{
    dialog->show();
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog))
        return -1;
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
    QTest::keyClick(target, Qt::Key_Return);
    return dialog->isVisible() ? -1 : dialog->result();
}

} // namespace

class LookTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void initTestCase()
    {
        initMorvaneResources();
        applyApplicationLook();
    }
    void applicationFont();
    void firstFrameLoadsNoImagePlugin();
    void menuMarksItsCurrentItem();
    void menuBarMarksTheItemUnderTheMouse();
    void enterAcceptsPreferences();
    void enterAcceptsToolDialogs_data();
    void enterAcceptsToolDialogs();
    void enterSavesTheRecord();
    void tableFollowsTheSize_data();
    void tableFollowsTheSize();
    void unnamedControlsAreNamed();
};

// The resource font is the application's font at 12 points; the style
// sheet's families then draw the texts in Roboto where it is installed.
void LookTest::applicationFont()
{
    QCOMPARE(QApplication::font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QApplication::font().pointSize(), 12);
    QVERIFY(QFontDatabase::applicationFontFamilies(0).contains(QStringLiteral("DejaVu Sans")));
}

// Finding an image's format without being told it loads every image plugin,
// a cost of the start. The window's first frame reads no image that way: the
// menu bar's extension icon is made only when it is drawn, and then it is
// the style's own. Runs before any other test function shows an image.
void LookTest::firstFrameLoadsNoImagePlugin()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the process's mappings from /proc");
#endif
    const auto mappedImagePlugins = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return QStringList{QStringLiteral("(unreadable)")};
        QStringList found;
        for (const QByteArray& line : maps.readAll().split('\n')) {
            if (line.contains("/imageformats/"))
                found << QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1));
        }
        found.removeDuplicates();
        return found;
    };
    {
        WindowBed bed;
        MainWindow& window = bed.open();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        const QStringList loaded = mappedImagePlugins();
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded.join(QLatin1String(", "))));
    }

    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QIcon fusionIcon = fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    QVERIFY(!fusionIcon.isNull());
    QCOMPARE(icon.availableSizes(), fusionIcon.availableSizes());
    const QImage drawn = icon.pixmap(QSize(16, 16)).toImage();
    QVERIFY(!drawn.isNull());
    QCOMPARE(drawn, fusionIcon.pixmap(QSize(16, 16)).toImage());
}

void LookTest::menuMarksItsCurrentItem()
{
    WindowBed bed;
    MainWindow& window = bed.open();
    window.show();
    QMenu* menu = window.fileMenu;
    menu->popup(window.mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QList<QAction*> actions = menu->actions();
    menu->setActiveAction(actions.at(1)); // as the Down key does
    const QImage image = menu->grab().toImage();
    const QColor marked = colourAt(image, menu->actionGeometry(actions.at(1)));
    const QColor plain = colourAt(image, menu->actionGeometry(actions.at(0)));
    QVERIFY2(marked != plain, qPrintable(marked.name()));
    // A border of its own, and a face unlike the window's under it.
    QVERIFY2(image.pixelColor(0, image.height() / 2) != plain, qPrintable(plain.name()));
    QVERIFY(plain != window.grab().toImage().pixelColor(5, window.height() / 2));
    menu->hide();
}

void LookTest::menuBarMarksTheItemUnderTheMouse()
{
    WindowBed bed;
    MainWindow& window = bed.open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenuBar* bar = window.menuBar();
    const QRect file = bar->actionGeometry(window.fileMenu->menuAction());
    const QRect help = bar->actionGeometry(window.helpMenu->menuAction());
    QMouseEvent move(QEvent::MouseMove, help.center(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QCOMPARE(bar->activeAction(), window.helpMenu->menuAction());
    const QImage image = bar->grab().toImage();
    QVERIFY(colourAt(image, help) != colourAt(image, file));
}

void LookTest::enterAcceptsPreferences()
{
    WindowBed bed;
    MainWindow& window = bed.open();
    int result = -1;
    bed.prompt().queueDialog([&](QDialog* dialog) { return result = pressEnter(dialog); });
    window.on_actionPreferences_triggered();
    QCOMPARE(result, int(QDialog::Accepted));
    for (const RecordingPrompt::Shown& shown : qAsConst(bed.prompt().shown))
        QVERIFY2(!shown.kind.contains(QLatin1String("Directory")), qPrintable(shown.title));
}

void LookTest::enterAcceptsToolDialogs_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field"); // where the focus is; empty: where the dialog puts it
    QTest::newRow("scrcpy arguments") << "scpDialog" << "scpargs";
    QTest::newRow("wireless ADB") << "tcpipDialog" << "";
    QTest::newRow("timers, in a value") << "sleepDialog" << "screenEdit";
}

void LookTest::enterAcceptsToolDialogs()
{
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    WindowBed bed;
    bed.open();
    QScopedPointer<QDialog> shown;
    if (dialog == QLatin1String("scpDialog"))
        shown.reset(new scpDialog);
    else if (dialog == QLatin1String("tcpipDialog"))
        shown.reset(new tcpipDialog);
    else
        shown.reset(new sleepDialog(&bed.window()));
    if (!field.isEmpty())
        shown->findChild<QWidget*>(field)->setFocus();
    QCOMPARE(pressEnter(shown.data()), int(QDialog::Accepted));
}

void LookTest::enterSavesTheRecord()
{
    WindowBed bed;
    MainWindow& window = bed.open();
    int result = -1;
    bed.prompt().queueDialog([&](QDialog* dialog) {
        auto* description = dialog->findChild<QLineEdit*>(QStringLiteral("description"));
        description->setText(QStringLiteral("Living room"));
        description->setFocus();
        return result = pressEnter(dialog);
    });
    window.dataentry(true);
    QCOMPARE(result, int(QDialog::Accepted));
    QSqlQuery query(QSqlDatabase::database());
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM device WHERE description = 'Living room'")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 1);
}

void LookTest::tableFollowsTheSize_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rows");
    QTest::newRow("Small, empty") << 0 << 0;
    QTest::newRow("Medium, empty") << 1 << 0;
    QTest::newRow("Large, empty") << 2 << 0;
    QTest::newRow("Small, more rows than it shows") << 0 << 12;
    QTest::newRow("Large, more rows than it shows") << 2 << 12;
}

void LookTest::tableFollowsTheSize()
{
    QFETCH(int, mode);
    QFETCH(int, rows);
    WindowBed bed;
    bed.env().writeSettings({{"defaultwindow", mode}});
    MainWindow& window = bed.open();
    for (int i = 0; i < rows; ++i)
        QVERIFY(bed.addDevice(QStringLiteral("Box %1").arg(i), QStringLiteral("192.168.100.%1").arg(100 + i)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    NoHScrollTableWidget* table = window.deviceTable;
    const int pointSize = mode == 0 ? window.smallFontSize : mode == 1 ? window.mediumFontSize : window.largeFontSize;
    QCOMPARE(table->horizontalHeader()->viewport()->font().pointSize(), pointSize); // where it paints
    QCOMPARE(table->font().pointSize(), pointSize);
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    QCOMPARE(table->verticalScrollBar()->isVisible(), rows > 0);
    // The three columns fill the viewport as far as the vertical bar leaves it.
    QCOMPARE(table->horizontalHeader()->length(), 450);
    QCOMPARE(table->viewport()->width(), 450 - (rows > 0 ? table->verticalScrollBar()->width() : 0));
}

// The walk of the window tests finds each control that Tab would announce
// without a name, and only those.
void LookTest::unnamedControlsAreNamed()
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    const auto add = [&](QWidget* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        layout->addWidget(widget);
        return widget;
    };
    auto* picture = new QPushButton;
    picture->setIcon(QIcon(QPixmap(16, 16)));
    add(picture, "pictureOnly");
    add(new QPushButton(QStringLiteral("&OK")), "withText");
    add(new QPushButton(QStringLiteral("&")), "ampersandOnly");
    add(new QLineEdit, "bareField");
    auto* labelled = qobject_cast<QLineEdit*>(add(new QLineEdit, "labelledField"));
    auto* label = new QLabel(QStringLiteral("Find:"));
    label->setBuddy(labelled);
    layout->addWidget(label);
    add(new QLineEdit, "namedField")->setAccessibleName(QStringLiteral("Replace with"));
    auto* combo = qobject_cast<QComboBox*>(add(new QComboBox, "editableBox"));
    combo->setEditable(true); // its own line edit is part of it
    add(new QListWidget, "bareList");
    add(new QLineEdit, "hiddenField")->hide();

    QStringList found = unnamedControlReport(&dialog);
    for (QString& line : found)
        line = line.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(found, (QStringList{"pictureOnly", "ampersandOnly", "bareField", "editableBox", "bareList"}));
}

QTEST_MAIN(LookTest)
#include "tst_look.moc"
