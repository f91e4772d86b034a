#include "emulatedkodibed.h"
#include "endtoendfixture.h"
#include "hostfiles.h"
#include "panes.h"
#include "shellprotocolrows.h"

#include "core/deviceproof.h"
#include "core/files/devicefilepush.h"
#include "filemanager/customlistwidget.h"
#include "filemanager/usbfiledialog.h"

#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString Work = QStringLiteral("/sdcard/fm/");
const QString Source = Work + QStringLiteral("src/");
const QString Target = Work + QStringLiteral("card/");

// The names in a device folder, hidden ones and links that lead nowhere too.
QStringList namesIn(const EmulatedDevice& device, const QString& folder)
{
    return QDir(device.hostPath(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

QStringList hiddenNamesIn(const EmulatedDevice& device, const QString& folder)
{
    return sorted(namesIn(device, folder).filter(QRegularExpression(QStringLiteral("^\\."))));
}

// count files of a few bytes each, named p000.jpg on.
QStringList photoNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    return names;
}

QByteArray photo(const QString& name)
{
    return QByteArray("photo ") + name.toUtf8() + QByteArray(2000, 'x');
}

} // namespace

// Copies, moves and pushes of the file manager against the emulated device
// with the real adb, on shell v2 and v1: where they go while the panes are
// browsed, what they ask before a name is replaced, what a refusal costs
// the other entries, and what the next operation does with the leftovers of
// a job that the device cut off.
class TransfersEndToEndTest : public QObject {
    Q_OBJECT

    EndToEndFixture fixture_;

    // One running device per protocol for the cases that need no start
    // options; a case with them stops it and starts its own.
    static std::unique_ptr<EmulatedKodiBed>& sharedBed()
    {
        static std::unique_ptr<EmulatedKodiBed> bed;
        return bed;
    }

    // The shared device of this protocol, its state as built and the work
    // folder empty but for the source and the target folders.
    static EmulatedKodiBed* sharedDevice(EmulatedDevice::ShellProtocol protocol)
    {
        std::unique_ptr<EmulatedKodiBed>& bed = sharedBed();
        if (!bed || bed->device.shellProtocol() != protocol) {
            bed.reset();
            auto fresh = std::make_unique<EmulatedKodiBed>();
            if (!fresh->build(protocol) || !fresh->device.seedBusybox() || !fresh->start())
                return nullptr;
            bed = std::move(fresh);
        }
        EmulatedDevice& device = bed->device;
        if (!device.resetState() || !device.remove(Work) || !device.makeDir(Source) || !device.makeDir(Target))
            return nullptr;
        // The old prompt uninstalls itself as it goes: before the new one.
        bed->prompt.reset();
        bed->prompt = std::make_unique<RecordingPrompt>();
        return bed.get();
    }

    // A device of its own, built by setUp before its start, with busybox.
    static std::unique_ptr<EmulatedKodiBed> ownDevice(EmulatedDevice::ShellProtocol protocol,
                                                      const std::function<bool(EmulatedDevice&)>& setUp)
    {
        sharedBed().reset();
        auto bed = std::make_unique<EmulatedKodiBed>();
        if (!bed->build(protocol) || !bed->device.makeDir(Source) || !bed->device.makeDir(Target) || !setUp(bed->device)
            || !bed->device.seedBusybox() || !bed->start())
            return nullptr;
        return bed;
    }

    // A file manager on the bed's device with pane 1 on Source and pane 2
    // on Target.
    static QPointer<usbfileDialog> openFileManager(EmulatedKodiBed& bed)
    {
        bed.window->fmButton_clicked();
        QPointer<usbfileDialog> dialog = bed.window->fileManagerDialog;
        if (dialog) {
            dialog->setPath1(Source);
            dialog->setPath2(Target);
        }
        return dialog;
    }

    static bool writePhotos(EmulatedDevice& device, const QString& folder, const QStringList& names)
    {
        for (const QString& name : names) {
            if (!device.writeFile(folder + name, photo(name)))
                return false;
        }
        return true;
    }

private slots:
    void initTestCase() { fixture_.initTestCase(); }
    void cleanupTestCase()
    {
        sharedBed().reset();
        fixture_.cleanupTestCase();
    }

    // Copy 30 files to the target, and double-click a folder of the target
    // pane once the first has arrived: every file still lands where the
    // user confirmed, for Copy, Move and a drop from the desktop alike. The
    // pane shows the folder it was browsed to.
    void targetStaysWhileThePanesAreBrowsed_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<QString>("op");
        for (const ShellProtocolName& shell : shellProtocols()) {
            for (const char* op : {"Copy", "Move", "Drop"})
                QTest::addRow("%s, %s", op, shell.name) << shell.protocol << op;
        }
    }
    void targetStaysWhileThePanesAreBrowsed()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(QString, op);
        EmulatedKodiBed* bed = sharedDevice(protocol);
        QVERIFY(bed);
        EmulatedDevice& device = bed->device;
        const QStringList names = photoNames(30);
        const QString movies = Target + QStringLiteral("Movies");
        QVERIFY(device.makeDir(movies));
        QTemporaryDir desktop;
        QList<QUrl> urls;
        if (op == "Drop") {
            for (const QString& name : names) {
                QVERIFY(writeHostFile(desktop.filePath(name), photo(name)));
                urls << QUrl::fromLocalFile(desktop.filePath(name));
            }
        } else {
            QVERIFY(writePhotos(device, Source, names));
        }
        QPointer<usbfileDialog> dialog = openFileManager(*bed);
        QVERIFY(dialog);
        CustomListWidget* targetPane = Panes::pane(dialog, 2);

        // Browses the target pane as soon as the first file is there.
        int arrivedWhenBrowsed = -1;
        QTimer browse;
        browse.setInterval(5);
        QObject::connect(&browse, &QTimer::timeout, [&] {
            const int arrived = namesIn(device, Target).filter(QRegularExpression("^p\\d+\\.jpg$")).size();
            if (arrived == 0)
                return;
            browse.stop();
            arrivedWhenBrowsed = arrived;
            const QList<QListWidgetItem*> found = targetPane->findItems(movies, Qt::MatchExactly);
            QVERIFY(!found.isEmpty());
            emit targetPane->itemClicked(found.first());
            emit targetPane->doubleClicked(targetPane->model()->index(targetPane->row(found.first()), 0));
        });
        browse.start();
        if (op == "Drop") {
            QMimeData data;
            data.setUrls(urls);
            dropOnto(targetPane, &data, Qt::CopyAction);
        } else {
            QStringList entries;
            for (const QString& name : names)
                entries << Source + name;
            Panes::select(dialog, 1, entries);
            bed->prompt->queueButton(Prompt::Yes);
            dialog->copy_or_move(op == "Move" ? 1 : 0);
        }
        browse.stop();

        QVERIFY2(arrivedWhenBrowsed > 0 && arrivedWhenBrowsed < names.size(), qPrintable(QString::number(arrivedWhenBrowsed)));
        QCOMPARE(sorted(namesIn(device, Target)), QStringList{"Movies"} + names);
        QCOMPARE(namesIn(device, movies), QStringList{});
        for (const QString& name : names)
            QCOMPARE(device.readFile(Target + name), photo(name));
        QCOMPARE(sorted(namesIn(device, Source)), op == "Copy" ? names : QStringList{});
        QVERIFY2(bed->prompt->ofKind("critical").isEmpty(), qPrintable(bed->prompt->texts().join(" | ")));
        // The browsing itself took effect.
        QCOMPARE(targetPane->property("currentDirectory").toString(), movies + "/");
        delete dialog;
    }

    // A drop from the desktop and a push, onto a folder that holds a file
    // and a folder of those names: each is asked about with No as what
    // Enter answers. No keeps the device's entry byte for byte; Yes
    // replaces it whole, as the question says, a folder too. A new name is
    // pushed without a question.
    void pushOntoNamesThatExist_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("answer");
        for (const ShellProtocolName& shell : shellProtocols()) {
            for (const bool drop : {true, false}) {
                for (const int answer : {int(Prompt::No), int(Prompt::Yes)})
                    QTest::addRow("%s, %s, %s", drop ? "drop" : "push", answer == Prompt::Yes ? "Yes" : "No", shell.name)
                        << shell.protocol << drop << answer;
            }
        }
    }
    void pushOntoNamesThatExist()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(bool, drop);
        QFETCH(int, answer);
        EmulatedKodiBed* bed = sharedDevice(protocol);
        QVERIFY(bed);
        EmulatedDevice& device = bed->device;
        QVERIFY(device.writeFile(Target + "a 'b'.txt", "the device's a\n"));
        QVERIFY(device.writeFile(Target + "Album/old.jpg", "the device's old\n"));
        QVERIFY(device.writeFile(Target + "Album/both.jpg", "the device's both\n"));
        QTemporaryDir desktop;
        QVERIFY(writeHostFile(desktop.filePath("a 'b'.txt"), "the PC's a\n"));
        QVERIFY(writeHostFile(desktop.filePath("Album/new.jpg"), "the PC's new\n"));
        QVERIFY(writeHostFile(desktop.filePath("Album/both.jpg"), "the PC's both\n"));
        QVERIFY(writeHostFile(desktop.filePath("fresh.txt"), "fresh\n"));
        const QStringList local{desktop.filePath("a 'b'.txt"), desktop.filePath("Album"), desktop.filePath("fresh.txt")};
        QPointer<usbfileDialog> dialog = openFileManager(*bed);
        QVERIFY(dialog);
        bed->prompt->queueButton(answer);
        bed->prompt->queueButton(answer);
        if (drop) {
            QMimeData data;
            QList<QUrl> urls;
            for (const QString& path : local)
                urls << QUrl::fromLocalFile(path);
            data.setUrls(urls);
            dropOnto(Panes::pane(dialog, 2), &data, Qt::CopyAction);
        } else {
            dialog->assignWindow2();
            QVERIFY(QMetaObject::invokeMethod(dialog, "userpush", Q_ARG(QStringList, local)));
        }

        const QList<RecordingPrompt::Shown> asked = bed->prompt->shown;
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).text, "a 'b'.txt already exists in " + Target + ". Replace it?");
        QCOMPARE(asked.at(1).text, "Album already exists in " + Target + ". Replace it?");
        for (const RecordingPrompt::Shown& question : asked) {
            QCOMPARE(question.buttons, int(Prompt::Yes | Prompt::No));
            QCOMPARE(question.defaultButton, int(Prompt::No));
        }
        QCOMPARE(sorted(namesIn(device, Target)), (QStringList{"Album", "a 'b'.txt", "fresh.txt"}));
        QCOMPARE(device.readFile(Target + "fresh.txt"), QByteArray("fresh\n"));
        if (answer == Prompt::No) {
            QCOMPARE(device.readFile(Target + "a 'b'.txt"), QByteArray("the device's a\n"));
            QCOMPARE(sorted(namesIn(device, Target + "Album")), (QStringList{"both.jpg", "old.jpg"}));
            QCOMPARE(device.readFile(Target + "Album/both.jpg"), QByteArray("the device's both\n"));
            QVERIFY(bed->env->logText().contains(Target + "Album not replaced."));
        } else {
            QCOMPARE(device.readFile(Target + "a 'b'.txt"), QByteArray("the PC's a\n"));
            QCOMPARE(sorted(namesIn(device, Target + "Album")), (QStringList{"both.jpg", "new.jpg"}));
            QCOMPARE(device.readFile(Target + "Album/both.jpg"), QByteArray("the PC's both\n"));
        }
        QCOMPARE(Panes::items(dialog, 2), (QStringList{"..", Target + "Album", Target + "a 'b'.txt", Target + "fresh.txt"}));
        delete dialog;
    }

    // A link of the target's that leads nowhere is an entry too: a copy
    // onto its name never replaces it.
    void linkThatLeadsNowhereStays_data() { addShellProtocolRows(); }
    void linkThatLeadsNowhereStays()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed* bed = sharedDevice(protocol);
        QVERIFY(bed);
        EmulatedDevice& device = bed->device;
        QVERIFY(device.writeFile(Source + "gone.txt", "new\n"));
        QVERIFY(QFile::link(QStringLiteral("/sdcard/nowhere"), device.hostPath(Target + "gone.txt")));
        QPointer<usbfileDialog> dialog = openFileManager(*bed);
        QVERIFY(dialog);
        Panes::select(dialog, 1, {Source + "gone.txt"});
        bed->prompt->queueButton(Prompt::Yes);
        dialog->copy_or_move(0);
        QCOMPARE(bed->prompt->texts(), (QStringList{"Copy item(s)?", Source + "gone.txt Copy failed\nFile exists",
                                                    "Copy(s) failed. See log."}));
        QCOMPARE(QFileInfo(device.hostPath(Target + "gone.txt")).symLinkTarget(), QStringLiteral("/sdcard/nowhere"));
        QCOMPARE(namesIn(device, Target), QStringList{"gone.txt"});
        delete dialog;
    }

    // Among 14 entries, a folder that the device shell may not read (an
    // app's own folder): busybox cp -R refuses it with exit 1 and not a
    // word. That entry gets its box with the device's reason, the other 13
    // are done, and the summary counts the one.
    void refusedEntryDoesNotStopTheRun_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("failed");
        const QString refused = refusedReason(QStringLiteral("1"));
        for (const ShellProtocolName& shell : shellProtocols()) {
            QTest::addRow("Copy, %s", shell.name) << shell.protocol << "Copy" << " Copy failed\n" + refused;
            QTest::addRow("Move, %s", shell.name) << shell.protocol << "Move" << " Move failed\nPermission denied";
            // busybox rm -r says as little as cp -R.
            QTest::addRow("Delete, %s", shell.name) << shell.protocol << "Delete" << ":deletion failed\n" + refused;
        }
    }
    void refusedEntryDoesNotStopTheRun()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(QString, op);
        QFETCH(QString, failed);
        EmulatedKodiBed* bed = sharedDevice(protocol);
        QVERIFY(bed);
        EmulatedDevice& device = bed->device;
        const QStringList photos = photoNames(13);
        QVERIFY(writePhotos(device, Source, photos));
        const QString locked = Source + QStringLiteral("locked");
        QVERIFY(device.writeFile(locked + "/inside.txt", "an app's own\n"));
        QVERIFY(device.denyShellRead(locked));
        QPointer<usbfileDialog> dialog = openFileManager(*bed);
        QVERIFY(dialog);
        // The locked folder among the photos, not first and not last.
        QStringList entries;
        for (const QString& name : photos)
            entries << Source + name;
        entries.insert(5, locked);
        Panes::select(dialog, 1, entries);
        QCOMPARE(Panes::pane(dialog, 1)->selectedItems().size(), 14);
        const int logStart = bed->env->logText().size();
        bed->prompt->queueButton(Prompt::Yes);
        if (op == "Delete")
            dialog->on_delButton_clicked();
        else
            dialog->copy_or_move(op == "Move" ? 1 : 0);

        const QString verb = op == "Copy" ? "copied" : op == "Move" ? "moved" : "deleted";
        const QString summary = op == "Delete" ? QStringLiteral("Delete(s) failed. See log.") : op + "(s) failed. See log.";
        // Joined, so that a box too many shows what it said.
        QCOMPARE(bed->prompt->texts().join("\n|\n"),
                 (QStringList{op == "Delete" ? "Delete files(s)?" : op + " item(s)?", locked + failed,
                              summary + "\n1 of 14 entries not " + verb + "."}
                      .join("\n|\n")));
        QCOMPARE(sorted(namesIn(device, Source)), sorted((op == "Copy" ? photos : QStringList{}) + QStringList{"locked"}));
        QCOMPARE(sorted(namesIn(device, Target)), op == "Delete" ? QStringList{} : photos);
        for (const QString& name : namesIn(device, Target))
            QCOMPARE(device.readFile(Target + name), photo(name));
        const QString log = bed->env->logText().mid(logStart);
        QCOMPARE(log.count(op == "Delete" ? ":deletion succeeded" : " succeeded"), 13);
        QVERIFY2(log.contains("1 of 14 entries not " + verb + "."), qPrintable(log));
        delete dialog;
    }

    // The device goes away between the two renames of a replace (or before
    // a finished copy takes its name), and comes back. The next operation
    // in that folder puts the original back under its name, or, when that
    // name has been taken meanwhile, under a visible one it names; the
    // unfinished copy goes. No original is removed or left hidden.
    void nextOperationTidiesWhatACutJobLeft_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<QString>("entry");    // what is copied onto the target
        QTest::addColumn<bool>("replace");     // the target holds an original of that name
        QTest::addColumn<bool>("taken");       // that name is taken while the device is away
        QTest::addColumn<QString>("next");     // "mkdir" or "copy" (the same copy again, No to replacing)
        for (const ShellProtocolName& shell : shellProtocols()) {
            QTest::addRow("a file replaced, %s", shell.name) << shell.protocol << "a.txt" << true << false << "mkdir";
            QTest::addRow("a folder replaced, then copied again, %s", shell.name)
                << shell.protocol << "Album" << true << false << "copy";
            QTest::addRow("a file replaced, its name taken, %s", shell.name)
                << shell.protocol << "a.txt" << true << true << "mkdir";
            QTest::addRow("a copy before its name, %s", shell.name) << shell.protocol << "Album" << false << false << "mkdir";
        }
    }
    void nextOperationTidiesWhatACutJobLeft()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(QString, entry);
        QFETCH(bool, replace);
        QFETCH(bool, taken);
        QFETCH(QString, next);
        const bool folder = entry == "Album";
        const auto write = [folder](EmulatedDevice& device, const QString& path, const QByteArray& marker) {
            if (!folder)
                return device.writeFile(path, marker);
            for (const QString& name : photoNames(60)) {
                if (!device.writeFile(path + "/" + name, marker + photo(name)))
                    return false;
            }
            return true;
        };
        auto bed = ownDevice(protocol, [&](EmulatedDevice& device) {
            // The rename into the real name is the command that never runs.
            device.setStopDuringCommand(QStringLiteral("then echo File exists"));
            return write(device, Source + entry, "new ") && (!replace || write(device, Target + entry, "original "));
        });
        QVERIFY(bed);
        const QStringList original = replace ? sorted(namesIn(bed->device, Target + entry)) : QStringList{};
        QPointer<usbfileDialog> dialog = openFileManager(*bed);
        QVERIFY(dialog);
        Panes::select(dialog, 1, {Source + entry});
        bed->prompt->queueButton(Prompt::Yes);
        bed->prompt->queueButton(Prompt::Yes);
        dialog->copy_or_move(0);
        const QStringList cut = bed->prompt->texts();
        QCOMPARE(cut.size(), replace ? 4 : 3);
        QVERIFY2(cut.at(cut.size() - 2).startsWith(Source + entry + " Copy failed\n"), qPrintable(cut.join(" | ")));
        QCOMPARE(cut.last(), QStringLiteral("Copy(s) failed. See log."));
        delete dialog;
        QVERIFY(bed->restartDevice());
        EmulatedDevice& device = bed->device;

        // What the device was left with: the whole copy under its hidden
        // name, and the original under one that carries its own.
        QStringList hidden = hiddenNamesIn(device, Target);
        QCOMPARE(hidden.size(), replace ? 2 : 1);
        QVERIFY2(hidden.filter(QRegularExpression("^\\.morvane-copy-[0-9a-f]{12}$")).size() == 1, qPrintable(hidden.join(' ')));
        if (replace)
            QVERIFY2(hidden.filter(QRegularExpression("^\\.morvane-old-[0-9a-f]{12}-" + QRegularExpression::escape(entry) + "$")).size() == 1,
                     qPrintable(hidden.join(' ')));
        QVERIFY(!device.exists(Target + entry));
        if (taken)
            QVERIFY(device.writeFile(Target + entry, "made meanwhile\n"));

        bed->prompt.reset();
        bed->prompt = std::make_unique<RecordingPrompt>();
        dialog = openFileManager(*bed);
        QVERIFY(dialog);
        if (next == "mkdir") {
            dialog->assignWindow2();
            bed->prompt->queueText("new folder", true);
            dialog->on_mkdirButton_clicked();
        } else {
            Panes::select(dialog, 1, {Source + entry});
            bed->prompt->queueButton(Prompt::Yes);
            bed->prompt->queueButton(Prompt::No);
            dialog->copy_or_move(0);
        }

        QCOMPARE(hiddenNamesIn(device, Target), QStringList{});
        const QString kept = Target + (folder ? "Album (original)" : "a (original).txt");
        QStringList expected;
        if (next == "copy")
            expected << "Copy item(s)?" << entry + " already exists in " + Target + ". Replace it?";
        else
            expected << "New Directory";
        if (taken)
            expected << "The original of " + Target + entry + ", put aside by a replace that did not finish, is kept as "
                    + kept + ": its name is taken now.";
        QCOMPARE(bed->prompt->texts(), expected);
        QVERIFY(bed->prompt->ofKind("critical").isEmpty());
        if (replace) {
            const QString back = taken ? kept : Target + entry;
            if (folder) {
                QCOMPARE(sorted(namesIn(device, back)), original);
                for (const QString& name : original)
                    QCOMPARE(device.readFile(back + "/" + name), "original " + photo(name));
            } else {
                QCOMPARE(device.readFile(back), QByteArray("original "));
            }
        }
        if (taken)
            QCOMPARE(device.readFile(Target + entry), QByteArray("made meanwhile\n"));
        if (!replace)
            QVERIFY(!device.exists(Target + entry));
        QCOMPARE(device.exists(Target + "new folder"), next == "mkdir");
        const QString log = bed->env->logText();
        QVERIFY2(log.contains("Removed an unfinished copy: " + Target + ".morvane-copy-"), qPrintable(log));
        delete dialog;
    }

    // A new folder made in the target while a copy into it runs: the tidying
    // that comes first leaves the copy's hidden name alone, which is work in
    // progress and no leftover.
    void operationDuringACopyLeavesItsWorkAlone_data() { addShellProtocolRows(); }
    void operationDuringACopyLeavesItsWorkAlone()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed* bed = sharedDevice(protocol);
        QVERIFY(bed);
        EmulatedDevice& device = bed->device;
        const QStringList photos = photoNames(300);
        QVERIFY(writePhotos(device, Source + "Album/", photos));
        QPointer<usbfileDialog> dialog = openFileManager(*bed);
        QVERIFY(dialog);
        bool madeMeanwhile = false;
        QTimer meanwhile;
        meanwhile.setInterval(2);
        QObject::connect(&meanwhile, &QTimer::timeout, [&] {
            if (hiddenNamesIn(device, Target).isEmpty())
                return;
            meanwhile.stop();
            dialog->assignWindow2();
            bed->prompt->queueText("made meanwhile", true);
            dialog->on_mkdirButton_clicked();
            madeMeanwhile = true;
        });
        meanwhile.start();
        Panes::select(dialog, 1, {Source + "Album"});
        bed->prompt->queueButton(Prompt::Yes);
        dialog->copy_or_move(0);
        meanwhile.stop();

        QVERIFY(madeMeanwhile);
        QCOMPARE(sorted(namesIn(device, Target)), (QStringList{"Album", "made meanwhile"}));
        QCOMPARE(sorted(namesIn(device, Target + "Album")), photos);
        QVERIFY2(bed->prompt->ofKind("critical").isEmpty(), qPrintable(bed->prompt->texts().join(" | ")));
        QVERIFY(!bed->env->logText().contains("unfinished copy"));
        delete dialog;
    }

    // The safe push that the editor, the Kodi tools and busybox use proves
    // its move with the done marker, and its log line says what went where.
    void safePushSaysWhatItMoved_data() { addShellProtocolRows(); }
    void safePushSaysWhatItMoved()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed* bed = sharedDevice(protocol);
        QVERIFY(bed);
        QTemporaryDir pc;
        QVERIFY(writeHostFile(pc.filePath("keymap.xml"), "<keymap/>\n"));
        QVERIFY(bed->device.makeDir(Target + "folder.xml"));
        const DeviceFilePush pushed = pushDeviceFile(bed->target().line(), pc.filePath("keymap.xml"), Target + "keymap.xml");
        QVERIFY2(pushed.done, qPrintable(pushed.output));
        const QStringList lines = pushed.output.split('\n');
        QVERIFY2(QRegularExpression("^Moved " + QRegularExpression::escape(Target) + "\\.morvane-push-[0-9a-f]{32} to "
                                    + QRegularExpression::escape(Target + "keymap.xml") + "$")
                     .match(lines.last())
                     .hasMatch(),
                 qPrintable(pushed.output));
        QVERIFY(!pushed.output.contains(QLatin1String(doneMarker)));
        QCOMPARE(bed->device.readFile(Target + "keymap.xml"), QByteArray("<keymap/>\n"));

        const DeviceFilePush refused = pushDeviceFile(bed->target().line(), pc.filePath("keymap.xml"), Target + "folder.xml");
        QVERIFY(!refused.done);
        QCOMPARE(refused.output.split('\n').last(), "Not moved to " + Target + "folder.xml: is a folder");
        QCOMPARE(sorted(namesIn(bed->device, Target)), (QStringList{"folder.xml", "keymap.xml"}));
        QCOMPARE(namesIn(bed->device, Target + "folder.xml"), QStringList{});
    }
};

QTEST_MAIN(TransfersEndToEndTest)
#include "tst_transfers_e2e.moc"
