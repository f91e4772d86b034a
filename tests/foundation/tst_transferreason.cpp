/*
 * Feeds sample adb pull and push output through the transfer-reason functions and checks what each
 * one reads from it. In reasonOfTheOutput, each row of one data table gives raw output with the
 * expected error text, the short reason, and whether the failure lies on the PC. The same row also
 * checks transferFailureReason when nothing is known to have stopped the copy. A second test adds
 * a stopping cause, and a third table decides line by line what counts as progress.
 */
#include "core/adbanswers.h"
#include "core/deviceproof.h"
#include "core/transferreason.h"

#include <QtTest>

// How the reason of a failed pull or push is read from adb's output: adb's
// own error whole, the device's word, never a progress line; and which
// failures lie on the PC's side.
class TransferReasonTest : public QObject {
    Q_OBJECT

private slots:
    void reasonOfTheOutput_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errorText");    // transferErrorText
        QTest::addColumn<QString>("reason");       // failureReason
        QTest::addColumn<bool>("onThePc");
        // The error sits between two progress lines, so the expected text shows that the later 65%
        // line is not taken for the error. A write that fails locally counts as the PC's side.
        QTest::newRow("full PC disk, progress after the error")
            << "[  0%] /data/local/tmp/x/big.bin\nadb: error: cannot write '/pc/big.bin': No space left on device\n"
               "[ 65%] /data/local/tmp/x/big.bin\n"
            << "cannot write '/pc/big.bin': No space left on device" << "No space left on device" << true;
        // CR separates the lines the way a terminal progress display writes them, so no line
        // remains that could be an error, and the reason falls back to noAnswerReason().
        QTest::newRow("progress lines joined by CR")
            << "[ 10%] /sdcard/huge.db: 10%\r[ 27%] /sdcard/huge.db: 27%\r"
            << "" << noAnswerReason() << false;
        QTest::newRow("only progress") << "[ 27%] /sdcard/Android/data/huge.db: 27%\n" << "" << noAnswerReason() << false;
        // A remote open failure is the device refusing, so it is not on the PC even though the
        // message names a PC path.
        QTest::newRow("device refused to send")
            << "adb: error: failed to copy '/sdcard/a' to '/pc/a': remote open failed: Permission denied\n"
            << "failed to copy '/sdcard/a' to '/pc/a': remote open failed: Permission denied" << "Permission denied"
            << false;
        QTest::newRow("folder not made on the PC")
            << "adb: error: failed to create directory '/pc/x': Read-only file system\n"
            << "failed to create directory '/pc/x': Read-only file system" << "Read-only file system" << true;
        // The plain "error:" prefix, without "adb: ", is stripped too. The progress line before it
        // is skipped, and with no ": " after a word the whole message is the reason.
        QTest::newRow("device gone") << "[ 40%] /sdcard/a\nerror: device '127.0.0.1:5555' not found\n"
                                     << "device '127.0.0.1:5555' not found" << "device '127.0.0.1:5555' not found"
                                     << false;
        QTest::newRow("nothing") << "" << "" << noAnswerReason() << false;
    }
    void reasonOfTheOutput()
    {
        QFETCH(QString, output);
        QFETCH(QString, errorText);
        QFETCH(QString, reason);
        QFETCH(bool, onThePc);
        QCOMPARE(transferErrorText(output), errorText);
        QCOMPARE(failureReason(output), reason);
        QCOMPARE(failedOnThePc(output), onThePc);
        // The expected value is derived from the row's own errorText: the error text itself, or
        // the fixed sentence when there is none. The rows need no extra column for it.
        QCOMPARE(transferFailureReason(output, QString()),
                 errorText.isEmpty() ? QStringLiteral("adb ended the copy without a reason") : errorText);
    }

    // What stopped a copy comes first, adb's words after it.
    void whatStoppedItComesFirst()
    {
        // The cause alone when adb printed only progress. Otherwise adb's error follows in
        // parentheses.
        QCOMPARE(transferFailureReason("[ 27%] /sdcard/huge.db: 27%\n", "the adb server was stopped"),
                 QStringLiteral("the adb server was stopped"));
        QCOMPARE(transferFailureReason("adb: error: failed to read copy response\n", "the device went away"),
                 QStringLiteral("the device went away (failed to read copy response)"));
    }

    void progressLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("progress");
        QTest::newRow("percent") << "[ 27%] /sdcard/a: 27%" << true;
        QTest::newRow("hundred") << "[100%] /sdcard/a" << true;
        // Leading spaces do not hide a progress line.
        QTest::newRow("indented") << "  [  5%] /sdcard/a" << true;
        QTest::newRow("summary") << "/sdcard/a: 1 file pulled, 0 skipped." << false;
        // Brackets alone are not enough; the bracketed part must be a percentage.
        QTest::newRow("a name in brackets") << "[x] /sdcard/a" << false;
    }
    void progressLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, progress);
        QCOMPARE(isProgressLine(line), progress);
    }
};

// Only strings are checked, so no GUI application is made.
QTEST_GUILESS_MAIN(TransferReasonTest)
#include "tst_transferreason.moc"
