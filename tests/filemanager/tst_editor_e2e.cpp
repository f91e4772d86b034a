#include "emulatedkodibed.h"
#include "endtoendfixture.h"
#include "hostfiles.h"
#include "largetext.h"
#include "panes.h"
#include "smalldisk.h"
#include "shellprotocolrows.h"
#include "stallmeter.h"

#include "editor/editordialog.h"
#include "filemanager/usbfiledialog.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

const QString Folder = QStringLiteral("/sdcard/edit/");
const QByteArray Marker = "    <setting id=\"middle\">the line in the middle</setting>";

// What a user does in the editor before Save.
enum class Change { None, TypeLine, DeleteLine };

// Where the marker line starts in the editor's text: each line end is one
// character there, and a byte order mark is none.
int markerPosition(QByteArray bytes)
{
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes.remove(0, 3);
    QString before = QString::fromUtf8(bytes.left(bytes.indexOf(Marker)));
    before.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return before.size();
}

// Does the change at the marker line, with keys as the user presses them.
void change(QPlainTextEdit* text, int markerAt, Change what)
{
    if (what == Change::None)
        return;
    QTextCursor cursor(text->document());
    cursor.setPosition(markerAt);
    if (what == Change::DeleteLine)
        cursor.setPosition(cursor.position() + QString::fromUtf8(Marker).size() + 1, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    text->setFocus();
    if (what == Change::DeleteLine) {
        QTest::keyClick(text, Qt::Key_Delete);
    } else {
        QTest::keyClicks(text, QStringLiteral("typed"));
        QTest::keyClick(text, Qt::Key_Return);
    }
}

// The bytes the device holds after the change was saved: a typed line takes
// the line end of the line above it; a deleted line goes with its own end.
QByteArray changed(const QByteArray& bytes, Change what, const QByteArray& lineEnd)
{
    const int at = bytes.indexOf(Marker);
    if (what == Change::TypeLine)
        return QByteArray(bytes).insert(at, "typed" + lineEnd);
    if (what == Change::DeleteLine)
        return QByteArray(bytes).remove(at, Marker.size() + lineEnd.size());
    return bytes;
}

} // namespace

// Edit text of the file manager with the real editor, against the emulated
// device with the real adb: the bytes that come back to the device, a text
// of 20 MB that opens, is edited and saves without holding the window up,
// and working copies on a full disk of the PC.
class EditorEndToEndTest : public QObject {
    Q_OBJECT

    EndToEndFixture fixture_;
    std::unique_ptr<EmulatedKodiBed> bed_;
    QPointer<usbfileDialog> dialog_;
    // The bed and its file manager, on a device of this shell protocol;
    // one bed at a time, as each takes the process's adb server and prompt.
    bool startBed(EmulatedDevice::ShellProtocol protocol)
    {
        delete dialog_;
        bed_.reset();
        bed_ = std::make_unique<EmulatedKodiBed>();
        if (!bed_->build(protocol) || !bed_->device.seedBusybox() || !bed_->start())
            return false;
        bed_->window->fmButton_clicked();
        dialog_ = bed_->window->fileManagerDialog;
        return dialog_ != nullptr;
    }

