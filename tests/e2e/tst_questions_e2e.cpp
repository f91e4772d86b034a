#include "emulatedkodibed.h"
#include "endtoendfixture.h"
#include "hostfiles.h"
#include "panes.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QtTest>

namespace {

const QString Internal = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi");
const QString External = EmulatedDevice::removableVolume() + QStringLiteral("/Android/data/org.xbmc.kodi");
const QString Relocation = QStringLiteral("/sdcard/xbmc_env.properties");
const QString Work = QStringLiteral("/sdcard/q/");

// OK in a list dialog on the entry with this text.
std::function<int(QDialog*)> choose(const char* list, const QString& entry, const char* radio = nullptr)
{
    return [list, entry, radio](QDialog* dialog) {
        auto* widget = dialog->findChild<QListWidget*>(list);
        const QList<QListWidgetItem*> items = widget->findItems(entry, Qt::MatchExactly);
        if (items.isEmpty())
            return int(QDialog::Rejected);
        widget->setCurrentItem(items.first());
        if (radio)
            dialog->findChild<QRadioButton*>(radio)->click();
        dialog->findChild<QPushButton*>("okButton")->click();
        return dialog->result();
    };
}

} // namespace

class QuestionsEndToEndTest;
// Drives one action up to its question and gives the question's text.
using Drive = QString (QuestionsEndToEndTest::*)();
Q_DECLARE_METATYPE(Drive)

// Every question whose Yes deletes, overwrites, erases or reboots has No as
// its default button, so that Enter does no harm: each is reached through
// the real window, with the real adb against the emulated device. The
// unscripted answers (No, Cancel) then leave everything as it was.
class QuestionsEndToEndTest : public QObject {
    Q_OBJECT

    EndToEndFixture fixture_;
    std::unique_ptr<EmulatedKodiBed> bed_;
    QTemporaryDir host_;

    RecordingPrompt& prompt() { return *bed_->prompt; }
    MainWindow& window() { return *bed_->window; }
    EmulatedDevice& device() { return bed_->device; }

    // A file manager on the work folder ("a.txt" and an empty "dest") in
    // pane 1, its "dest" in pane 2, "a.txt" selected in pane 1.
    usbfileDialog* fileManager()
    {
        if (!device().remove(Work) || !device().writeFile(Work + "a.txt", "a\n") || !device().makeDir(Work + "dest"))
            return nullptr;
        window().fmButton_clicked();
        usbfileDialog* dialog = window().fileManagerDialog;
        if (!dialog)
            return nullptr;
        dialog->setPath1(Work);
        dialog->setPath2(Work + "dest/");
        Panes::select(dialog, 1, {Work + "a.txt"});
        return dialog;
    }

