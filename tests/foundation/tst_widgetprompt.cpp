/*
 * Shows the program's real message boxes offscreen and checks which button Enter presses and what
 * the prompt returns. Each test installs a WidgetPrompt through Prompt::install and arms a
 * zero-delay timer before the call that opens the box. The timer then finds the modal box, records
 * or clicks buttons, presses Enter, and closes the box if it is still open. Afterwards the bed's
 * prompt, or none, is installed again. One test drives the whole main window through a WindowBed;
 * the others call question, destructiveQuestion and choose directly.
 */
#include "windowbed.h"

#include "devices/nohscrolltablewidget.h"
#include "dialogs/widgetprompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

// The program's real message boxes, shown offscreen: a timer finds the box
// that is up, notes the button Enter presses and presses Enter.
class WidgetPromptTest : public QObject {
    Q_OBJECT

    struct Seen {
        // Set once a box was found, so a test can tell a missed box from a wrong default.
        bool box = false;
        // Stays NoButton when no push button of the box is the default.
        int defaultButton = QMessageBox::NoButton;
    };

    // The timer must be armed before the call that opens the box, because that call waits in the
    // box's own event loop, and the timer fires there.
    static void pressEnterWhenShown(Seen* seen)
    {
        QTimer::singleShot(0, [seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The box may not be up on this pass of the event loop; re-arming keeps looking until
            // it is.
            if (!box) {
                pressEnterWhenShown(seen);
                return;
            }
            seen->box = true;
            // The button Enter presses, also when the box chose it itself.
            for (QAbstractButton* button : box->buttons()) {
                auto* push = qobject_cast<QPushButton*>(button);
                // standardButton maps the push button back to its standard value, which the rows
                // compare as an int with Prompt's values.
                if (push && push->isDefault())
                    seen->defaultButton = box->standardButton(push);
            }
            QTest::keyClick(box, Qt::Key_Return);
            // A box that Enter did not close must not block the test.
            QTimer::singleShot(0, box, [box] { box->done(QMessageBox::NoButton); });
        });
    }

    // Made once for the whole test case and released at its end.
    QScopedPointer<TestEnv> processEnv_;

private slots:
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanupTestCase() { processEnv_.reset(); }
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }

    // Select a device, Ctrl+I, Enter: the question's No, and the device stays.
    void ctrlIThenEnterKeepsTheDevice()
    {
        WindowBed bed;
        MainWindow& window = bed.open();
        QVERIFY(bed.addDevice("Box", "192.168.1.50"));
        bed.select("Box");
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // The real prompt is installed only around the key press, and the bed's own prompt is put
        // back right after.
        WidgetPrompt real;
        Prompt::install(&real);
        Seen seen;
        pressEnterWhenShown(&seen);
        QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
        Prompt::install(&bed.prompt());

        QVERIFY(seen.box);
        QCOMPARE(seen.defaultButton, int(QMessageBox::No));
        // Nothing was removed: the table still has its one row and the same device is selected.
        QCOMPARE(window.deviceTable->rowCount(), 1);
        QCOMPARE(bed.selectedDescription(), QStringLiteral("Box"));
    }

    void enterPressesTheDefaultButton_data()
    {
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        const int yesNo = Prompt::Yes | Prompt::No;
        // A destructive question defaults to the answer that does nothing: No where there is one,
        // else Cancel. A harmless one defaults to Yes.
        QTest::newRow("destructive, Yes and No") << true << yesNo << int(Prompt::No);
        QTest::newRow("destructive, Yes, No and Cancel") << true << (yesNo | Prompt::Cancel) << int(Prompt::No);
        QTest::newRow("destructive, Ok and Cancel") << true << (Prompt::Ok | Prompt::Cancel) << int(Prompt::Cancel);
        QTest::newRow("destructive, Save, Discard and Cancel")
            << true << (Prompt::Save | Prompt::Discard | Prompt::Cancel) << int(Prompt::Cancel);
        QTest::newRow("harmless, Yes and No") << false << yesNo << int(Prompt::Yes);
    }
    void enterPressesTheDefaultButton()
    {
        QFETCH(bool, destructive);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        WidgetPrompt real;
        Prompt::install(&real);
        Seen seen;
        pressEnterWhenShown(&seen);
        const int pressed = destructive ? Prompt::destructiveQuestion(nullptr, "Delete", "Delete Box?", buttons)
                                        : Prompt::question(nullptr, "Install", "Install APKs?", buttons);
        // Uninstalled before the checks, so a failing check does not return with the local prompt
        // still installed.
        Prompt::install(nullptr);
        QVERIFY(seen.box);
        QCOMPARE(seen.defaultButton, defaultButton);
        // The value returned is the button Enter pressed, the same as the default seen.
        QCOMPARE(pressed, defaultButton);
    }

    // A box with buttons of its own: they are shown with their names after
    // the standard ones, Enter presses the chosen default, a click on one
    // answers its index, and a standard button still answers itself.
    void actionButtonsAnswerTheirIndex_data()
    {
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("answer");
        // Action buttons answer Prompt::actionButton(index), so the rows use it both as the
        // default and as the answer.
        QTest::newRow("Enter on the default action") << Prompt::actionButton(1) << QString() << Prompt::actionButton(1);
        QTest::newRow("Enter on Cancel") << int(Prompt::Cancel) << QString() << int(Prompt::Cancel);
        QTest::newRow("click on the first action") << int(Prompt::Cancel) << "Move" << Prompt::actionButton(0);
        // An action is the default here, showing that a click on Cancel still answers Cancel.
        QTest::newRow("click on Cancel") << Prompt::actionButton(0) << "Cancel" << int(Prompt::Cancel);
    }
    void actionButtonsAnswerTheirIndex()
    {
        QFETCH(int, defaultButton);
        QFETCH(QString, click);
        QFETCH(int, answer);
        WidgetPrompt real;
        Prompt::install(&real);
        QStringList names;
        // names is captured by reference; it outlives the timer, which runs before choose returns.
        QTimer::singleShot(0, [&names, click] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // There is no retry here, unlike pressEnterWhenShown.
            if (!box)
                return;
            for (QAbstractButton* button : box->buttons()) {
                // The ampersand marks a shortcut letter in the button text and is dropped before
                // comparing.
                names << button->text().remove(QLatin1Char('&'));
                if (button->text().remove(QLatin1Char('&')) == click)
                    button->click();
            }
            // An empty click means pressing Enter on the default instead.
            if (click.isEmpty())
                QTest::keyClick(box, Qt::Key_Return);
            QTimer::singleShot(0, box, [box] { box->done(QMessageBox::NoButton); });
        });
        const int pressed = Prompt::choose(nullptr, Prompt::Icon::Question, QString(), "Choose operation",
                                           {"Move", "Copy"}, Prompt::Cancel, defaultButton);
        Prompt::install(nullptr);
        // On failure the message lists the names actually seen.
        QVERIFY2(names.contains("Move") && names.contains("Copy") && names.contains("Cancel"),
                 qPrintable(names.join(", ")));
        QCOMPARE(pressed, answer);
    }
};

// Widgets need a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(WidgetPromptTest)
#include "tst_widgetprompt.moc"
