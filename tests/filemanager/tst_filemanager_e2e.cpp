#include "emulatedkodibed.h"
#include "endtoendfixture.h"
#include "failingpushes.h"
#include "hostfiles.h"
#include "panes.h"

#include "editor/editordialog.h"
#include "filemanager/customlistwidget.h"
#include "filemanager/usbfiledialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QUrl>
#include <QtTest>

namespace {

// Names that a device shell would take apart if a word were not quoted.
const QString HostileFile = QStringLiteral("-a b'c\"d$e;f`g.txt");
const QString HostileFolder = QStringLiteral("-dir x'y\"$z;w`v");
const QString Work = QStringLiteral("/sdcard/fm/");

// Every entry below a folder: "d" for a folder, "l:" and its target for a
// link, "f:" and a hash of its content for a file.
using Tree = QMap<QString, QString>;

Tree snapshot(const QString& root, const QStringList& skipped = {})
{
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size());
        bool skip = false;
        for (const QString& prefix : skipped)
            skip = skip || relative == prefix || relative.startsWith(prefix + QLatin1Char('/'));
        if (skip)
            continue;
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) {
            tree.insert(relative, QStringLiteral("l:") + info.symLinkTarget());
        } else if (info.isDir()) {
            tree.insert(relative, QStringLiteral("d"));
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            tree.insert(relative, QStringLiteral("f:")
                                      + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
        }
    }
    return tree;
}

// What changed from before to after, one line an entry: "+ path", "- path",
// "~ path" (a file's content, a link's target).
QStringList changes(const Tree& before, const Tree& after)
{
    QStringList lines;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (!after.contains(it.key()))
            lines << QStringLiteral("- ") + it.key();
        else if (after.value(it.key()) != it.value())
            lines << QStringLiteral("~ ") + it.key();
    }
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        if (!before.contains(it.key()))
            lines << QStringLiteral("+ ") + it.key();
    }
    lines.sort();
    return lines;
}

QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

} // namespace

// The file manager against the emulated device with the real adb, on a
// shell v1 device (no exit codes) and a shell_v2 one: each operation on
// files and folders whose names hold blanks, both quotes, "$", ";", a
// backtick and a leading "-" changes exactly what it should in the device's
// tree (and the PC's pull folder), and nothing else.
class FileManagerEndToEndTest : public QObject {
    Q_OBJECT

    EndToEndFixture fixture_;

    // One running device for all cases of a protocol: the start of a device
    // costs more than most cases.
    static std::unique_ptr<EmulatedKodiBed>& sharedBed()
    {
        static std::unique_ptr<EmulatedKodiBed> bed;
        return bed;
    }
    static EmulatedKodiBed* sharedDevice(bool shellV1, bool terminal)
    {
        std::unique_ptr<EmulatedKodiBed>& bed = sharedBed();
        const auto protocol = shellV1 ? EmulatedDevice::ShellProtocol::V1 : EmulatedDevice::ShellProtocol::V2;
        if (bed && bed->device.shellProtocol() == protocol && bed->device.v1Terminal() == terminal)
            return bed.get();
        bed.reset();
        auto fresh = std::make_unique<EmulatedKodiBed>();
        if (!fresh->build(protocol))
            return nullptr;
        fresh->device.setV1Terminal(terminal);
        if (!fresh->device.seedBusybox() || !fresh->start())
            return nullptr;
        bed = std::move(fresh);
        return bed.get();
    }

    struct Bed {
        EmulatedKodiBed* emulated = nullptr;
        QPointer<usbfileDialog> dialog;
        // Made once the device runs: a device of the other protocol comes
        // with a fresh TMPDIR, and the old one goes with the device.
        std::unique_ptr<QTemporaryDir> pulls;
        Tree before;

        ~Bed() { delete dialog; }