    // The actions, each up to its question.
    QString deleteDevice()
    {
        window().delRecordButton_clicked();
        return QStringLiteral("Delete Emu?");
    }
    QString initialize()
    {
        window().on_Erase_Morvane_database_triggered();
        return QStringLiteral("Initialize morvane?\nWARNING: This action will delete all device records and "
                              "settings, then close and restart morvane. Are you sure you want to proceed?");
    }
    QString reinitializeAfterMismatch()
    {
        // A table the insert does not fit: the database answers "Parameter count mismatch".
        QSqlQuery query;
        if (!query.exec("ALTER TABLE device RENAME TO device_kept") || !query.exec("CREATE TABLE device (description TEXT)"))
            return QStringLiteral("(the table could not be replaced)");
        prompt().queueDialog([](QDialog* dialog) {
            dialog->findChild<QLineEdit*>("description")->setText("New box");
            dialog->findChild<QLineEdit*>("daddr")->setText("192.168.1.9");
            return int(QDialog::Accepted);
        });
        window().dataentry(true);
        query.exec("DROP TABLE device");
        query.exec("ALTER TABLE device_kept RENAME TO device");
        return QStringLiteral("Parameter count mismatch detected. Would you like to re-initialize morvane?");
    }
    QString reboot()
    {
        window().on_actionReboot_triggered();
        return QStringLiteral("Reboot Device?");
    }
    QString uninstall()
    {
        prompt().queueDialog([](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("unlistWidget");
            const QList<QListWidgetItem*> items = list->findItems("org.xbmc.kodi", Qt::MatchExactly);
            if (items.isEmpty())
                return int(QDialog::Rejected);
            list->setCurrentItem(items.first());
            return int(QDialog::Accepted);
        });
        window().uninstall_Button_clicked();
        return QStringLiteral("Uninstall org.xbmc.kodi?");
    }
    QString backup()
    {
        const QString destination = host_.filePath("backup");
        QDir().mkpath(destination);
        prompt().queueDialog(choose("listDirectories", "/sdcard"));
        prompt().queueDirectory(destination);
        window().backupButton_clicked();
        return QStringLiteral("Backup to ") + destination + QStringLiteral(" for 127.0.0.1?");
    }
    QString restore()
    {
        const QString set = host_.filePath("set");
        if (!writeHostFile(set + "/userdata/guisettings.xml", "<settings/>\n") || !QDir().mkpath(set + "/addons"))
            return QStringLiteral("(no backup set)");
        prompt().queueDialog(choose("listDirectories", "/sdcard"));
        prompt().queueDirectory(set);
        window().restoreButton_clicked();
        return QStringLiteral("Restore this backup to 127.0.0.1? This will overwrite existing Kodi data.");
    }
    QString moveOntoKodiData()
    {
        device().makeDir(External + "/files/.kodi/userdata");
        prompt().queueDialog(choose("listDirectories1", EmulatedDevice::removableVolume(), "dataButton1"));
        window().mvdataButton_clicked();
        device().remove(External);
        return QStringLiteral("Kodi data already exists. Overwrite?");
    }
    QString eraseAfterMove()
    {
        prompt().queueDialog(choose("listDirectories1", EmulatedDevice::removableVolume(), "dataButton1"));
        window().mvdataButton_clicked();
        // Answered No: the copy stays beside the original, and Kodi uses the copy.
        device().remove(External);
        device().remove(Relocation);
        return QStringLiteral("Erase ") + Internal + QStringLiteral("?");
    }
    QString createKodiData()
    {
        device().makeDir("/sdcard/kodi_data/org.xbmc.kodi/files/.kodi");
        window().on_actionCreate_kodi_data_triggered();
        device().remove("/sdcard/kodi_data");
        return QStringLiteral("This will overwrite /sdcard/kodi_data/\nProceed?");
    }
    QString deleteThumbnails()
    {
        device().makeDir(Internal + "/files/.kodi/userdata/Thumbnails/0");
        window().on_actiondelthumb_triggered();
        return QStringLiteral("Delete Thumbnails?");
    }
    // A push of a file the user chose, answered with a file of this name.
    QString pushChosenFile(const QString& name, void (MainWindow::*action)())
    {
        const QString file = host_.filePath(name);
        writeHostFile(file, "chosen\n");
        prompt().queueFile(file);
        (window().*action)();
        return file + QStringLiteral(" selected. Continue?");
    }
    QString pushKeymap() { return pushChosenFile("keyboard.xml", &MainWindow::on_actionPush_remote_triggered); }
    QString pushSplash() { return pushChosenFile("splash.png", &MainWindow::on_actionSplash_Screen_triggered); }
    QString cacheSettingsOverwrite()
    {
        device().writeFile(Internal + "/files/.kodi/userdata/advancedsettings.xml", "<advancedsettings/>\n");
        prompt().queueDialog([](QDialog* dialog) {
            dialog->findChild<QRadioButton*>("cpreset1")->click();
            dialog->findChild<QPushButton*>("writecxml")->click();
            return dialog->result();
        });
        window().cacheButton_clicked();
        return QStringLiteral("advancedsettings.xml exists. Overwrite?\n(will backup original)");
    }
    QString copyItems()
    {
        if (usbfileDialog* dialog = fileManager())
            dialog->on_copyButton_clicked();
        return QStringLiteral("Copy item(s)?");
    }
    QString moveItems()
    {
        if (usbfileDialog* dialog = fileManager())
            dialog->on_moveButton_clicked();
        return QStringLiteral("Move item(s)?");
    }
    QString deleteItems()
    {
        if (usbfileDialog* dialog = fileManager())
            dialog->on_delButton_clicked();
        return QStringLiteral("Delete files(s)?");
    }
    QString pullOverExistingFile()
    {
        const QString pulls = host_.filePath("pulls");
        writeHostFile(pulls + "/a.txt", "mine\n");
        if (usbfileDialog* dialog = fileManager()) {
            dialog->setPullDir(pulls);
            prompt().queueButton(Prompt::Yes); // "Pull file(s)?"
            dialog->on_pullButton_clicked();
        }
        return QStringLiteral("File a.txt already exists. Overwrite?");
    }
    QString newTextOverExistingFile()
    {
        if (usbfileDialog* dialog = fileManager()) {
            prompt().queueText("a.txt");
            dialog->new_text();
        }
        return QStringLiteral("File a.txt already exists. Overwrite?");
    }

private slots:
    void initTestCase()
    {
        fixture_.initTestCase();
        if (QTest::currentTestFailed())
            return;
        bed_ = std::make_unique<EmulatedKodiBed>();
        QVERIFY(bed_->build() && bed_->device.seedBusybox() && bed_->start());
    }
    void init()
    {
        bed_->prompt.reset();
        bed_->prompt = std::make_unique<RecordingPrompt>();
    }
    void cleanup()
    {
        delete window().fileManagerDialog;
    }
    void cleanupTestCase()
    {
        bed_.reset();
        fixture_.cleanupTestCase();
    }

