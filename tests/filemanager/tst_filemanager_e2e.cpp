#include "emulatedkodibed.h"
#include "endtoendfixture.h"
#include "failingpushes.h"
#include "hostfiles.h"
#include "panes.h"
#include "shellprotocolrows.h"

#include "editor/editordialog.h"
#include "filemanager/customlistwidget.h"
#include "filemanager/usbfiledialog.h"
#include "core/runners.h"

#include <QAction>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QDirIterator>
#include <QListWidget>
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

    // A device of its own, for start options (the shared one goes first:
    // the process has one adb environment), with busybox, started and
    // connected; setUp builds its files and options before the start.
    static std::unique_ptr<EmulatedKodiBed> ownBed(bool v1, const std::function<bool(EmulatedDevice&)>& setUp,
                                                   EmulatedDevice::State state = EmulatedDevice::State::Device)
    {
        sharedBed().reset();
        auto bed = std::make_unique<EmulatedKodiBed>();
        if (!bed->build(v1 ? EmulatedDevice::ShellProtocol::V1 : EmulatedDevice::ShellProtocol::V2)
            || !setUp(bed->device) || !bed->device.seedBusybox())
            return nullptr;
        if (state == EmulatedDevice::State::Device)
            return bed->start() ? std::move(bed) : nullptr;
        // A device that does not let adb in: the window gets it by its record.
        if (!bed->device.start(state))
            return nullptr;
        bed->prompt = std::make_unique<RecordingPrompt>();
        bed->window = std::make_unique<MainWindow>();
        bed->adb->run({QStringLiteral("connect"), bed->device.serial()}, 30000);
        if (!bed->adb->waitForState(bed->device.serial(), QStringLiteral("unauthorized"), 30000))
            return nullptr;
        return bed;
    }

    // A file manager on the bed's device, its panes on these folders.
    static QPointer<usbfileDialog> openOn(EmulatedKodiBed& bed, const QString& one, const QString& two)
    {
        bed.window->fmButton_clicked();
        QPointer<usbfileDialog> dialog = bed.window->fileManagerDialog;
        if (dialog) {
            dialog->setPath1(one);
            dialog->setPath2(two);
        }
        return dialog;
    }

    // A folder of count files of size bytes each, named p000.jpg on.
    static bool writeFolder(EmulatedDevice& device, const QString& folder, int count, int size)
    {
        for (int i = 0; i < count; ++i) {
            if (!device.writeFile(folder + QStringLiteral("/p%1.jpg").arg(i, 3, 10, QLatin1Char('0')), QByteArray(size, 'p')))
                return false;
        }
        return true;
    }

    // The names in a device folder, hidden ones too.
    static QStringList namesIn(const EmulatedDevice& device, const QString& folder)
    {
        return QDir(device.hostPath(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The box of an action that found the device gone, when shown is one
    // (any reason after its first line); else what it should have been.
    static QString unreachable(const QString& shown)
    {
        const QString head = QStringLiteral("The device cannot be reached: ");
        return shown.startsWith(head) && shown.size() > head.size() ? shown : head + QStringLiteral("(a reason)");
    }

    static int indexOfMatch(const QStringList& lines, const QString& pattern, int from = 0)
    {
        const QRegularExpression regex(pattern);
        for (int i = from; i < lines.size(); ++i) {
            if (regex.match(lines.at(i)).hasMatch())
                return i;
        }
        return -1;
    }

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
        return shellProtocolWanted(v1 ? EmulatedDevice::ShellProtocol::V1 : EmulatedDevice::ShellProtocol::V2);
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
        QCOMPARE(bed.prompt().texts(), (QStringList{"Delete files(s)?",
                                                    Work + HostileFile + ":deletion failed\nNo such file or directory",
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
        bed.prompt().queueButton(Prompt::actionButton(1)); // "Copy"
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

        QCOMPARE(bed.prompt().texts(), (QStringList{"Pull file(s)?", gone ? "Error(s). See log\nNo such file or directory"
                                                                        : "Pull(s) complete. See log."}));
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
            bed.prompt->queueButton(Prompt::Yes); // replace keep.txt
            dropOnto(Panes::pane(dialog, 1), &data, Qt::CopyAction);
            QStringList texts{"keep.txt already exists in " + folder + ". Replace it?",
                              "File(s) not pushed. See log.\n" + keep + "\n" + folder + "new.txt"};
            // A device that has gone stops the drop at the next file.
            if (condition == "stopped")
                texts.insert(1, unreachable(bed.prompt->texts().value(1)));
            QCOMPARE(bed.prompt->texts(), texts);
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
            QCOMPARE(texts.size(), condition == "stopped" ? 4 : 3);
            if (condition == "stopped")
                QCOMPARE(texts.at(3), unreachable(texts.at(3)));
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

    // The device stops in the middle of a copy, a move or a delete of a
    // folder of some hundreds of files: the entry is told as failed, with
    // the reason, and nothing is told as done; a copy leaves nothing under
    // the real name in the target and a move keeps its source whole. Then,
    // with the device gone, Go, the listing and the checks say that it
    // cannot be reached, not that a folder is missing.
    void deviceStopsMidWork_data()
    {
        QTest::addColumn<bool>("v1");
        QTest::addColumn<QString>("op");
        for (const char* op : {"Copy", "Move", "Delete"}) {
            if (wanted(true))
                QTest::addRow("%s, shell v1", op) << true << op;
            if (wanted(false))
                QTest::addRow("%s, shell_v2", op) << false << op;
        }
    }
    void deviceStopsMidWork()
    {
        QFETCH(bool, v1);
        QFETCH(QString, op);
        const QString big = Work + QStringLiteral("big");
        const QString target = EmulatedDevice::removableVolume() + QStringLiteral("/fm/");
        const int count = 400;
        auto bed = ownBed(v1, [&](EmulatedDevice& device) {
            // A volume of its own file system, where a move copies and then removes.
            device.setStopDuringCommand(op == "Delete" ? QStringLiteral("rm -r") : QStringLiteral("cp -R"));
            return writeFolder(device, big, count, 8192) && device.makeDir(target)
                && device.setVolumeFree(EmulatedDevice::removableVolume(), 64 * 1024 * 1024);
        });
        QVERIFY(bed);
        QPointer<usbfileDialog> dialog = openOn(*bed, Work, target);
        QVERIFY(dialog);
        const QStringList before = Panes::items(dialog, 1);
        Panes::select(dialog, 1, {big});
        bed->prompt->queueButton(Prompt::Yes);
        if (op == "Delete")
            dialog->on_delButton_clicked();
        else
            dialog->copy_or_move(op == "Move" ? 1 : 0);
        bed->device.stop();

        const QStringList texts = bed->prompt->texts();
        QCOMPARE(texts.size(), 3);
        const QString failed = op == "Delete" ? big + ":deletion failed\n" : big + " " + op + " failed\n";
        QVERIFY2(texts.at(1).startsWith(failed) && texts.at(1).size() > failed.size(), qPrintable(texts.at(1)));
        QCOMPARE(texts.at(2), op == "Delete" ? QStringLiteral("Delete(s) failed. See log.") : op + "(s) failed. See log.");
        const QString log = bed->env->logText();
        QVERIFY2(!log.contains("succeeded"), qPrintable(log));
        QVERIFY2(log.contains(op == "Delete" ? "Deletion failed: " : op + " failed: "), qPrintable(log));
        if (op != "Delete") {
            QVERIFY(!namesIn(bed->device, target).contains("big"));
            for (const QString& name : namesIn(bed->device, target))
                QVERIFY2(name.startsWith(".morvane-copy-"), qPrintable(name));
            QCOMPARE(namesIn(bed->device, big).size(), count);
        }
        // The panes keep what they showed: nothing could be listed.
        QCOMPARE(Panes::items(dialog, 1), before);

        bed->prompt->clear();
        auto* typed = dialog->findChild<QLineEdit*>("customdir");
        typed->setText(Work);
        dialog->on_goButton_clicked();
        dialog->setPath1(Work);
        Panes::select(dialog, 1, {Work + "big"});
        bed->prompt->queueText("other", true);
        dialog->on_renameButton_clicked();
        QCOMPARE(Panes::items(dialog, 1), before);
        const QStringList gone = bed->prompt->texts();
        QCOMPARE(gone.size(), 4); // three boxes and the name prompt
        for (const QString& text : {gone.at(0), gone.at(1), gone.at(3)})
            QCOMPARE(text, unreachable(text));
        QVERIFY2(!gone.join('\n').contains("Directory not found"), qPrintable(gone.join('\n')));
        delete dialog;
    }

    // A device that does not let adb in gets the same words from the
    // listing, Go and the checks, with adb's reason.
    void unauthorizedDeviceIsNoEmptyFolder_data() { protocols(); }
    void unauthorizedDeviceIsNoEmptyFolder()
    {
        QFETCH(bool, v1);
        auto bed = ownBed(v1, [](EmulatedDevice&) { return true; }, EmulatedDevice::State::Unauthorized);
        QVERIFY(bed);
        DeviceRecord record;
        record.description = QStringLiteral("Emu");
        record.daddr = QStringLiteral("127.0.0.1");
        record.port = QString::number(bed->device.port());
        auto* dialog = new usbfileDialog(false, 12, bed->window.get());
        dialog->setDevice(targetDevice(record, adbExecutablePath()));
        dialog->setPath1(Work);
        QCOMPARE(Panes::items(dialog, 1), QStringList{});
        dialog->findChild<QLineEdit*>("customdir")->setText(Work);
        dialog->on_goButton_clicked();
        dialog->assignWindow1();
        bed->prompt->queueText("note.txt", true);
        dialog->new_text();
        const QString expected = QStringLiteral(
            "The device cannot be reached: device unauthorized.\nThe device has not accepted this computer's adb key. "
            "Look at the device's screen: allow debugging from this computer (tick \"Always allow from this "
            "computer\"), then press Connect again.");
        QCOMPARE(bed->prompt->ofKind("critical").size(), 3);
        for (const RecordingPrompt::Shown& shown : bed->prompt->ofKind("critical"))
            QCOMPARE(shown.text, expected);
        QVERIFY(bed->prompt->ofKind("dialog").isEmpty()); // no editor for a file that cannot be written
        delete dialog;
    }

    // Names that exist: rename never replaces or nests; Copy and Move with
    // Yes replace the entry whole (a folder too), never into it.
    void namesThatExist_data() { protocols(); }
    void namesThatExist()
    {
        QFETCH(bool, v1);
        Bed bed;
        QVERIFY(bed.open(v1));
        EmulatedDevice& device = bed.emulated->device;
        QVERIFY(device.writeFile(Work + "A.txt", "A\n") && device.writeFile(Work + "B.txt", "B\n"));
        QVERIFY(device.writeFile(Work + "Folder1/one.txt", "1\n") && device.writeFile(Work + "Folder2/two.txt", "2\n"));
        QVERIFY(device.writeFile(Work + "dest/A.txt", "old A\n") && device.writeFile(Work + "dest/Folder1/old.txt", "old\n"));
        bed.dialog->setPath1(Work);
        bed.dialog->setPath2(Work + "dest/");
        bed.before = bed.deviceTree();
        for (const auto& rename : {qMakePair(QStringLiteral("A.txt"), QStringLiteral("B.txt")),
                                   qMakePair(QStringLiteral("Folder1"), QStringLiteral("Folder2"))}) {
            bed.select(1, {Work + rename.first});
            bed.prompt().queueText(rename.second, true);
            bed.dialog->on_renameButton_clicked();
        }
        QVERIFY2(bed.deviceChanges().isEmpty(), qPrintable(bed.deviceChanges().join('\n')));
        QCOMPARE(bed.prompt().ofKind("critical").size(), 2);
        QCOMPARE(bed.prompt().ofKind("critical").at(0).text, Work + "B.txt already exists.");
        QCOMPARE(bed.prompt().ofKind("critical").at(1).text, Work + "Folder2 already exists.");

        // Copy with Yes to both questions: the file and the folder are the
        // device's new ones, the old folder's own file gone with it.
        bed.prompt().clear();
        bed.select(1, {Work + "A.txt", Work + "Folder1"});
        for (int i = 0; i < 3; ++i)
            bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->copy_or_move(0);
        QCOMPARE(bed.prompt().texts(), (QStringList{"Copy item(s)?", "A.txt already exists in " + Work + "dest/. Replace it?",
                                                    "Folder1 already exists in " + Work + "dest/. Replace it?"}));
        QCOMPARE(device.readFile(Work + "dest/A.txt"), QByteArray("A\n"));
        QCOMPARE(namesIn(device, Work + "dest/Folder1"), QStringList{"one.txt"});
        QCOMPARE(namesIn(device, Work + "dest"), (QStringList{"A.txt", "Folder1"}));

        // Move with No: nothing moves, both stay.
        bed.prompt().clear();
        bed.select(1, {Work + "A.txt"});
        bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->copy_or_move(1);
        QCOMPARE(bed.prompt().texts().size(), 2);
        QVERIFY(device.exists(Work + "A.txt"));
        QVERIFY(bed.emulated->env->logText().contains(Work + "dest/A.txt not replaced."));
        // Move with Yes: the old one is gone, the moved one in its place.
        QVERIFY(device.writeFile(Work + "dest/A.txt", "old A\n"));
        bed.prompt().clear();
        bed.select(1, {Work + "A.txt"});
        bed.prompt().queueButton(Prompt::Yes);
        bed.prompt().queueButton(Prompt::Yes);
        bed.dialog->copy_or_move(1);
        QVERIFY(!device.exists(Work + "A.txt"));
        QCOMPARE(device.readFile(Work + "dest/A.txt"), QByteArray("A\n"));
        QCOMPARE(namesIn(device, Work + "dest"), (QStringList{"A.txt", "Folder1"}));
        QVERIFY(bed.prompt().ofKind("critical").isEmpty());
    }

    // A full volume and a read-only one: each failure box carries the
    // device's reason on its second line, a copy that ran out of room
    // leaves nothing of itself, and a move keeps its source.
    void fullAndReadOnlyVolumes_data() { protocols(); }
    void fullAndReadOnlyVolumes()
    {
        QFETCH(bool, v1);
        const QString full = EmulatedDevice::removableVolume() + QStringLiteral("/fm/");
        auto bed = ownBed(v1, [&](EmulatedDevice& device) {
            return writeFolder(device, Work + "pics", 40, 20000) && device.writeFile(full + "a file", "f\n")
                && device.writeFile(Work + "keep.txt", "keep\n")
                && device.setVolumeFree(EmulatedDevice::removableVolume(), 64 * 1024)
                && device.setVolumeReadOnly(EmulatedDevice::internalStorage());
        });
        QVERIFY(bed);
        QPointer<usbfileDialog> dialog = openOn(*bed, Work, full);
        QVERIFY(dialog);
        RecordingPrompt& prompt = *bed->prompt;
        for (const int mode : {0, 1}) {
            Panes::select(dialog, 1, {Work + "pics"});
            prompt.queueButton(Prompt::Yes);
            dialog->copy_or_move(mode);
        }
        QCOMPARE(namesIn(bed->device, full), QStringList{"a file"});
        QCOMPARE(namesIn(bed->device, Work + "pics").size(), 40);

        Panes::select(dialog, 1, {Work + "keep.txt"});
        prompt.queueText("kept.txt", true);
        dialog->on_renameButton_clicked();
        prompt.queueText("new folder", true);
        dialog->on_mkdirButton_clicked();
        dialog->assignWindow2();
        prompt.queueText("a file", true);
        dialog->on_mkdirButton_clicked();

        const QString noSpace = QStringLiteral("No space left on device");
        const QString readOnly = QStringLiteral("Read-only file system");
        QCOMPARE(prompt.ofKind("critical").size(), 7);
        QStringList critical;
        for (const RecordingPrompt::Shown& shown : prompt.ofKind("critical"))
            critical << shown.text;
        QCOMPARE(critical, (QStringList{Work + "pics Copy failed\n" + noSpace, "Copy(s) failed. See log.",
                                        Work + "pics Move failed\n" + noSpace, "Move(s) failed. See log.",
                                        Work + "keep.txt Rename failed\n" + readOnly,
                                        Work + "new folder Mkdir failed\n" + readOnly,
                                        full + "a file Mkdir failed\nFile exists"}));
        QCOMPARE(bed->device.readFile(Work + "keep.txt"), QByteArray("keep\n"));
        QVERIFY(bed->env->logText().contains(noSpace));
        delete dialog;
    }

    // A pull of a folder onto the PC's copy of it, cut off by the device:
    // the PC's copy stays byte for byte, nothing else is left beside it,
    // and the log holds the pull and adb's answer.
    void pullCutOffKeepsThePcCopy_data() { protocols(); }
    void pullCutOffKeepsThePcCopy()
    {
        QFETCH(bool, v1);
        auto bed = ownBed(v1, [&](EmulatedDevice& device) {
            device.setStopDuringPull(300 * 1024);
            return writeFolder(device, Work + "album", 20, 64 * 1024);
        });
        QVERIFY(bed);
        QTemporaryDir pulls;
        QVERIFY(writeHostFile(pulls.filePath("album/p000.jpg"), "the PC's own p000\n"));
        QVERIFY(writeHostFile(pulls.filePath("album/notes.txt"), "only on the PC\n"));
        const Tree pc = snapshot(pulls.path());
        QPointer<usbfileDialog> dialog = openOn(*bed, Work, Work);
        QVERIFY(dialog);
        dialog->setPullDir(pulls.path());
        Panes::select(dialog, 1, {Work + "album"});
        bed->prompt->queueButton(Prompt::Yes);
        bed->prompt->queueButton(Prompt::Yes);
        dialog->on_pullButton_clicked();

        const QStringList texts = bed->prompt->texts();
        QCOMPARE(texts.mid(0, 2), (QStringList{"Pull file(s)?", "File album already exists. Overwrite?"}));
        QCOMPARE(texts.size(), 3);
        QVERIFY2(texts.at(2).startsWith("Error(s). See log\n"), qPrintable(texts.at(2)));
        QCOMPARE(snapshot(pulls.path()), pc);
        // The log holds the pull, what adb said, and the reason the box gives.
        const QString reason = texts.at(2).section('\n', 1);
        QVERIFY(!reason.isEmpty());
        const QStringList log = bed->env->logLines();
        const int pulled = indexOfMatch(log, " pull \"" + QRegularExpression::escape(Work + "album") + "\" ");
        QVERIFY2(pulled >= 0, qPrintable(log.join('\n')));
        QVERIFY2(log.value(pulled + 1).contains("album/p0"), qPrintable(log.join('\n')));
        QVERIFY2(indexOfMatch(log, QRegularExpression::escape(reason) + "$", pulled) > pulled, qPrintable(log.join('\n')));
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