        // The shared device with busybox, its state as built, and the work
        // folder: the hostile file, the hostile folder holding "inner.txt",
        // and an empty "dest"; a file manager on it, with its own prompt.
        // terminal: shell v1 with its commands in a terminal.
        bool open(bool shellV1, bool terminal = false)
        {
            emulated = sharedDevice(shellV1, terminal);
            if (!emulated)
                return false;
            EmulatedDevice& device = emulated->device;
            if (!device.resetState() || !device.remove(Work) || !device.writeFile(Work + HostileFile, "hello\n")
                || !device.writeFile(Work + HostileFolder + QStringLiteral("/inner.txt"), "inner\n")
                || !device.makeDir(Work + QStringLiteral("dest")))
                return false;
            pulls = std::make_unique<QTemporaryDir>();
            emulated->prompt.reset();
            emulated->prompt = std::make_unique<RecordingPrompt>();
            QSqlQuery query(QSqlDatabase::database());
            query.prepare(QStringLiteral("UPDATE device SET pulldir = ? WHERE description = 'Emu'"));
            query.addBindValue(pulls->path());
            query.exec();
            emulated->window->fmButton_clicked();
            dialog = emulated->window->fileManagerDialog;
            if (!dialog)
                return false;
            dialog->setPath1(Work);
            dialog->setPath2(Work + QStringLiteral("dest/"));
            before = deviceTree();
            return true;
        }
        Tree deviceTree() const
        {
            return snapshot(emulated->device.rootPath(), {QStringLiteral("/proc"), QStringLiteral("/dev")});
        }
        QStringList deviceChanges() const { return changes(before, deviceTree()); }
        RecordingPrompt& prompt() { return *emulated->prompt; }

        CustomListWidget* pane(int number) const { return Panes::pane(dialog, number); }
        QStringList items(int number) const { return Panes::items(dialog, number); }
        void select(int number, const QStringList& texts) { Panes::select(dialog, number, texts); }
    };

    // "+ /sdcard/fm/X" lines for device paths, as the tree names them.
    static QString onDevice(const QString& sign, const QString& path)
    {
        return sign + QStringLiteral(" /storage/emulated/0/") + path.mid(QStringLiteral("/sdcard/").size());
    }

private slots:
    void initTestCase() { fixture_.initTestCase(); }
    void cleanupTestCase()
    {
        sharedBed().reset();
        // The device is shared by the cases, so only now is nothing left.
        fixture_.cleanupTestCase();
    }

    // Both protocols, or the one MORVANE_E2E_SHELL names ("v1", "v2").
    static bool wanted(bool v1)
    {
        const QByteArray shell = qgetenv("MORVANE_E2E_SHELL");
        return shell.isEmpty() || shell == (v1 ? "v1" : "v2");
    }
    static void protocols()
    {
        QTest::addColumn<bool>("v1");
        if (wanted(true))
            QTest::newRow("shell v1") << true;
        if (wanted(false))
            QTest::newRow("shell_v2") << false;
    }

    // The same, and shell v1 with its commands run in a terminal, as adbd
    // before Android 7 ran them: each LF of their output arrives as CR LF.
    static void protocolsAndTerminal()
    {
        QTest::addColumn<bool>("v1");
        QTest::addColumn<bool>("terminal");
        if (wanted(true)) {
            QTest::newRow("shell v1") << true << false;
            QTest::newRow("shell v1 in a terminal") << true << true;
        }
        if (wanted(false))
            QTest::newRow("shell_v2") << false << false;
    }

    void browse_data() { protocols(); }
    void browse()
    {
        QFETCH(bool, v1);
        Bed bed;
        QVERIFY(bed.open(v1));
        QCOMPARE(bed.items(1), (QStringList{"..", Work + HostileFolder, Work + "dest", Work + HostileFile}));
        QCOMPARE(bed.items(2), QStringList{".."});
        CustomListWidget* pane = bed.pane(1);
        emit pane->doubleClicked(pane->model()->index(1, 0));
        QCOMPARE(bed.items(1), (QStringList{"..", Work + HostileFolder + "/inner.txt"}));
        emit pane->doubleClicked(pane->model()->index(0, 0));
        QCOMPARE(bed.pane(1)->property("currentDirectory").toString(), Work);
        // The link /sdcard lists what it points to.
        bed.dialog->setPath2(QStringLiteral("/sdcard"));
        QVERIFY(bed.items(2).contains(QStringLiteral("/sdcard/fm")));
        QVERIFY(bed.deviceChanges().isEmpty());
        QVERIFY2(bed.prompt().shown.isEmpty(), qPrintable(bed.prompt().texts().join(" | ")));
    }