    void defaultIsNo_data()
    {
        QTest::addColumn<Drive>("drive");
        QTest::addColumn<int>("buttons");
        const int yesNo = Prompt::Yes | Prompt::No;
        QTest::newRow("device delete") << &QuestionsEndToEndTest::deleteDevice << yesNo;
        QTest::newRow("Initialize morvane") << &QuestionsEndToEndTest::initialize << yesNo;
        QTest::newRow("re-initialize after a mismatch") << &QuestionsEndToEndTest::reinitializeAfterMismatch << yesNo;
        QTest::newRow("reboot") << &QuestionsEndToEndTest::reboot << yesNo;
        QTest::newRow("uninstall") << &QuestionsEndToEndTest::uninstall << yesNo;
        QTest::newRow("backup into a folder") << &QuestionsEndToEndTest::backup << yesNo;
        QTest::newRow("restore overwrite") << &QuestionsEndToEndTest::restore << yesNo;
        QTest::newRow("move onto Kodi data") << &QuestionsEndToEndTest::moveOntoKodiData << yesNo;
        QTest::newRow("erase after a move") << &QuestionsEndToEndTest::eraseAfterMove << yesNo;
        QTest::newRow("create kodi_data over one") << &QuestionsEndToEndTest::createKodiData << yesNo;
        QTest::newRow("delete thumbnails") << &QuestionsEndToEndTest::deleteThumbnails << yesNo;
        QTest::newRow("keymap push") << &QuestionsEndToEndTest::pushKeymap << yesNo;
        QTest::newRow("splash screen push") << &QuestionsEndToEndTest::pushSplash << yesNo;
        QTest::newRow("cache settings overwrite") << &QuestionsEndToEndTest::cacheSettingsOverwrite << yesNo;
        QTest::newRow("file manager copy") << &QuestionsEndToEndTest::copyItems << yesNo;
        QTest::newRow("file manager move") << &QuestionsEndToEndTest::moveItems << yesNo;
        QTest::newRow("file manager delete") << &QuestionsEndToEndTest::deleteItems << yesNo;
        QTest::newRow("pull over a PC file") << &QuestionsEndToEndTest::pullOverExistingFile
                                             << (yesNo | Prompt::Cancel);
        QTest::newRow("new text over a device file") << &QuestionsEndToEndTest::newTextOverExistingFile << yesNo;
    }
    void defaultIsNo()
    {
        QFETCH(Drive, drive);
        QFETCH(int, buttons);
        const QString text = (this->*drive)();
        QList<RecordingPrompt::Shown> asked;
        for (const RecordingPrompt::Shown& shown : prompt().shown) {
            if (shown.text == text)
                asked << shown;
        }
        QVERIFY2(asked.size() == 1, qPrintable("shown: " + prompt().texts().join(" | ")));
        QCOMPARE(asked.first().buttons, buttons);
        QCOMPARE(asked.first().defaultButton, int(Prompt::No));
    }