    // The device file with these bytes, selected in pane 1 of the file manager.
    bool select(const QString& name, const QByteArray& bytes)
    {
        if (!bed_->device.remove(Folder) || !bed_->device.writeFile(Folder + name, bytes))
            return false;
        bed_->prompt->clear();
        dialog_->setPath1(Folder);
        Panes::select(dialog_, 1, {Folder + name});
        return true;
    }
    QString scriptsFolder() const { return bed_->window->scriptsFolder(); }
    QStringList scriptsFiles() const
    {
        return QDir(scriptsFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase()
    {
        fixture_.initTestCase();
        QVERIFY(startBed(EmulatedDevice::ShellProtocol::V2));
    }
    void cleanup()
    {
        // A case that stopped early leaves no answers (nor handlers on its
        // gone locals) to the next.
        bed_->prompt->dropQueued();
    }
    void cleanupTestCase()
    {
        delete dialog_;
        bed_.reset();
        fixture_.cleanupTestCase();
    }

    // Saved with the real editor, the device's file holds the bytes it had
    // but for what was changed: its line ends, a missing last line end, a
    // byte order mark, non-breaking spaces and line separators of its own,
    // in a small file (a paragraph a line in the editor) and in files of
    // megabytes (paragraphs of many lines, joined by line separators).
    void savedBytesChangeOnlyWhatWasChanged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("what");
        QTest::addColumn<QByteArray>("lineEnd"); // of the line above the marker
        const auto small = [](const QByteArray& end, bool finalEnd) {
            return "<a/>" + end + Marker + end + "<b/>" + (finalEnd ? end : QByteArray());
        };
        const int many = 40000; // some 3 MB
        QTest::newRow("small, CR LF, no last line end, unchanged")
            << small("\r\n", false) << int(Change::None) << QByteArray("\r\n");
        QTest::newRow("small, CR LF, no last line end, a line typed")
            << small("\r\n", false) << int(Change::TypeLine) << QByteArray("\r\n");
        QTest::newRow("small, lone CR, a line deleted") << small("\r", true) << int(Change::DeleteLine) << QByteArray("\r");
        QTest::newRow("small, byte order mark, a line typed")
            << "\xef\xbb\xbf" + small("\n", true) << int(Change::TypeLine) << QByteArray("\n");
        QTest::newRow("small, mixed line ends, a line typed")
            << QByteArray("<a/>\r\n" + Marker + "\n<b/>\r") << int(Change::TypeLine) << QByteArray("\r\n");
        QTest::newRow("small, paragraph separators, a line typed")
            << QByteArray("<a/>\xe2\x80\xa9" + Marker + "\n<b/>\xe2\x80\xa9") << int(Change::TypeLine) << QByteArray("\n");
        QTest::newRow("3 MB, CR LF, no last line end, a line typed")
            << largeTextFile(many, "\r\n", false, many / 2, Marker) << int(Change::TypeLine) << QByteArray("\r\n");
        QTest::newRow("3 MB, CR LF, a line deleted")
            << largeTextFile(many, "\r\n", true, many / 2, Marker) << int(Change::DeleteLine) << QByteArray("\r\n");
        QTest::newRow("3 MB, LF, non-breaking spaces, a line typed")
            << largeTextFile(many, "\n", true, many / 2, Marker).replace("a value", "a\xc2\xa0value") << int(Change::TypeLine)
            << QByteArray("\n");
        QTest::newRow("3 MB, line separators of its own, a line typed")
            << largeTextFile(many, "\n", false, many / 2, Marker).replace("a value", "a\xe2\x80\xa8value")
            << int(Change::TypeLine) << QByteArray("\n");
        QTest::newRow("3 MB, paragraph separators, a line typed")
            << largeTextFile(many, "\r\n", false, many / 2, Marker).replace("a value", "a\xe2\x80\xa9value")
            << int(Change::TypeLine) << QByteArray("\r\n");
    }
    void savedBytesChangeOnlyWhatWasChanged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, what);
        QFETCH(QByteArray, lineEnd);
        const QString path = Folder + QStringLiteral("settings.xml");
        QVERIFY(select(QStringLiteral("settings.xml"), bytes));
        QString shown;
        bed_->prompt->queueDialog([&bytes, what, &shown](QDialog* dialog) {
            shown = static_cast<editorDialog*>(dialog)->text();
            change(dialog->findChild<QPlainTextEdit*>("editorBrowser"), markerPosition(bytes), Change(what));
            dialog->findChild<QPushButton*>("saveButton")->click();
            return dialog->result();
        });
        bed_->prompt->queueButton(Prompt::Yes);
        dialog_->on_editButton_clicked();