    void copyAndMove_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("v1");
        for (const char* op : {"Copy", "Move"}) {
            if (wanted(true))
                QTest::addRow("%s, shell v1", op) << op << true;
            if (wanted(false))
                QTest::addRow("%s, shell_v2", op) << op << false;
        }
    }
    void copyAndMove()
    {
        QFETCH(QString, op);
        QFETCH(bool, v1);
        Bed bed;
        QVERIFY(bed.open(v1));
        bed.select(1, {Work + HostileFile, Work + HostileFolder});
        bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->copy_or_move(op == "Move" ? 1 : 0);

        QStringList expected{onDevice("+", Work + "dest/" + HostileFile), onDevice("+", Work + "dest/" + HostileFolder),
                             onDevice("+", Work + "dest/" + HostileFolder + "/inner.txt")};
        if (op == "Move")
            expected << onDevice("-", Work + HostileFile) << onDevice("-", Work + HostileFolder)
                     << onDevice("-", Work + HostileFolder + "/inner.txt");
        QCOMPARE(bed.deviceChanges(), sorted(expected));
        QCOMPARE(bed.prompt().texts(), QStringList{op + " item(s)?"});
        QCOMPARE(bed.items(2), (QStringList{"..", Work + "dest/" + HostileFolder, Work + "dest/" + HostileFile}));
    }

    void rename_data() { protocols(); }
    void rename()
    {
        QFETCH(bool, v1);
        Bed bed;
        QVERIFY(bed.open(v1));
        const QString newName = QStringLiteral("new 'name\" $x;y`z");
        bed.select(1, {Work + HostileFile});
        bed.prompt().queueText(newName, true);
        bed.dialog->on_renameButton_clicked();
        QCOMPARE(bed.deviceChanges(), sorted({onDevice("-", Work + HostileFile), onDevice("+", Work + newName)}));
        QCOMPARE(bed.emulated->device.readFile(Work + newName), QByteArray("hello\n"));
    }

    void deleteBoth_data() { protocols(); }
    void deleteBoth()
    {
        QFETCH(bool, v1);
        Bed bed;
        QVERIFY(bed.open(v1));
        bed.select(1, {Work + HostileFile, Work + HostileFolder});
        bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->on_delButton_clicked();
        QCOMPARE(bed.deviceChanges(), sorted({onDevice("-", Work + HostileFile), onDevice("-", Work + HostileFolder),
                                              onDevice("-", Work + HostileFolder + "/inner.txt")}));
        QCOMPARE(bed.prompt().texts(), QStringList{"Delete files(s)?"});
        QCOMPARE(bed.items(1), (QStringList{"..", Work + "dest"}));
    }

    void deleteOfWhatIsGoneSaysSo_data() { protocols(); }
    void deleteOfWhatIsGoneSaysSo()
    {
        QFETCH(bool, v1);
        Bed bed;
        QVERIFY(bed.open(v1));
        bed.select(1, {Work + HostileFile});
        QVERIFY(QFile::remove(bed.emulated->device.hostPath(Work + HostileFile)));
        bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->on_delButton_clicked();
        QCOMPARE(bed.prompt().texts(), (QStringList{"Delete files(s)?", Work + HostileFile + ":deletion failed",
                                                    "Delete(s) failed. See log."}));
    }

    void mkdirAndNewText_data() { protocols(); }
    void mkdirAndNewText()
    {
        QFETCH(bool, v1);
        Bed bed;
        QVERIFY(bed.open(v1));
        const QString folder = QStringLiteral("-new $d;'x\"`");
        const QString text = QStringLiteral("-note $n;'x\"`.txt");
        bed.select(1, {});
        bed.prompt().queueText(folder, true);
        bed.dialog->on_mkdirButton_clicked();
        bed.prompt().queueText(text, true);
        bed.prompt().queueDialog([](QDialog* dialog) {
            qobject_cast<editorDialog*>(dialog)->setText("typed\n");
            return int(QDialog::Accepted);
        });
        bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->new_text();
        QCOMPARE(bed.deviceChanges(), sorted({onDevice("+", Work + folder), onDevice("+", Work + text)}));
        QCOMPARE(bed.emulated->device.readFile(Work + text), QByteArray("typed\n"));
    }

    void pull_data() { protocols(); }
    void pull()
    {
        QFETCH(bool, v1);
        Bed bed;
        QVERIFY(bed.open(v1));
        bed.select(1, {Work + HostileFile, Work + HostileFolder});
        bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->on_pullButton_clicked();
        QCOMPARE(bed.prompt().texts(), (QStringList{"Pull file(s)?", "Pull(s) complete. See log."}));
        QVERIFY(bed.deviceChanges().isEmpty());
        const Tree pc = snapshot(bed.pulls->path());
        QCOMPARE(pc.keys(), sorted({"/" + HostileFile, "/" + HostileFolder, "/" + HostileFolder + "/inner.txt"}));
        QFile file(bed.pulls->filePath(HostileFile));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("hello\n"));

        // Again, overwriting both: the folder merges into its copy.
        bed.prompt().clear();
        bed.select(1, {Work + HostileFile, Work + HostileFolder});
        bed.prompt().queueButton(Prompt::Yes);
        bed.prompt().queueButton(Prompt::Yes);
        bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->on_pullButton_clicked();
        QCOMPARE(bed.prompt().texts().last(), QStringLiteral("Pull(s) complete. See log."));
        QCOMPARE(snapshot(bed.pulls->path()), pc);
    }

    void pullThroughStaging_data() { protocols(); }
    void pullThroughStaging()
    {
        QFETCH(bool, v1);
        Bed bed;
        QVERIFY(bed.open(v1));
        // adbd may not read them; the device shell may. adb's error line
        // names the path, so one named "pulled" must not pass for done.
        QVERIFY(bed.emulated->device.writeFile(Work + "pulled", "staged\n"));
        QVERIFY(bed.emulated->device.denyPull(Work + HostileFile));
        QVERIFY(bed.emulated->device.denyPull(Work + HostileFolder + "/inner.txt"));
        QVERIFY(bed.emulated->device.denyPull(Work + "pulled"));
        bed.before = bed.deviceTree();
        bed.dialog->setPath1(Work);
        bed.select(1, {Work + HostileFile, Work + HostileFolder, Work + "pulled"});
        bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->on_pullButton_clicked();
        QCOMPARE(bed.prompt().texts(), (QStringList{"Pull file(s)?", "Pull(s) complete. See log."}));
        // The staging copies are gone again, and nothing else changed.
        QVERIFY2(bed.deviceChanges().isEmpty(), qPrintable(bed.deviceChanges().join('\n')));
        const Tree pc = snapshot(bed.pulls->path());
        QCOMPARE(pc.keys(),
                 sorted({"/" + HostileFile, "/" + HostileFolder, "/" + HostileFolder + "/inner.txt", "/pulled"}));
        QCOMPARE(readHostFile(bed.pulls->filePath("pulled")), QByteArray("staged\n"));
        QFile inner(bed.pulls->filePath(HostileFolder + "/inner.txt"));
        QVERIFY(inner.open(QIODevice::ReadOnly));
        QCOMPARE(inner.readAll(), QByteArray("inner\n"));
    }

    // A name that holds a line break lists as an entry of its own, with the
    // break shown, and what is done to that entry is done to it: not to
    // "keep", the name before its break.
    void lineBreakInAName_data() { protocolsAndTerminal(); }
    void lineBreakInAName()
    {
        QFETCH(bool, v1);
        QFETCH(bool, terminal);
        Bed bed;
        QVERIFY(bed.open(v1, terminal));
        const QString odd = QStringLiteral("keep\njunk");
        QVERIFY(bed.emulated->device.writeFile(Work + "keep", "keep\n"));
        QVERIFY(bed.emulated->device.writeFile(Work + odd, "junk\n"));
        bed.before = bed.deviceTree();
        bed.dialog->setPath1(Work);
        QCOMPARE(bed.items(1), (QStringList{"..", Work + HostileFolder, Work + "dest", Work + HostileFile, Work + "keep",
                                            Work + "keep⏎junk"}));

        // Dragged onto the other pane and copied there.
        const auto selectOddRow = [&bed] {
            CustomListWidget* pane = bed.pane(1);
            pane->clearSelection();
            pane->item(pane->count() - 1)->setSelected(true);
            bed.dialog->assignWindow1();
        };
        selectOddRow();
        bed.prompt().queueDialog([](QDialog* dialog) {
            for (QAbstractButton* button : qobject_cast<QMessageBox*>(dialog)->buttons()) {
                if (button->text() == QLatin1String("Copy"))
                    button->click();
            }
            return 0;
        });
        QScopedPointer<QMimeData> dragged(
            bed.pane(1)->model()->mimeData(bed.pane(1)->selectionModel()->selectedIndexes()));
        dropOnto(bed.pane(2), dragged.data(), Qt::CopyAction);
        QCOMPARE(bed.emulated->device.readFile(Work + "dest/" + odd), QByteArray("junk\n"));
        QCOMPARE(bed.items(2), (QStringList{"..", Work + "dest/keep⏎junk"}));

        selectOddRow();
        bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->on_delButton_clicked();
        QCOMPARE(bed.deviceChanges(), sorted({onDevice("+", Work + "dest/" + odd), onDevice("-", Work + odd)}));
        QCOMPARE(bed.emulated->device.readFile(Work + "keep"), QByteArray("keep\n"));
        QVERIFY2(bed.prompt().ofKind("critical").isEmpty(), qPrintable(bed.prompt().texts().join(" | ")));
    }

    // One entry that cannot be pulled does not stop the pull: the entries
    // after it are pulled all the same.
    void pullGoesPastABadEntry_data()
    {
        QTest::addColumn<bool>("v1");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<bool>("gone"); // the middle entry is gone since the listing
        for (const bool gone : {false, true}) {
            const char* what = gone ? "an entry gone since the listing" : "a name with a line break";
            if (wanted(true)) {
                QTest::addRow("%s, shell v1", what) << true << false << gone;
                if (!gone)
                    QTest::addRow("%s, shell v1 in a terminal", what) << true << true << gone;
            }
            if (wanted(false))
                QTest::addRow("%s, shell_v2", what) << false << false << gone;
        }
    }
    void pullGoesPastABadEntry()
    {
        QFETCH(bool, v1);
        QFETCH(bool, terminal);
        QFETCH(bool, gone);
        Bed bed;
        QVERIFY(bed.open(v1, terminal));
        const QString folder = Work + "many/";
        const QString middle = gone ? QStringLiteral("m.txt") : QStringLiteral("m\nx");
        for (const QString& name : {QStringLiteral("a.txt"), middle, QStringLiteral("z.txt")})
            QVERIFY(bed.emulated->device.writeFile(folder + name, name.toUtf8()));
        bed.dialog->setPath1(folder);
        CustomListWidget* pane = bed.pane(1);
        QCOMPARE(pane->count(), 4);
        for (int row = 1; row < pane->count(); ++row)
            pane->item(row)->setSelected(true);
        bed.dialog->assignWindow1();
        if (gone)
            QVERIFY(bed.emulated->device.remove(folder + middle));
        bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->on_pullButton_clicked();

        QCOMPARE(bed.prompt().texts(), (QStringList{"Pull file(s)?", gone ? "Error(s). See log" : "Pull(s) complete. See log."}));
        QStringList pulled{"/a.txt", "/z.txt"};
        if (!gone)
            pulled << "/" + middle;
        QCOMPARE(snapshot(bed.pulls->path()).keys(), sorted(pulled));
        for (const QString& name : pulled) {
            QFile file(bed.pulls->path() + name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), name.mid(1).toUtf8());
        }
    }

    // The XML files of Kodi's userdata folder are listed the same way: the
    // chooser offers the name with the line break as an entry of its own,
    // and the editor opens that file.
    void kodiXmlListKeepsLineBreaks_data() { protocols(); }
    void kodiXmlListKeepsLineBreaks()
    {
        QFETCH(bool, v1);
        Bed bed;
        QVERIFY(bed.open(v1));
        const QString userdata =
            EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::AndroidData) + QStringLiteral("/userdata/");
        QVERIFY(bed.emulated->device.writeFile(userdata + "keep.xml", "<keep/>\n"));
        QVERIFY(bed.emulated->device.writeFile(userdata + "keep.xml\njunk.xml", "<junk/>\n"));
        QStringList offered;
        bed.prompt().queueDialog([&offered](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("flistWidget");
            for (int row = 0; row < list->count(); ++row)
                offered << list->item(row)->text();
            const QList<QListWidgetItem*> odd = list->findItems("keep.xml⏎junk.xml", Qt::MatchEndsWith);
            if (!odd.isEmpty())
                odd.first()->setSelected(true);
            dialog->findChild<QPushButton*>("selectButton")->click();
            return dialog->result();
        });
        QString edited;
        bed.prompt().queueDialog([&edited](QDialog* dialog) {
            edited = qobject_cast<editorDialog*>(dialog)->text();
            return int(QDialog::Rejected);
        });
        bed.emulated->window->actionEdit_XML->trigger();
        QCOMPARE(sorted(offered.filter("keep.xml")), (QStringList{userdata + "keep.xml", userdata + "keep.xml⏎junk.xml"}));
        QCOMPARE(edited, QStringLiteral("<junk/>\n"));
    }

    void pushFromTheDesktop_data() { protocols(); }
    void pushFromTheDesktop()
    {
        QFETCH(bool, v1);
        Bed bed;
        QVERIFY(bed.open(v1));
        QTemporaryDir desktop;
        const QString file = desktop.filePath(HostileFile);
        const QString folder = desktop.filePath(HostileFolder);
        QVERIFY(QDir().mkpath(folder));
        for (const QString& path : {file, folder + "/in side.txt"}) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("desk\n");
        }
        const QString dest = Work + "dest/";
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(folder)});
        dropOnto(bed.pane(2), &data, Qt::CopyAction);

        QCOMPARE(bed.deviceChanges(), sorted({onDevice("+", dest + HostileFile), onDevice("+", dest + HostileFolder),
                                              onDevice("+", dest + HostileFolder + "/in side.txt")}));
        QVERIFY2(bed.prompt().shown.isEmpty(), qPrintable(bed.prompt().texts().join(" | ")));
        QCOMPARE(bed.items(2), (QStringList{"..", dest + HostileFolder, dest + HostileFile}));
    }

    // A push that cannot end well, because the volume is read-only or full
    // or the device stops halfway, says so and names the file, its log holds
    // adb's own error line, and the device keeps what it had: the drop of two
    // desktop files (one onto a file that is there, one new), and the save of
    // an edit, whose text stays on the PC.
    void failedPushKeepsTheFile_data()
    {
        QTest::addColumn<bool>("v1");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("action");
        for (const FailingPush& push : failingPushes) {
            for (const char* action : {"drop", "edit"}) {
                if (wanted(true))
                    QTest::addRow("%s, %s, shell v1", action, push.condition)
                        << true << push.condition << push.reason << action;
                if (wanted(false))
                    QTest::addRow("%s, %s, shell_v2", action, push.condition)
                        << false << push.condition << push.reason << action;
            }
        }
    }
    void failedPushKeepsTheFile()
    {
        QFETCH(bool, v1);
        QFETCH(QString, condition);
        QFETCH(QString, reason);
        QFETCH(QString, action);
        // A device of its own: the conditions are start options.
        sharedBed().reset();
        EmulatedKodiBed bed;
        QVERIFY(bed.build(v1 ? EmulatedDevice::ShellProtocol::V1 : EmulatedDevice::ShellProtocol::V2));
        const QString volume = EmulatedDevice::removableVolume();
        const QString folder = volume + QStringLiteral("/fm/");
        const QString keep = folder + QStringLiteral("keep.txt");
        const QByteArray old("old keep\n");
        QVERIFY(bed.device.writeFile(keep, old));
        QVERIFY(makePushesFail(bed.device, volume, condition));
        QVERIFY(bed.device.seedBusybox());
        QVERIFY(bed.start());
        bed.window->fmButton_clicked();
        QPointer<usbfileDialog> dialog = bed.window->fileManagerDialog;
        QVERIFY(dialog);
        dialog->setPath1(folder);
        QByteArray big;
        while (big.size() < 1024 * 1024)
            big += "a line of text that does not fit\n";

        if (action == "drop") {
            QTemporaryDir desktop;
            QVERIFY(writeHostFile(desktop.filePath("keep.txt"), big));
            QVERIFY(writeHostFile(desktop.filePath("new.txt"), big));
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(desktop.filePath("keep.txt")), QUrl::fromLocalFile(desktop.filePath("new.txt"))});
            dropOnto(Panes::pane(dialog, 1), &data, Qt::CopyAction);
            QCOMPARE(bed.prompt->texts(),
                     QStringList{"File(s) not pushed. See log.\n" + keep + "\n" + folder + "new.txt"});
        } else {
            Panes::select(dialog, 1, {keep});
            bed.prompt->queueDialog([&big](QDialog* editor) {
                qobject_cast<editorDialog*>(editor)->setText(QString::fromUtf8(big));
                return int(QDialog::Accepted);
            });
            bed.prompt->queueButton(Prompt::Yes);
            dialog->on_editButton_clicked();
            const QStringList texts = bed.prompt->texts();
            QCOMPARE(texts.mid(0, 2), (QStringList{"editorDialog", "Save " + keep + "?"}));
            QCOMPARE(texts.size(), 3);
            const QString keptIn = QStringLiteral("\nThe edited text is kept in ");
            QVERIFY2(texts.at(2).contains(keptIn), qPrintable(texts.at(2)));
            QCOMPARE(readHostFile(texts.at(2).section(keptIn, 1)), big);
        }

        QVERIFY2(bed.env->logText().contains("adb: error: failed to copy"), qPrintable(bed.env->logText()));
        QVERIFY2(bed.env->logText().contains(reason), qPrintable(bed.env->logText()));
        QCOMPARE(bed.device.readFile(keep), old);
        // Nothing the user did not have stands under a name of theirs (a
        // backup of the edit holds what the file held). A device that still
        // answers keeps nothing else either; one that stopped may keep a
        // hidden part of what it received.
        QDir::Filters filter = QDir::AllEntries | QDir::NoDotAndDotDot;
        if (condition != "stopped")
            filter |= QDir::Hidden;
        const QStringList names = QDir(bed.device.hostPath(folder)).entryList(filter);
        QVERIFY2(names == QStringList{"keep.txt"} || names == (QStringList{"keep.txt", "keep.txt.bak"}),
                 qPrintable(names.join(' ')));
        if (names.size() == 2)
            QCOMPARE(bed.device.readFile(keep + ".bak"), old);
        delete dialog;
    }

    void edit_data() { protocols(); }
    void edit()
    {
        QFETCH(bool, v1);
        Bed bed;
        QVERIFY(bed.open(v1));
        bed.select(1, {Work + HostileFile});
        bed.prompt().queueDialog([](QDialog* dialog) {
            auto* editor = qobject_cast<editorDialog*>(dialog);
            editor->setText(editor->text() + "world\n");
            return int(QDialog::Accepted);
        });
        bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->on_editButton_clicked();
        QCOMPARE(bed.deviceChanges(), sorted({onDevice("~", Work + HostileFile), onDevice("+", Work + HostileFile + ".bak")}));
        QCOMPARE(bed.emulated->device.readFile(Work + HostileFile), QByteArray("hello\nworld\n"));
        QCOMPARE(bed.emulated->device.readFile(Work + HostileFile + ".bak"), QByteArray("hello\n"));
        QCOMPARE(bed.prompt().texts(), (QStringList{"editorDialog", "Save " + Work + HostileFile + "?"}));
        QVERIFY(QDir(bed.emulated->env->dataDir() + "scripts").entryList(QDir::Files).isEmpty());
    }

    // Edit and Save with the real editor: the file pulled back from the
    // device holds the bytes it had, but for what was typed.
    void editKeepsTheBytesNobodyTyped_data()
    {
        QTest::addColumn<bool>("v1");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("typed"); // at the end of the first line
        QTest::addColumn<QByteArray>("saved");
        for (const bool v1 : {true, false}) {
            if (!wanted(v1))
                continue;
            const char* shell = v1 ? "shell v1, " : "shell_v2, ";
            const auto row = [shell](const char* name) { return QByteArray(shell) + name; };
            QTest::newRow(row("byte order mark, CR LF").constData())
                << v1 << QByteArray("\xef\xbb\xbf<a/>\r\n<b/>\r\n") << "" << QByteArray("\xef\xbb\xbf<a/>\r\n<b/>\r\n");
            QTest::newRow(row("lone CR, no last line end").constData())
                << v1 << QByteArray("K\xc3\xb6ln\r\xe2\x82\xac") << "" << QByteArray("K\xc3\xb6ln\r\xe2\x82\xac");
            QTest::newRow(row("LF and CR LF, a line typed").constData())
                << v1 << QByteArray("<a/>\n<b/>\r\n<c/>\n") << "\n<new/>" << QByteArray("<a/>\n<new/>\n<b/>\r\n<c/>\n");
        }
    }
    void editKeepsTheBytesNobodyTyped()
    {
        QFETCH(bool, v1);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, typed);
        QFETCH(QByteArray, saved);
        Bed bed;
        QVERIFY(bed.open(v1));
        const QString path = Work + QStringLiteral("round.txt");
        QVERIFY(bed.emulated->device.writeFile(path, bytes));
        bed.dialog->setPath1(Work);
        bed.select(1, {path});
        bed.prompt().queueDialog([typed](QDialog* dialog) {
            auto* browser = dialog->findChild<QPlainTextEdit*>("editorBrowser");
            QTextCursor cursor(browser->document());
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.insertText(typed);
            dialog->findChild<QPushButton*>("saveButton")->click();
            return dialog->result();
        });
        bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->on_editButton_clicked();
        QCOMPARE(bed.prompt().texts(), (QStringList{"editorDialog", "Save " + path + "?"}));

        const QTemporaryDir back;
        const QString local = back.filePath(QStringLiteral("round.txt"));
        const AdbServerEnv::Result pulled =
            bed.emulated->adb->run({QStringLiteral("-s"), bed.emulated->device.serial(), QStringLiteral("pull"), path, local});
        QVERIFY2(pulled.exitCode == 0, qPrintable(pulled.text()));
        QFile file(local);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), saved);
    }
};

QTEST_MAIN(FileManagerEndToEndTest)
#include "tst_filemanager_e2e.moc"
