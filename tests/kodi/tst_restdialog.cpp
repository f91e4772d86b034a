/*
 * Tests restDialog, the restore dialog that lists storage paths: its fixed form, and which path
 * selectedItem() returns after setList, OK, Cancel, a double click or an empty list. Each test
 * builds its own dialog on the stack and finds the list and buttons by object name, so renaming a
 * widget in the form breaks these lookups. After every test, cleanup checks that no child objects
 * were left behind. The empty-list test records message boxes through a RecordingPrompt, so none
 * is really shown.
 */
#include "recordingprompt.h"

#include "kodi/restdialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include "testenv.h"

#include <QtTest>

// The storage volume chooser of backup and restore.
class RestDialogTest : public QObject {
    Q_OBJECT

    static QListWidget* list(restDialog& dialog) { return dialog.findChild<QListWidget*>("listDirectories"); }
    // Looks the button up by object name; a name the form lacks yields null.
    static QPushButton* button(restDialog& dialog, const char* name) { return dialog.findChild<QPushButton*>(name); }

private slots:
    // Qt Test runs this slot after every test function.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void form()
    {
        restDialog dialog;
        QCOMPARE(dialog.objectName(), QString("restDialog"));
        QCOMPARE(dialog.windowTitle(), QString("Restore"));
        // Equal minimum and maximum sizes keep the dialog at a fixed 230 by 230.
        QCOMPARE(dialog.minimumSize(), QSize(230, 230));
        QCOMPARE(dialog.maximumSize(), QSize(230, 230));
        // The title bar's context help button hint must be cleared.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.findChild<QLabel*>("label_2")->text(), QString("Choose Kodi partition"));
        QCOMPARE(list(dialog)->geometry(), QRect(27, 60, 176, 100)); // as wide as "/storage/1A2B-3C4D"
        QCOMPARE(list(dialog)->toolTip(),
                 QString("<html><head/><body><p>Click Kodi&quot;s root partition. Default is /sdcard/</p></body></html>"));
        QCOMPARE(button(dialog, "cancelButton")->text(), QString("Cancel"));
        QCOMPARE(button(dialog, "okButton")->text(), QString("OK"));
        // Enter takes OK.
        QVERIFY(button(dialog, "okButton")->isDefault());
        // With autoDefault off, focus on Cancel does not make it the default, so Enter still
        // presses OK.
        QVERIFY(!button(dialog, "cancelButton")->autoDefault());
    }

    void firstEntryIsTakenUntouched()
    {
        restDialog dialog;
        dialog.setList({"/sdcard", "/storage/1234-ABCD"});
        button(dialog, "okButton")->click();
        // A click on OK accepts even though the dialog was never shown or executed.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // No row was picked, so the first entry is returned.
        QCOMPARE(dialog.selectedItem(), QString("/sdcard"));
    }

    void chosenEntry()
    {
        restDialog dialog;
        dialog.setList({"/sdcard", "/storage/1234-ABCD", "/storage/My Drive"});
        // The second call replaces the list rather than appending, so only two rows remain.
        dialog.setList({"/sdcard", "/storage/1234-ABCD"}); // replaces the entries
        QCOMPARE(list(dialog)->count(), 2);
        // Row 1 is the second entry, which selectedItem must then return.
        list(dialog)->setCurrentRow(1);
        button(dialog, "okButton")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedItem(), QString("/storage/1234-ABCD"));
    }

    void noCurrentEntryMeansTheFirst()
    {
        restDialog dialog;
        dialog.setList({"/sdcard", "/storage/1234-ABCD"});
        // With no current item, selectedItem falls back to row 0.
        list(dialog)->setCurrentItem(nullptr);
        QCOMPARE(dialog.selectedItem(), QString("/sdcard"));
    }

    void doubleClickAccepts()
    {
        restDialog dialog;
        dialog.setList({"/sdcard", "/storage/1234-ABCD"});
        QListWidget* entries = list(dialog);
        // Mouse events need the dialog shown and its window exposed, or the clicks reach no
        // visible viewport.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        const QRect second = entries->visualItemRect(entries->item(1));
        // A single click first makes the second row current; the double click that follows is what
        // accepts.
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(entries->viewport(), Qt::LeftButton, {}, second.center());
        // The check only needs at least one accepted signal, not exactly one.
        QVERIFY(accepted.count() >= 1);
        QCOMPARE(dialog.selectedItem(), QString("/storage/1234-ABCD"));
    }

    void cancelRejects()
    {
        restDialog dialog;
        dialog.setList({"/sdcard", "/storage/1234-ABCD"});
        button(dialog, "cancelButton")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void emptyListTellsTheUser()
    {
        // The prompt recorder is created before the dialog, so it catches every box the dialog
        // shows.
        RecordingPrompt prompt;
        restDialog dialog;
        dialog.setList({});
        // With nothing listed, selectedItem is an empty string.
        QCOMPARE(dialog.selectedItem(), QString());
        button(dialog, "okButton")->click();
        // One click on OK with an empty list must record exactly two prompts, each the same
        // information box.
        QCOMPARE(prompt.shown.size(), 2);
        for (const RecordingPrompt::Shown& shown : prompt.shown) {
            QCOMPARE(shown.kind, QString("information"));
            QCOMPARE(shown.title, QString("No Items"));
            QCOMPARE(shown.text, QString("No items available in the list."));
        }
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn.
QTEST_MAIN(RestDialogTest)
#include "tst_restdialog.moc"