        QVERIFY(shown.mid(markerPosition(bytes)).startsWith(QString::fromUtf8(Marker)));
        QCOMPARE(bed_->prompt->texts(), (QStringList{"editorDialog", "Save " + path + "?"}));
        const QByteArray saved = bed_->device.readFile(path);
        const QByteArray expected = changed(bytes, Change(what), lineEnd);
        if (saved != expected) {
            int at = 0;
            while (at < saved.size() && at < expected.size() && saved.at(at) == expected.at(at))
                ++at;
            QFAIL(qPrintable(QString("saved %1 bytes, expected %2; they part at byte %3: %4 | %5")
                                 .arg(saved.size())
                                 .arg(expected.size())
                                 .arg(at)
                                 .arg(QString::fromUtf8(saved.mid(qMax(0, at - 20), 40).toPercentEncoding()),
                                      QString::fromUtf8(expected.mid(qMax(0, at - 20), 40).toPercentEncoding()))));
        }
        QCOMPARE(bed_->device.readFile(path + ".bak"), bytes);
        QCOMPARE(scriptsFiles(), QStringList());
    }

    // Edit text on a link edits the file it leads to, through a chain of
    // links (a relative one, then an absolute one): the links stay links,
    // the backup lies beside the chosen name.
    void linkStaysALink_data() { addShellProtocolRows(); }
    void linkStaysALink()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        if (bed_->device.shellProtocol() != protocol)
            QVERIFY(startBed(protocol));
        // The cases after this one run on shell v2.
        const auto back = qScopeGuard([this] {
            if (bed_->device.shellProtocol() != EmulatedDevice::ShellProtocol::V2)
                startBed(EmulatedDevice::ShellProtocol::V2);
        });
        EmulatedKodiBed* bed = bed_.get();
        usbfileDialog* dialog = dialog_;
        EmulatedDevice& device = bed->device;
        const QByteArray bytes = "<a/>\n" + Marker + "\n<b/>\n";
        const QString target = Folder + QStringLiteral("real/guisettings.xml");
        const QString chain = Folder + QStringLiteral("chain.xml");
        const QString link = Folder + QStringLiteral("link.xml");
        QVERIFY(device.remove(Folder) && device.writeFile(target, bytes));
        QVERIFY(QFile::link(target, device.hostPath(chain)));
        QVERIFY(QFile::link(QStringLiteral("chain.xml"), device.hostPath(link)));
        bed->prompt->clear();
        dialog->setPath1(Folder);
        Panes::select(dialog, 1, {link});
        QString shown;
        bed->prompt->queueDialog([&bytes, &shown](QDialog* editor) {
            shown = static_cast<editorDialog*>(editor)->text();
            change(editor->findChild<QPlainTextEdit*>("editorBrowser"), markerPosition(bytes), Change::TypeLine);
            editor->findChild<QPushButton*>("saveButton")->click();
            return editor->result();
        });
        bed->prompt->queueButton(Prompt::Yes);
        dialog->on_editButton_clicked();

        QCOMPARE(bed->prompt->texts(), (QStringList{"editorDialog", "Save " + link + "?"}));
        QCOMPARE(shown, QString::fromUtf8(bytes));
        QCOMPARE(QFileInfo(device.hostPath(link)).symLinkTarget(), device.hostPath(chain));
        QCOMPARE(QFile::symLinkTarget(device.hostPath(chain)), target);
        QCOMPARE(device.readFile(target), changed(bytes, Change::TypeLine, "\n"));
        QVERIFY(!QFileInfo(device.hostPath(link + ".bak")).isSymLink());
        QCOMPARE(device.readFile(link + ".bak"), bytes);
        QCOMPARE(QDir(device.hostPath(Folder + "real")).entryList(QDir::Files | QDir::Hidden), QStringList{"guisettings.xml"});
    }

    // Three edits of one file in a row, each saved: .bak holds the file as
    // it was before the last save, and the backups before it keep their
    // bytes under free names, the user's own file among them.
    void everySaveKeepsTheEarlierBackups()
    {
        const QString name = QStringLiteral("sources.xml");
        const QByteArray original = "<sources>\n" + Marker + "\n</sources>\n";
        QVERIFY(select(name, original));
        QByteArray bytes = original;
        QList<QByteArray> saved{original};
        for (int edit = 0; edit < 3; ++edit) {
            bed_->prompt->clear();
            dialog_->setPath1(Folder);
            Panes::select(dialog_, 1, {Folder + name});
            bed_->prompt->queueDialog([&bytes](QDialog* editor) {
                change(editor->findChild<QPlainTextEdit*>("editorBrowser"), markerPosition(bytes), Change::TypeLine);
                editor->findChild<QPushButton*>("saveButton")->click();
                return editor->result();
            });
            bed_->prompt->queueButton(Prompt::Yes);
            dialog_->on_editButton_clicked();
            QCOMPARE(bed_->prompt->texts(), (QStringList{"editorDialog", "Save " + Folder + name + "?"}));
            bytes = changed(bytes, Change::TypeLine, "\n");
            QCOMPARE(bed_->device.readFile(Folder + name), bytes);
            saved << bytes;
        }
        QCOMPARE(bed_->device.readFile(Folder + name + ".bak"), saved.at(2));
        QCOMPARE(bed_->device.readFile(Folder + name + ".bak.1"), original);
        QCOMPARE(bed_->device.readFile(Folder + name + ".bak.2"), saved.at(1));
        QCOMPARE(QDir(bed_->device.hostPath(Folder)).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{name, name + ".bak", name + ".bak.1", name + ".bak.2"}));
        QVERIFY2(bed_->env->logLines().contains("earlier backup kept as " + Folder + name + ".bak.2"),
                 qPrintable(bed_->env->logText()));
        QCOMPARE(scriptsFiles(), QStringList());
    }

    // Bytes that are not UTF-8 text would not come back as they were: the
    // editor does not open, and the device's file stays as it is.
    void textThatIsNotUtf8IsNotEdited()
    {
        const QByteArray bytes = "<a>caf\xe9</a>\r\n";
        QVERIFY(select(QStringLiteral("latin1.xml"), bytes));
        dialog_->on_editButton_clicked();
        QCOMPARE(bed_->prompt->texts(), QStringList{"Can't edit latin1.xml: it is not UTF-8 text."});
        QCOMPARE(bed_->device.readFile(Folder + "latin1.xml"), bytes);
        QVERIFY(!QFileInfo::exists(bed_->device.hostPath(Folder + "latin1.xml.bak")));
        QCOMPARE(scriptsFiles(), QStringList());
    }

    // A file of one line of 3,000,000 characters (minified JSON) would
    // hold the window up for minutes in the editor: a box says why it is
    // not edited, at once, and the device's file stays as it is.
    void fileOfOneLongLineIsNotEdited()
    {
        QByteArray bytes;
        while (bytes.size() < 3000000)
            bytes += "{\"id\":12345,\"name\":\"a value\",\"list\":[1,2,3]},";
        bytes.truncate(3000000);
        QVERIFY(select(QStringLiteral("data.json"), bytes));
        StallMeter meter;
        QElapsedTimer clock;
        clock.start();
        dialog_->on_editButton_clicked();
        const qint64 took = clock.elapsed();
        const PhaseStallList stalls{{"opening", meter.longestMs()}};
        QVERIFY2(noFreeze(stalls), qPrintable(stallsText(stalls)));
        QVERIFY2(took < 30000, qPrintable(QString::number(took) + " ms"));
        QCOMPARE(bed_->prompt->texts(), QStringList{"Can't edit data.json: it has a line of 3,000,000 characters, longer "
                                                    "than the editor takes (50,000)."});
        QCOMPARE(bed_->device.readFile(Folder + "data.json"), bytes);
        QCOMPARE(scriptsFiles(), QStringList());
    }

    // A text file of 20 MB and 300,000 lines opens in the editor, is shown,
    // scrolled to its end, edited and saved while the window keeps
    // answering, and the file comes back with the typed line only.
    void largeFileKeepsWindowResponsive()
    {
        const int lines = 300000;
        const QByteArray bytes = largeTextFile(lines, "\r\n", false, lines / 2, Marker);
        QVERIFY(bytes.size() > 20 * 1000 * 1000);
        const QString path = Folder + QStringLiteral("large.xml");
        QVERIFY(select(QStringLiteral("large.xml"), bytes));
        const int markerAt = markerPosition(bytes);

        auto meter = std::make_unique<StallMeter>();
        double opening = 0;
        double editing = 0;
        bool edited = false;
        bool endOnView = false;
        bool atEnd = false;
        bed_->prompt->queueDialog([&](QDialog* dialog) {
            opening = meter->longestMs();
            meter = std::make_unique<StallMeter>();
            dialog->resize(580, 610);
            dialog->show();
            if (!QTest::qWaitForWindowExposed(dialog))
                return int(QDialog::Rejected);
            auto* text = dialog->findChild<QPlainTextEdit*>("editorBrowser");
            text->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
            QTest::qWait(500);
            QTextCursor end(text->document());
            end.movePosition(QTextCursor::End);
            endOnView = text->viewport()->rect().contains(text->cursorRect(end));
            atEnd = text->verticalScrollBar()->value() == text->verticalScrollBar()->maximum();
            change(text, markerAt, Change::TypeLine);
            edited = text->document()->isModified();
            QTest::qWait(200);
            editing = meter->longestMs();
            meter = std::make_unique<StallMeter>();
            dialog->findChild<QPushButton*>("saveButton")->click();
            return dialog->result();
        });
        bed_->prompt->queueButton(Prompt::Yes);
        dialog_->on_editButton_clicked();
        const double saving = meter->longestMs();
        meter.reset();

        const PhaseStallList stalls{
            {"opening", opening}, {"shown, scrolled to the end and edited", editing}, {"saving", saving}};
        QVERIFY2(noFreeze(stalls), qPrintable(stallsText(stalls)));
        QVERIFY(endOnView);
        QVERIFY(atEnd);
        QVERIFY(edited);
        QCOMPARE(bed_->prompt->texts(), (QStringList{"editorDialog", "Save " + path + "?"}));
        QVERIFY(bed_->device.readFile(path) == changed(bytes, Change::TypeLine, "\r\n"));
        QVERIFY(bed_->device.readFile(path + ".bak") == bytes);
        QCOMPARE(scriptsFiles(), QStringList());
    }

    // The working copy lies in the scripts folder on the PC; Save keeps
    // what was pulled as its backup beside it, under a new name, and writes
    // the edited text whole. On a disk with no room for the edited text the
    // box says why, the working copy keeps what was pulled, the device's
    // file is as it was, and the editor opens again with the text, which
    // saves once there is room again. Room for one copy is enough.
    void fullDiskKeepsTheWorkingCopy_data()
    {
        QTest::addColumn<bool>("roomForOneCopy");
        QTest::newRow("no room") << false;
        QTest::newRow("room for one copy") << true;
    }
    void fullDiskKeepsTheWorkingCopy()
    {
        QFETCH(bool, roomForOneCopy);
        const QByteArray bytes = largeTextFile(1000, "\r\n", false, 500, Marker); // some 70 KB
        const QString path = Folder + QStringLiteral("sources.xml");
        QVERIFY(select(QStringLiteral("sources.xml"), bytes));
        SmallDisk disk(scriptsFolder(), 1024);
        QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
        const QString workingCopy = QDir(scriptsFolder()).filePath(QStringLiteral("sources.xml"));
        const qint64 blocks = (bytes.size() + 4095) / 4096 * 4096;

        // After the pull, the disk fills up while the user types.
        bool filled = false;
        bed_->prompt->queueDialog([&](QDialog* dialog) {
            change(dialog->findChild<QPlainTextEdit*>("editorBrowser"), markerPosition(bytes), Change::TypeLine);
            filled = disk.fill(roomForOneCopy ? int(blocks / 4096) : 0);
            return int(QDialog::Accepted);
        });
        bed_->prompt->queueButton(Prompt::Yes);
        QByteArray pulledWhenReopened;
        QStringList filesWhenReopened;
        QString textWhenReopened;
        if (!roomForOneCopy) {
            bed_->prompt->queueButton(Prompt::Ok); // the box
            bed_->prompt->queueDialog([&](QDialog* dialog) {
                pulledWhenReopened = readHostFile(workingCopy);
                filesWhenReopened = scriptsFiles();
                textWhenReopened = static_cast<editorDialog*>(dialog)->text();
                disk.unfill();
                return int(QDialog::Accepted);
            });
            bed_->prompt->queueButton(Prompt::Yes);
        }
        dialog_->on_editButton_clicked();

        QVERIFY(filled);
        if (roomForOneCopy) {
            QCOMPARE(bed_->prompt->texts(), (QStringList{"editorDialog", "Save " + path + "?"}));
            disk.unfill();
        } else {
            const QString box = "Could not write " + workingCopy + ": No space left on device.\n"
                                "The device's file is as it was, and your text stays in the editor.";
            QCOMPARE(bed_->prompt->texts(), (QStringList{"editorDialog", "Save " + path + "?", box, "editorDialog",
                                                         "Save " + path + "?"}));
            QVERIFY(bed_->env->logLines().contains(box.section('\n', 0, 0)));
            // Before the second Save: the working copy as pulled, under its
            // own name, nothing cut short beside it.
            QVERIFY(pulledWhenReopened == bytes);
            QCOMPARE(filesWhenReopened, (QStringList{".smalldisk-filler", "sources.xml"}));
            QCOMPARE(textWhenReopened.count("typed"), 1);
        }
        QVERIFY(bed_->device.readFile(path) == changed(bytes, Change::TypeLine, "\r\n"));
        QVERIFY(bed_->device.readFile(path + ".bak") == bytes);
        QCOMPARE(scriptsFiles(), QStringList());
    }

    // New text on a full disk: the working copy cannot be written, the box
    // says so, and the editor opens again with what was typed; once there
    // is room, Save sends it.
    void newTextOnAFullDiskKeepsTheText()
    {
        QVERIFY(select(QStringLiteral("other.txt"), "other\n"));
        SmallDisk disk(scriptsFolder(), 1024);
        QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
        QVERIFY(disk.fill());
        bed_->prompt->queueText(QStringLiteral("note.txt"));
        bed_->prompt->queueDialog([](QDialog* dialog) {
            dialog->findChild<QPlainTextEdit*>("editorBrowser")->setPlainText(QStringLiteral("my note\n"));
            return int(QDialog::Accepted);
        });
        bed_->prompt->queueButton(Prompt::Yes);
        bed_->prompt->queueButton(Prompt::Ok); // the box
        QString textWhenReopened;
        bed_->prompt->queueDialog([&](QDialog* dialog) {
            textWhenReopened = static_cast<editorDialog*>(dialog)->text();
            disk.unfill();
            return int(QDialog::Accepted);
        });
        bed_->prompt->queueButton(Prompt::Yes);
        dialog_->assignWindow1();
        dialog_->new_text();

        const QString box = "Could not write " + QDir(scriptsFolder()).filePath("note.txt")
                            + ": No space left on device.\nNothing was sent to the device, and your text stays in "
                              "the editor.";
        QCOMPARE(bed_->prompt->ofKind("critical").value(0).text, box);
        QCOMPARE(textWhenReopened, QStringLiteral("my note\n"));
        QCOMPARE(bed_->device.readFile(Folder + "note.txt"), QByteArray("my note\n"));
    }
};

QTEST_MAIN(EditorEndToEndTest)
#include "tst_editor_e2e.moc"
