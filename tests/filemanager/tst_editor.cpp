/*
 * Drives the text editor, its Find/Replace prompt and the list chooser through their child
 * widgets, found by object name, with a RecordingPrompt that records what is shown and answers it.
 * A test that opens a prompt queues the answer on the RecordingPrompt before the click that opens
 * it, so the queued callback or button answers the prompt when it appears. Each test then checks
 * the editor's text, what the prompt recorded, the clipboard and the dialog's result, and cleanup
 * runs the suite's check after every test.
 */
#include "core/files/editedlines.h"
#include "core/files/edittext.h"
#include "editor/editordialog.h"
#include "editor/listfiledialog.h"
#include "editor/searchdialog.h"
#include "recordingprompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include "testenv.h"

#include <QtTest>

// The text editor, its Find/Replace prompt and the list chooser.
class EditorTest : public QObject {
    Q_OBJECT

    static void click(QWidget& dialog, const char* button)
    {
        QPushButton* found = dialog.findChild<QPushButton*>(button);
        // QVERIFY2 returns only from this helper on failure, so the calling test goes on after the
        // failure is logged.
        QVERIFY2(found, button);
        found->click();
    }

    // The next Find/Replace prompt gets these texts and OK.
    static void answerSearch(RecordingPrompt& prompt, const QString& find, const QString& replace)
    {
        // Fills the find field "fstring" and the replacement "rstring", clicks the dialog's
        // "pushButton_2" (its OK), and hands the dialog's result back as the prompt's answer.
        prompt.queueDialog([find, replace](QDialog* dialog) {
            dialog->findChild<QLineEdit*>("fstring")->setText(find);
            dialog->findChild<QLineEdit*>("rstring")->setText(replace);
            dialog->findChild<QPushButton*>("pushButton_2")->click();
            return dialog->result();
        });
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void findReplace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("box"); // a warning after the prompt, if any
        QTest::newRow("no match") << "A a aa" << "z" << "y" << "A a aa" << "";
        QTest::newRow("every match, case-sensitive") << "A a aa" << "a" << "b" << "A b bb" << "";
        // Matches are taken from the left and do not overlap: "aaa" with "aa" replaces positions
        // 0–1, and the lone "a" left cannot match, giving "xa".
        QTest::newRow("left to right, no overlaps") << "aaa" << "aa" << "x" << "xa" << "";
        // Searching resumes after the inserted text, so "ab" with "a" → "aa" gives "aab" once
        // rather than growing without end.
        QTest::newRow("replacement not searched again") << "ab" << "a" << "aa" << "aab" << "";
        // An empty pattern would match between every two characters.
        const QString refused = QStringLiteral("Nothing to find. Nothing was replaced.");
        QTest::newRow("empty find and replacement") << "abc" << "" << "" << "abc" << refused;
        QTest::newRow("empty find") << "<a>b</a>" << "" << "ZZ" << "<a>b</a>" << refused;
        // The pattern spans a line end, so both lines of "<a>\n<a>\n" match and nothing remains.
        QTest::newRow("across lines") << "<a>\n<a>\n" << "<a>\n" << "" << "" << "";
    }
    void findReplace()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replace);
        QFETCH(QString, result);
        QFETCH(QString, box);
        RecordingPrompt prompt;
        editorDialog editor;
        editor.setText(text);
        answerSearch(prompt, find, replace);
        click(editor, "searchButton");
        QCOMPARE(editor.text(), result);
        // The first entry is always the Find/Replace prompt; a refusal adds a second entry, the
        // warning.
        QCOMPARE(prompt.shown.size(), box.isEmpty() ? 1 : 2); // the prompt, and the refusal if any
        QCOMPARE(prompt.shown.first().title, QStringLiteral("Find/Replace"));
        QCOMPARE(prompt.shown.first().text, QStringLiteral("searchDialog"));
        if (!box.isEmpty()) {
            QCOMPARE(prompt.shown.last().kind, QStringLiteral("warning"));
            QCOMPARE(prompt.shown.last().text, box);
        }
    }

    void cancelledSearchLeavesTheText()
    {
        RecordingPrompt prompt;
        editorDialog editor;
        editor.setText("keep me");
        // Text is typed in the find field and then cancelled with "scancelButton", so nothing may
        // be replaced.
        prompt.queueDialog([](QDialog* dialog) {
            dialog->findChild<QLineEdit*>("fstring")->setText("keep");
            dialog->findChild<QPushButton*>("scancelButton")->click();
            return dialog->result();
        });
        click(editor, "searchButton");
        QCOMPARE(editor.text(), QStringLiteral("keep me"));
    }

    void copyPutsThePlainTextOnTheClipboard()
    {
        RecordingPrompt prompt;
        editorDialog editor;
        editor.setLabel("guisettings.xml");
        editor.setText("<settings>\n\t<a>&amp;</a>\n</settings>\n");
        click(editor, "copyButton");
        QCOMPARE(prompt.clipboard, QStringLiteral("<settings>\n\t<a>&amp;</a>\n</settings>\n"));
        // A result of 0 shows that Copy neither accepted nor rejected the dialog.
        QCOMPARE(editor.result(), 0); // still open
        QCOMPARE(editor.findChild<QLabel*>("editorfilename")->text(), QStringLiteral("guisettings.xml"));
    }

    void textComesBackAsItWent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup is text") << "<table><tr><td>x</td></tr></table>";
        QTest::newRow("entities stay") << "&lt;b&gt; &amp; &nbsp;";
        QTest::newRow("non-breaking space") << QString::fromUtf8("a\xc2\xa0" "b\n");
        // U+2028 must come back as itself, not turned into a line end.
        QTest::newRow("line separator") << QString::fromUtf8("a\xe2\x80\xa8" "b");
        QTest::newRow("non-ASCII") << QString::fromUtf8("K\xc3\xb6ln \xe2\x82\xac \xf0\x9f\x8e\xac\n");
        QTest::newRow("blank lines and blanks") << "\n\n  x \t\n\n";
        QTest::newRow("empty") << "";
        // Beyond a megabyte the lines share paragraphs in the text area.
        QString large;
        // Numbered setting lines are appended until the text reaches 2 MiB; the three rows below
        // test it with and without its last line end and with a U+2028 added.
        for (int i = 0; large.size() < 2 * 1024 * 1024; ++i)
            large += QStringLiteral("<setting id=\"%1\">K\u00f6ln\u00a0\u20ac</setting>\n").arg(i);
        QTest::newRow("two megabytes") << large;
        QTest::newRow("two megabytes, no last line end") << large.chopped(1);
        QTest::newRow("two megabytes, a line separator") << large + QString::fromUtf8("a\xe2\x80\xa8" "b\n");
    }
    // Given whole or in pieces (as a file is read), the text comes back
    // whole, in pieces, as the lines a save writes, and on the clipboard;
    // and closing it untouched asks nothing.
    void textComesBackAsItWent()
    {
        QFETCH(QString, text);
        for (const bool inPieces : {false, true}) {
            RecordingPrompt prompt;
            editorDialog editor;
            if (inPieces) {
                // The same join flag the editor would use for a file of this size and content is
                // passed with the pieces.
                const bool joined = editorDialog::joinsLines(text.size(), text.contains(QChar(0x2028)));
                QVERIFY(editor.setText([&](const editorDialog::TextPiece& piece) {
                    // Pieces of 7001 characters, the last one shorter; an empty text sends no
                    // piece at all.
                    for (int at = 0; at < text.size(); at += 7001)
                        piece(text.mid(at, 7001));
                    return true;
                }, joined));
            } else {
                editor.setText(text);
            }
            // QVERIFY on == is used for these large texts; on failure it reports only the
            // expression, not both texts.
            QVERIFY(editor.text() == text);
            QVERIFY(editor.textPieces().join(QString()) == text);
            // The bytes a save writes must equal the text's UTF-8 exactly, so no line end is
            // added, even in the row without a last line end.
            QVERIFY(EditableText().savedBytes(editor.editedLines()) == text.toUtf8());
            click(editor, "copyButton");
            QVERIFY(prompt.clipboard == text);
            // Quitting untouched text must ask no question and reject the dialog.
            click(editor, "editquitButton");
            QCOMPARE(prompt.ofKind("question").size(), 0);
            QCOMPARE(editor.result(), int(QDialog::Rejected));
        }
    }

    // Enter and Shift+Enter both end a line with a line end of the file,
    // never with a Unicode line separator.
    void enterBreaksTheLine_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::NoModifier);
        QTest::newRow("Shift+Enter") << int(Qt::ShiftModifier);
    }
    void enterBreaksTheLine()
    {
        QFETCH(int, modifiers);
        editorDialog editor;
        editor.setText("ab\n");
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        auto* browser = editor.findChild<QPlainTextEdit*>("editorBrowser");
        browser->setFocus();
        QTextCursor cursor(browser->document());
        // The cursor sits between "a" and "b", so Enter then "x" must give "a\nxb\n".
        cursor.setPosition(1);
        browser->setTextCursor(cursor);
        QTest::keyClick(browser, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        QTest::keyClicks(browser, "x");
        QCOMPARE(editor.text(), QString("a\nxb\n"));
        QVERIFY(editor.isVisible());
    }

    void saveAcceptsAndCancelRejects_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("Save") << "saveButton" << 1;
        QTest::newRow("Cancel") << "editquitButton" << 0;
    }
    void saveAcceptsAndCancelRejects()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        editorDialog editor;
        QPushButton* target = editor.findChild<QPushButton*>(button);
        // The click is posted with a zero timer so that it lands once exec's event loop runs; exec
        // then returns 1 for Save and 0 for Cancel.
        QTimer::singleShot(0, target, &QPushButton::click);
        QCOMPARE(editor.exec(), result);
        // Enter in a line of the buttons saves; Cancel is no default.
        QVERIFY(editor.findChild<QPushButton*>("saveButton")->isDefault());
        // Cancel must not become the default button when it gets focus.
        QVERIFY(!editor.findChild<QPushButton*>("editquitButton")->autoDefault());
    }

    void enterAcceptsFindReplace()
    {
        searchDialog search;
        search.show();
        search.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&search));
        auto* find = search.findChild<QLineEdit*>("fstring");
        find->setFocus();
        QTest::keyClicks(find, "abc");
        QTest::keyClick(find, Qt::Key_Return);
        QVERIFY(search.isHidden());
        QCOMPARE(search.result(), int(QDialog::Accepted));
        QCOMPARE(search.findText(), QStringLiteral("abc"));
    }

    // Typed text, then Escape, the window's close button or Cancel: the
    // editor asks, Cancel (the default) keeps it open with the text, Save
    // accepts as the Save button does, Discard closes it.
    void closeAfterTypingAsks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result"); // -1: still open
        // Three ways of closing times three answers give nine rows.
        for (const QString how : {"Escape", "close button", "Cancel"}) {
            QTest::newRow(qPrintable(how + ", Cancel")) << how << int(Prompt::Cancel) << -1;
            QTest::newRow(qPrintable(how + ", Save")) << how << int(Prompt::Save) << int(QDialog::Accepted);
            QTest::newRow(qPrintable(how + ", Discard")) << how << int(Prompt::Discard) << int(QDialog::Rejected);
        }
    }
    void closeAfterTypingAsks()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(int, result);
        RecordingPrompt prompt;
        editorDialog editor;
        editor.setLabel("sources.xml");
        editor.setText("<sources/>\n");
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        auto* browser = editor.findChild<QPlainTextEdit*>("editorBrowser");
        browser->setFocus();
        QTest::keyClicks(browser, "typed ");

        // The answer is queued before the close attempt, since the question is asked during it.
        prompt.queueButton(answer);
        if (how == "Escape")
            QTest::keyClick(browser, Qt::Key_Escape);
        else if (how == "close button")
            editor.close();
        else
            click(editor, "editquitButton");

        QCOMPARE(prompt.shown.size(), 1);
        const RecordingPrompt::Shown asked = prompt.shown.first();
        QCOMPARE((QStringList{asked.kind, asked.title, asked.text}),
                 (QStringList{"question", "Save", "Save the changes to sources.xml?"}));
        QCOMPARE(asked.buttons, Prompt::Save | Prompt::Discard | Prompt::Cancel);
        QCOMPARE(asked.defaultButton, int(Prompt::Cancel));
        // -1 means the editor must still be visible; any other value is the result it closed with.
        QCOMPARE(editor.isVisible(), result == -1);
        if (result != -1)
            QCOMPARE(editor.result(), result);
        // The typed text stays in the editor whatever the answer, Discard included.
        QCOMPARE(editor.text(), QStringLiteral("typed <sources/>\n"));
    }

    // Nothing to lose: closed at once, also after typing undone or a search
    // that found nothing; a search that replaced something counts as typing.
    void closeWithoutChangesAsksNothing()
    {
        RecordingPrompt prompt;
        editorDialog editor;
        editor.setText("a\n");
        editor.show();
        auto* browser = editor.findChild<QPlainTextEdit*>("editorBrowser");
        browser->setFocus();
        QTest::keyClicks(browser, "x");
        // Typing "x" and deleting it again brings the text back to what it was, so this counts as
        // no change.
        QTest::keyClick(browser, Qt::Key_Backspace);
        // A search that finds nothing replaces nothing and so marks nothing changed.
        answerSearch(prompt, "z", "y");
        click(editor, "searchButton");
        QTest::keyClick(browser, Qt::Key_Escape);
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(prompt.ofKind("question").size(), 0);

        // The same editor is given its text again and a search that does replace; closing must
        // then ask, and the count is 1 because the first close asked nothing.
        editor.setText("a\n");
        editor.show();
        answerSearch(prompt, "a", "b");
        click(editor, "searchButton");
        editor.close();
        QVERIFY(editor.isVisible());
        QCOMPARE(prompt.ofKind("question").size(), 1);
    }

    void listChooser_data()
    {
        QTest::addColumn<int>("selectRow"); // -1: none
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QString>("choice");
        QTest::newRow("Select with nothing selected") << -1 << false << "";
        QTest::newRow("Select") << 1 << false << "/u/b.xml";
        QTest::newRow("double click") << 2 << true << "/u/c d.xml";
    }
    void listChooser()
    {
        QFETCH(int, selectRow);
        QFETCH(bool, doubleClick);
        QFETCH(QString, choice);
        listfileDialog dialog;
        dialog.setTitle("XML Files");
        dialog.setList({"/u/a.xml", "/u/b.xml"});
        // The second setList adds to the first, giving three rows, not one.
        dialog.setList({"/u/c d.xml"});
        QListWidget* list = dialog.findChild<QListWidget*>("flistWidget");
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(2)->text(), QStringLiteral("/u/c d.xml"));
        // Row -1 selects nothing; Select then still accepts the dialog, with an empty choice.
        if (selectRow >= 0)
            list->item(selectRow)->setSelected(true);
        if (doubleClick)
            emit list->doubleClicked(list->model()->index(selectRow, 0));
        else
            click(dialog, "selectButton");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedText(), choice);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("XML Files"));
    }
};

// QTEST_MAIN makes the application and runs each private slot as a test, feeding every slot the
// rows of its _data slot.
QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
