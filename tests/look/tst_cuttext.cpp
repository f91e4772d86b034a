// Every text of the main window and of each dialog is whole, in each of the
// three window sizes, in the font that CI installs (Roboto); nothing sticks
// out or overlaps, Tab reaches nothing outside a window, and every control
// has a name. One row per
// window or dialog and size: a new dialog is one more entry in windows().
#include "app/applicationlook.h"
#include "app/resources.h"
#include "core/adbline.h"
#include "core/preferencesettings.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "cuttext.h"
#include "localhttpserver.h"
#include "windowbed.h"

#include "editor/editordialog.h"
#include "editor/listfiledialog.h"
#include "editor/searchdialog.h"
#include "filemanager/usbfiledialog.h"
#include "kodi/backupdialog.h"
#include "kodi/cachedialog.h"
#include "kodi/datadialog.h"
#include "kodi/klogdialog.h"
#include "kodi/oslogdialog.h"
#include "kodi/restdialog.h"
#include "kodi/setpdialog.h"
#include "quest/oculusdialog.h"
#include "tools/forcequitdialog.h"
#include "tools/keyboarddialog.h"
#include "tools/scpdialog.h"
#include "tools/sleepdialog.h"
#include "tools/tcpipdialog.h"
#include "tools/uninstalldialog.h"

#include <QDialog>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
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
    return all + cutTextReport(window, typedText) + focusOutsideReport(window) + unnamedControlReport(window);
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

// Which font choices of Preferences a window is walked in, besides the
// three sizes: none (its fonts do not follow them), the main window's four
// point sizes of each size (the same index for all three sizes), or the file
// manager's four pane fonts.
enum class Fonts { None, MainWindow, FileManager };

struct WindowRow {
    const char* name;
    bool kodiView;
    Walk walk;
    Fonts fonts = Fonts::None;
};

const QString fullAddress = QStringLiteral("255.255.255.255");