    // A drop between the panes asks Move, Copy or Cancel; either operation
    // can replace an entry of the same name, so Enter cancels.
    void dropBetweenThePanesDefaultsToCancel()
    {
        usbfileDialog* dialog = fileManager();
        QVERIFY(dialog);
        dialog->assignWindow2();
        dialog->do_xcopy();
        const QList<RecordingPrompt::Shown> asked = prompt().ofKind("message");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().items, (QStringList{"Move", "Copy"}));
        QCOMPARE(asked.first().defaultButton, int(Prompt::Cancel));
        QVERIFY(!device().exists(Work + "dest/a.txt"));
    }

    // Copy and Move onto an entry of the same name ask before they replace
    // it, a folder onto a folder too; the unscripted No keeps both.
    void replaceAsksFirst_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("folder");
        QTest::newRow("copy a file") << false << false;
        QTest::newRow("move a file") << true << false;
        QTest::newRow("copy a folder") << false << true;
        QTest::newRow("move a folder") << true << true;
    }
    void replaceAsksFirst()
    {
        QFETCH(bool, move);
        QFETCH(bool, folder);
        usbfileDialog* dialog = fileManager();
        QVERIFY(dialog);
        const QString name = folder ? QStringLiteral("sub") : QStringLiteral("a.txt");
        QVERIFY(device().writeFile(Work + "sub/in.txt", "in\n") && device().writeFile(Work + "dest/sub/old.txt", "old\n"));
        QVERIFY(device().writeFile(Work + "dest/a.txt", "old a\n"));
        dialog->setPath1(Work);
        Panes::select(dialog, 1, {Work + name});
        prompt().queueButton(Prompt::Yes); // op + " item(s)?"
        dialog->copy_or_move(move ? 1 : 0);
        const QString text = name + QStringLiteral(" already exists in ") + Work + QStringLiteral("dest/. Replace it?");
        QList<RecordingPrompt::Shown> asked;
        for (const RecordingPrompt::Shown& shown : prompt().shown) {
            if (shown.text == text)
                asked << shown;
        }
        QVERIFY2(asked.size() == 1, qPrintable("shown: " + prompt().texts().join(" | ")));
        QCOMPARE(asked.first().defaultButton, int(Prompt::No));
        QCOMPARE(device().readFile(Work + "dest/a.txt"), QByteArray("old a\n"));
        QCOMPARE(device().readFile(Work + "dest/sub/old.txt"), QByteArray("old\n"));
        QVERIFY(!device().exists(Work + "dest/sub/sub") && !device().exists(Work + "dest/sub/in.txt"));
        QVERIFY(device().exists(Work + name));
        QCOMPARE(prompt().ofKind("critical").size(), 0);
    }
};

QTEST_MAIN(QuestionsEndToEndTest)
#include "tst_questions_e2e.moc"
