// Every text of the main window and of each dialog is whole, in each of the
// three window sizes, in the font that CI installs (Roboto); nothing sticks
// out or overlaps, and Tab reaches nothing outside a window. One row per
// window or dialog and size: a new dialog is one more entry in windows().
#include "app/applicationlook.h"
#include "app/resources.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "cuttext.h"
#include "localhttpserver.h"
#include "windowbed.h"

#include "filemanager/listfiledialog.h"
#include "filemanager/usbfiledialog.h"
#include "kodi/backupdialog.h"
#include "kodi/cachedialog.h"
#include "kodi/datadialog.h"
#include "kodi/editordialog.h"
#include "kodi/klogdialog.h"
#include "kodi/oslogdialog.h"
#include "kodi/restdialog.h"
#include "kodi/searchdialog.h"
#include "kodi/setpdialog.h"
#include "quest/oculusdialog.h"
#include "tools/forcequitdialog.h"
#include "tools/keyboarddialog.h"
#include "tools/scpdialog.h"
#include "tools/sleepdialog.h"
#include "tools/tcpipdialog.h"
#include "tools/uninstalldialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include "testenv.h"

#include <QtTest>

#include <functional>

namespace {

// Opens one window on a bed whose main window is built, and returns what is
// wrong with it.
using Walk = std::function<QStringList(WindowBed&)>;

QStringList problems(QWidget* window, TypedText typedText = TypedText::Skip)
{
    QStringList all;
    const QString font = fontInUseProblem(window);
    if (!font.isEmpty())
        all << font;
    return all + cutTextReport(window, typedText) + focusOutsideReport(window);
}

// A dialog that a slot runs through the prompt: walked while it is open.
Walk dialogOf(std::function<void(WindowBed&)> open)
{
    return [open](WindowBed& bed) {
        QStringList found;
        bool opened = false;
        bed.prompt().queueDialog([&](QDialog* dialog) {
            opened = true;
            found = problems(dialog);
            return int(QDialog::Rejected);
        });
        open(bed);
        if (!opened)
            found << QStringLiteral("the dialog did not open");
        return found;
    };
}

// The update offer that follows a version file naming another version; the
// Preferences dialog asks for it through its "Updates" button when fromPreferences.
Walk updateOffer(bool fromPreferences)
{
    return [fromPreferences](WindowBed& bed) {
        LocalHttpServer server;
        if (!server.start())
            return QStringList{QStringLiteral("no local HTTP server")};
        server.answer(QStringLiteral("/version.txt"), 200, "7.3");
        bed.env().setVariable("MORVANE_VERSION_URL", server.url(QStringLiteral("/version.txt")).toUtf8());
        QStringList found;
        bool opened = false;
        const auto walkOffer = [&](QDialog* offer) {
            opened = true;
            found = problems(offer);
            return int(QDialog::Rejected);
        };
        if (fromPreferences) {
            bed.prompt().queueDialog([&](QDialog* preferences) {
                preferences->findChild<QPushButton*>(QStringLiteral("checkButton"))->click();
                opened = QTest::qWaitFor([&] { return opened; }, 10000);
                return int(QDialog::Rejected);
            });
            bed.prompt().queueDialog(walkOffer);
            bed.window().on_actionPreferences_triggered();
        } else {
            bed.prompt().queueDialog(walkOffer);
            bed.env().writeSettings({{"checkversion", true}});
            bed.window().versionUrl = server.url(QStringLiteral("/version.txt"));
            bed.window().do_versioncheck();
            opened = QTest::qWaitFor([&] { return opened; }, 10000);
        }
        if (!opened)
            found << QStringLiteral("the offer did not open");
        return found;
    };
}

// A dialog built as its action builds it, walked before it would run.
template <typename Build>
Walk built(Build build)
{
    return [build](WindowBed& bed) {
        QScopedPointer<QDialog> dialog(build(bed.window()));
        return problems(dialog.data());
    };
}

struct WindowRow {
    const char* name;
    bool kodiView;
    Walk walk;
};

const QString fullAddress = QStringLiteral("255.255.255.255");

QList<WindowRow> windows()
{
    return {
        {"main window, Kodi page", true, [](WindowBed& bed) { return problems(&bed.window()); }},
        {"main window, general page", false, [](WindowBed& bed) { return problems(&bed.window()); }},
        {"main window, full addresses", true,
         [](WindowBed& bed) {
             bed.addDevice(QStringLiteral("Living room"), fullAddress);
             bed.window().adhocIpEdit->setText(fullAddress + QStringLiteral(":65535"));
             return problems(&bed.window(), TypedText::Measure);
         }},
        {"Device Record, new, Kodi view", true, dialogOf([](WindowBed& bed) { bed.window().dataentry(true); })},
        {"Device Record, new, general view", false, dialogOf([](WindowBed& bed) { bed.window().dataentry(true); })},
        {"Device Record, edit", true, dialogOf([](WindowBed& bed) {
             bed.addDevice(QStringLiteral("Living room"), fullAddress, QStringLiteral("65535"));
             bed.select(QStringLiteral("Living room"));
             bed.window().dataentry(false);
         })},
        {"Preferences", true, dialogOf([](WindowBed& bed) { bed.window().on_actionPreferences_triggered(); })},
        {"About", true, dialogOf([](WindowBed& bed) {
             bed.env().unsetVariable("MORVANE_HOMEPAGE_URL"); // the link shows the built-in address
             bed.window().on_actionAbout_triggered();
         })},
        {"Help", true, dialogOf([](WindowBed& bed) { bed.window().on_actionHelp_triggered(); })},
        {"program log", true, dialogOf([](WindowBed& bed) { bed.window().on_actionView_Morvane_Log_triggered(); })},
        {"update offer at start", true, updateOffer(false)},
        {"update offer of Preferences", true, updateOffer(true)},
        {"Start App", true, built([](MainWindow& w) {
             return new forcequitDialog(1, QStringLiteral("org.xbmc.kodi/org.xbmc.kodi.Splash"), &w);
         })},
        {"Stop App", true, built([](MainWindow& w) { return new forcequitDialog(0, QStringLiteral("org.xbmc.kodi"), &w); })},
        {"Uninstall APK", true, built([](MainWindow& w) {
             DeviceRecord record;
             record.daddr = QStringLiteral("192.168.100.200");
             record.port = QStringLiteral("5555");
             return new uninstallDialog(targetDevice(record, adbExecutablePath()), &w);
         })},
        {"Quest settings", true, built([](MainWindow& w) { return new oculusDialog(&w); })},
        {"ScrCpy arguments", true, built([](MainWindow&) {
             auto* dialog = new scpDialog;
             dialog->setArguments(QStringLiteral("--max-size 1024"));
             return dialog;
         })},
        {"Keypad remote", true, built([](MainWindow& w) { return new keyboardDialog(&w); })},
        {"ADB/TCPIP", true, built([](MainWindow&) {
             auto* dialog = new tcpipDialog;
             dialog->setLabel(QStringLiteral("Device IP: ") + fullAddress);
             return dialog;
         })},
        {"Set timers", true, built([](MainWindow& w) {
             auto* dialog = new sleepDialog(&w);
             dialog->setFixedSize(450, 300);
             dialog->setSleepValue(QStringLiteral("1200000"));
             dialog->setScreenValue(QStringLiteral("2147460000"));
             dialog->setInfo(QStringLiteral("Living room"));
             dialog->setSdk(QStringLiteral("10"));
             return dialog;
         })},
        {"System information", true, dialogOf([](WindowBed& bed) {
             bed.scenario().addRegex(QStringLiteral("^-s \\S+ shell getprop ro.build.display.id$"),
                                     QStringLiteral("RQ1A.210105.003.S6601\n"));
             bed.scenario().addRegex(QStringLiteral("^-s \\S+ shell getprop ro.product.manufacturer$"),
                                     QStringLiteral("NVIDIA\n"));
             bed.rescript();
             bed.addConnectedDevice(QStringLiteral("Living room"), fullAddress);
             bed.window().infoArchitecture();
         })},
        {"Projectivy Launcher choice", true, dialogOf([](WindowBed& bed) {
             bed.addConnectedDevice(QStringLiteral("Living room"), fullAddress); // a build not tested
             bed.window().projectivyAccess();
         })},
        {"File Manager, Kodi view", true,
         built([](MainWindow& w) { return new usbfileDialog(true, w.fileManagerFontSize, &w); })},
        {"File Manager, general view", false,
         built([](MainWindow& w) { return new usbfileDialog(false, w.fileManagerFontSize, &w); })},
        {"text editor", true, built([](MainWindow& w) {
             auto* editor = new editorDialog(&w);
             editor->setLabel(QStringLiteral("advancedsettings.xml"));
             editor->setText(QStringLiteral("<advancedsettings>\n</advancedsettings>\n"));
             return editor;
         })},
        {"Find/Replace", true, [](WindowBed& bed) {
             // Typed text: a line is as tall as its accents and descenders.
             searchDialog search(&bed.window());
             search.findChild<QLineEdit*>(QStringLiteral("fstring"))->setText(QStringLiteral("\u00c9gypte"));
             search.findChild<QLineEdit*>(QStringLiteral("rstring"))->setText(QStringLiteral("jqy"));
             return problems(&search, TypedText::Measure);
         }},
        {"XML Files", true, built([](MainWindow& w) {
             auto* chooser = new listfileDialog(&w);
             chooser->setTitle(QStringLiteral("XML Files"));
             chooser->setList({QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi/userdata/sources.xml")});
             return chooser;
         })},
        {"Kodi volume chooser", true, built([](MainWindow& w) {
             auto* chooser = new restDialog(&w);
             chooser->setWindowTitle(QStringLiteral("Restore for 255.255.255.255"));
             chooser->setList({QStringLiteral("/sdcard"), QStringLiteral("/storage/1234-ABCD")});
             return chooser;
         })},
        {"Move Kodi Data", true, built([](MainWindow& w) {
             auto* dialog = new dataDialog(&w);
             dialog->setList({QStringLiteral("/storage/1A2B-3C4D"), QStringLiteral("/storage/My Drive")});
             return dialog;
         })},
        {"Cache settings", true, built([](MainWindow& w) { return new cacheDialog(&w); })},
        {"storage permission", true, built([](MainWindow& w) {
             auto* dialog = new setpDialog(&w);
             dialog->setPackageName(QStringLiteral("org.xbmc.kodi"));
             return dialog;
         })},
        {"Select Download Option", true, dialogOf([](WindowBed& bed) { bed.window().on_actionDownload_Kodi_triggered(); })},
        {"Kodi log viewer", true, built([](MainWindow&) { return new klogDialog; })},
        {"Kodi log on this computer", true, built([](MainWindow&) { return new oslogDialog; })},
        {"Kodi Backup", true, built([](MainWindow& w) { return new backupDialog(&w); })},
    };
}

} // namespace

Q_DECLARE_METATYPE(Walk)

class CutTextTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void initTestCase()
    {
        initMorvaneResources();
        applyApplicationLook();
    }
    void walk_data();
    void walk();
};

void CutTextTest::walk_data()
{
    QTest::addColumn<int>("sizeMode");
    QTest::addColumn<bool>("kodiView");
    QTest::addColumn<Walk>("walk");
    const char* const sizes[] = {"Small", "Medium", "Large"};
    for (const WindowRow& row : windows()) {
        for (int mode = 0; mode < 3; ++mode)
            QTest::addRow("%s, %s", row.name, sizes[mode]) << mode << row.kodiView << row.walk;
    }
}

void CutTextTest::walk()
{
    QFETCH(int, sizeMode);
    QFETCH(bool, kodiView);
    QFETCH(Walk, walk);
    WindowBed bed;
    bed.env().writeSettings({{"defaultwindow", sizeMode}, {"startview", kodiView}});
    bed.open();
    const QStringList found = walk(bed);
    QVERIFY2(found.isEmpty(), qPrintable(QLatin1Char('\n') + found.join(QLatin1Char('\n'))));
}

QTEST_MAIN(CutTextTest)
#include "tst_cuttext.moc"