QList<WindowRow> windows()
{
    return {
        {"main window, Kodi page", true, [](WindowBed& bed) { return problems(&bed.window()); }, Fonts::MainWindow},
        {"main window, general page", false, [](WindowBed& bed) { return problems(&bed.window()); },
         Fonts::MainWindow},
        {"main window, full addresses", true,
         [](WindowBed& bed) {
             bed.addDevice(QStringLiteral("Living room"), fullAddress);
             bed.setStatus(QStringLiteral("Living room"), QStringLiteral("Unauthorized"));
             // More rows than the table shows: its scroll bar takes room beside them.
             for (int i = 1; i <= 8; ++i)
                 bed.addDevice(QStringLiteral("Box %1").arg(i), QStringLiteral("192.168.100.%1").arg(200 + i));
             bed.window().adhocIpEdit->setText(fullAddress + QStringLiteral(":65535"));
             return problems(&bed.window(), TypedText::Measure);
         },
         Fonts::MainWindow},
        {"main window, a long job running", true,
         [](WindowBed& bed) {
             // The status bar while adb copies, with the longest label of a
             // long job: the move's copy names the folder it copies to.
             bed.scenario()
                 .addRegex(QStringLiteral("^-s 255\\.255\\.255\\.255:5555 shell cp "), QString())
                 .gate(bed.env().gatePath(QStringLiteral("copy")));
             bed.rescript();
             QStringList found;
             bool walked = false;
             QTimer::singleShot(0, &bed.window(), [&] {
                 walked = true;
                 found = problems(&bed.window());
                 bed.env().openGate(QStringLiteral("copy"));
             });
             bed.window().runLongJob(AdbLine::withoutDevice().arg("-s").token(fullAddress + QStringLiteral(":5555")).shell("cp -R a b"),
                                     QStringLiteral("Copying data to /storage/1A2B-3C4D/kodi_data/org.xbmc.kodi"));
             if (!walked)
                 found << QStringLiteral("the walk did not run while the job ran");
             return found;
         }},
        {"main window, a long job ended", true,
         [](WindowBed& bed) {
             // How a backup ended names its folder, which can be as long
             // as a path gets: the label gives way, the window keeps its width.
             const int width = bed.window().width();
             bed.window().showJobEnding(QStringLiteral("Backup of Living room box done: /home/somebody/Backups/")
                                        + QStringLiteral("Kodi of the living room box, before the update/").repeated(3));
             QStringList found = problems(&bed.window());
             if (bed.window().width() != width)
                 found << QStringLiteral("the window grew from %1 to %2 px").arg(width).arg(bed.window().width());
             return found;
         }},
        {"Device Record, new, Kodi view", true, dialogOf([](WindowBed& bed) { bed.window().dataentry(true); })},
        {"Device Record, new, general view", false, dialogOf([](WindowBed& bed) { bed.window().dataentry(true); })},
        {"Device Record, edit", true, dialogOf([](WindowBed& bed) {
             bed.addDevice(QStringLiteral("Living room"), fullAddress, QStringLiteral("65535"));
             bed.select(QStringLiteral("Living room"));
             bed.window().dataentry(false);
         })},
        {"Preferences", true, dialogOf([](WindowBed& bed) {
             // The folders a user chose, of a usual length (the test's own
             // home folder is far longer than a user's).
             bed.env().writeSettings({{"download", "/home/alice/Downloads"},
                                      {"install", "/home/alice/APKs"},
                                      {"backup", "/home/alice/Kodi backups"},
                                      {"localadb", "/opt/platform-tools"}});
             bed.window().on_actionPreferences_triggered();
         })},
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
             // Each value is proven: the device prints the marker after it.
             bed.scenario().addRegex(QStringLiteral("^-s \\S+ shell getprop ro.build.display.id && "),
                                     QStringLiteral("RQ1A.210105.003.S6601\nmorvane-done\n"));
             bed.scenario().addRegex(QStringLiteral("^-s \\S+ shell getprop ro.product.manufacturer && "),
                                     QStringLiteral("NVIDIA\nmorvane-done\n"));
             bed.scenario().addRegex(QStringLiteral("^-s \\S+ shell getprop \\S+ && echo morvane-done "),
                                     QStringLiteral("morvane-done\n"));
             bed.rescript();
             bed.addConnectedDevice(QStringLiteral("Living room"), fullAddress);
             bed.window().infoArchitecture();
         })},
        {"Projectivy Launcher choice", true, dialogOf([](WindowBed& bed) {
             bed.addConnectedDevice(QStringLiteral("Living room"), fullAddress); // a build not tested
             bed.window().projectivyAccess();
         })},
        {"File Manager, Kodi view", true,
         built([](MainWindow& w) { return new usbfileDialog(true, w.fileManagerFontSize, &w); }), Fonts::FileManager},
        {"File Manager, general view", false,
         built([](MainWindow& w) { return new usbfileDialog(false, w.fileManagerFontSize, &w); }),
         Fonts::FileManager},
        {"File Manager, Kodi's folder", true, built([](MainWindow& w) {
             // A pane lists full paths; in Kodi's folder they differ only at their ends.
             auto* manager = new usbfileDialog(true, w.fileManagerFontSize, &w);
             const QString kodi = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi/");
             for (const char* pane : {"usblistWidget1", "usblistWidget2"}) {
                 manager->findChild<QListWidget*>(QString::fromLatin1(pane))->addItems(
                     {QStringLiteral(".."), kodi + QStringLiteral("addons"), kodi + QStringLiteral("media"),
                      kodi + QStringLiteral("system"), kodi + QStringLiteral("temp"), kodi + QStringLiteral("userdata")});
             }
             return manager;
         }),
         Fonts::FileManager},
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
             const QString userdata = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi/userdata/");
             chooser->setList({userdata + QStringLiteral("advancedsettings.xml"),
                               userdata + QStringLiteral("guisettings.xml"), userdata + QStringLiteral("profiles.xml"),
                               userdata + QStringLiteral("sources.xml")});
             return chooser;
         })},
        {"Kodi volume chooser", true, built([](MainWindow& w) {
             auto* chooser = new restDialog(&w);
             chooser->setWindowTitle(QStringLiteral("Restore for 255.255.255.255"));
             chooser->setList({QStringLiteral("/sdcard"), QStringLiteral("/storage/1A2B-3C4D")});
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
    QTest::addColumn<QJsonObject>("fonts");
    const char* const sizes[] = {"Small", "Medium", "Large"};
    // The point sizes that Preferences offers for each size, by index.
    const int points[3][4] = {{10, 12, 14, 16}, {12, 14, 16, 18}, {14, 16, 18, 20}};
    const int panePixels[4] = {12, 16, 18, 22};
    for (const WindowRow& row : windows()) {
        for (int mode = 0; mode < 3; ++mode) {
            if (row.fonts == Fonts::None) {
                QTest::addRow("%s, %s", row.name, sizes[mode]) << mode << row.kodiView << row.walk << QJsonObject();
                continue;
            }
            for (int index = 0; index < 4; ++index) {
                if (row.fonts == Fonts::MainWindow)
                    QTest::addRow("%s, %s, %d pt", row.name, sizes[mode], points[mode][index])
                        << mode << row.kodiView << row.walk
                        << QJsonObject{{"smfont", index}, {"mdfont", index}, {"lgfont", index}};
                else
                    QTest::addRow("%s, %s, panes %d px", row.name, sizes[mode], panePixels[index])
                        << mode << row.kodiView << row.walk << QJsonObject{{"fmfont", index}};
            }
        }
    }
}

void CutTextTest::walk()
{
    QFETCH(int, sizeMode);
    QFETCH(bool, kodiView);
    QFETCH(Walk, walk);
    QFETCH(QJsonObject, fonts);
    WindowBed bed;
    QJsonObject settings = fonts;
    settings.insert(QStringLiteral("defaultwindow"), sizeMode);
    settings.insert(QStringLiteral("startview"), kodiView);
    bed.env().writeSettings(settings);
    bed.open();
    // The panes' font is the one Preferences chose in this run: a start
    // does not read it.
    if (fonts.contains(QStringLiteral("fmfont")))
        bed.window().fileManagerFontSize = fileManagerFontForIndex(fonts.value(QStringLiteral("fmfont")).toInt());
    const QStringList found = walk(bed);
    QVERIFY2(found.isEmpty(), qPrintable(QLatin1Char('\n') + found.join(QLatin1Char('\n'))));
}

QTEST_MAIN(CutTextTest)
#include "tst_cuttext.moc"
