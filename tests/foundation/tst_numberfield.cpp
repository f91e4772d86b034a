/*
 * Checks checkNumber against the fields of the sleep timer and screensaver settings: which texts
 * become a value to send, which are refused, and the message each refusal shows. Each data row
 * names a field, the typed text, the value sent and the problem shown. check() builds the named
 * field and compares both results. rangeWithoutNote covers a field built directly, with no note.
 */
#include "core/numberfield.h"
#include "core/tools/sleeptimers.h"

#include <QtTest>

// What a number field of a dialog lets through to the device, and what the
// user reads when it does not. The timers' own fields give the ranges.
class NumberFieldTest : public QObject {
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<QString>("field"); // "sleep 10", "sleep 11" or "screensaver"
        QTest::addColumn<QString>("text");
        // In every row exactly one of value and problem is empty.
        QTest::addColumn<QString>("value");   // sent; empty when refused
        QTest::addColumn<QString>("problem"); // shown; empty when accepted
        // The ranges come from the fields themselves: sleep timer 10 takes -1 to 2147483647, sleep
        // timer 11 takes 0 to 15, and the screensaver takes 0 to 2147483647.
        const QString sleepRange = QStringLiteral(". It takes a whole number from -1 to 2147483647 "
                                                  "(milliseconds; -1 never sleeps).");
        const QString switchRange = QStringLiteral(". It takes a whole number from 0 to 15 (0 lets the device "
                                                   "sleep; 1 to 15 keep it awake while it charges).");
        const QString screenRange =
            QStringLiteral(". It takes a whole number from 0 to 2147483647 (milliseconds).");

        QTest::newRow("usual value") << "sleep 10" << "1200000" << "1200000" << "";
        QTest::newRow("never") << "sleep 10" << "-1" << "-1" << "";
        QTest::newRow("int maximum") << "sleep 10" << "2147483647" << "2147483647" << "";
        // Blanks and tabs around the text are dropped, and the value sent is normalised: "007"
        // sends 7 and "-0" sends 0.
        QTest::newRow("blanks around") << "sleep 10" << " \t600000\n" << "600000" << "";
        QTest::newRow("leading zeros") << "sleep 10" << "007" << "7" << "";
        QTest::newRow("minus zero") << "sleep 10" << "-0" << "0" << "";
        // These texts are refused as not a whole number, with the trimmed text quoted: a sign with
        // no digits, a plus sign, an exponent, a fraction, an inner blank, digits of another
        // script, or trailing shell text.
        QTest::newRow("minus alone") << "sleep 10" << "-" << ""
                                     << "Sleep: \"-\" is not a whole number" + sleepRange;
        QTest::newRow("plus sign") << "sleep 10" << "+7" << ""
                                   << "Sleep: \"+7\" is not a whole number" + sleepRange;
        QTest::newRow("exponent") << "sleep 10" << "1e5" << ""
                                  << "Sleep: \"1e5\" is not a whole number" + sleepRange;
        QTest::newRow("fraction") << "sleep 10" << "1.5" << ""
                                  << "Sleep: \"1.5\" is not a whole number" + sleepRange;
        QTest::newRow("blank inside") << "sleep 10" << " 12 34 " << ""
                                      << "Sleep: \"12 34\" is not a whole number" + sleepRange;
        QTest::newRow("other digits") << "sleep 10" << QString::fromUtf8("\u0663\u0660") << ""
                                      << QString::fromUtf8("Sleep: \"\u0663\u0660\" is not a whole number")
                + sleepRange;
        QTest::newRow("shell text") << "sleep 10" << "5; reboot" << ""
                                    << "Sleep: \"5; reboot\" is not a whole number" + sleepRange;
        // An empty text, or one of blanks only, reports no value instead of quoting the text.
        QTest::newRow("empty") << "sleep 10" << "" << "" << "Sleep: no value" + sleepRange;
        QTest::newRow("blanks only") << "sleep 10" << "   " << "" << "Sleep: no value" + sleepRange;
        // A digit string of any length, even past 64 bits, counts as a whole number and fails on
        // range. The message then gives the number unquoted.
        QTest::newRow("above int") << "sleep 10" << "9999999999" << ""
                                   << "Sleep: 9999999999 is out of range" + sleepRange;
        QTest::newRow("one above int") << "sleep 10" << "2147483648" << ""
                                       << "Sleep: 2147483648 is out of range" + sleepRange;
        QTest::newRow("eleven digits") << "sleep 10" << "12345678901" << ""
                                       << "Sleep: 12345678901 is out of range" + sleepRange;
        QTest::newRow("beyond 64 bits") << "sleep 10" << "99999999999999999999999" << ""
                                        << "Sleep: 99999999999999999999999 is out of range" + sleepRange;
        QTest::newRow("below never") << "sleep 10" << "-2" << "" << "Sleep: -2 is out of range" + sleepRange;
        // A refused text of 60 characters is quoted as its first 40 followed by "...".
        QTest::newRow("long paste is cut in the box")
            << "sleep 10" << QString(60, QLatin1Char('x')) << ""
            << "Sleep: \"" + QString(40, QLatin1Char('x')) + "...\" is not a whole number" + sleepRange;

        QTest::newRow("switch off") << "sleep 11" << "0" << "0" << "";
        QTest::newRow("switch every source") << "sleep 11" << "15" << "15" << "";
        // Each field judges the same text by its own range: 1200000 and -1 both fit sleep timer 10
        // but not sleep timer 11.
        QTest::newRow("switch with a timeout") << "sleep 11" << "1200000" << ""
                                               << "Sleep: 1200000 is out of range" + switchRange;
        QTest::newRow("switch never") << "sleep 11" << "-1" << "" << "Sleep: -1 is out of range" + switchRange;

        QTest::newRow("screensaver off") << "screensaver" << "2147460000" << "2147460000" << "";
        QTest::newRow("screensaver negative") << "screensaver" << "-1" << ""
                                              << "Screensaver: -1 is out of range" + screenRange;
        QTest::newRow("screensaver above int") << "screensaver" << "9999999999" << ""
                                               << "Screensaver: 9999999999 is out of range" + screenRange;
    }
    void check()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        // Any field name other than "screensaver" or "sleep 11" falls to sleep timer 10.
        const NumberField numberField = field == "screensaver" ? screensaverSetting().field
            : field == "sleep 11"                              ? sleepTimerSetting(11).field
                                                               : sleepTimerSetting(10).field;
        const NumberCheck check = checkNumber(numberField, text);
        QCOMPARE(check.value, value);
        QCOMPARE(check.problem, problem);
        // accepted() must agree with an empty problem.
        QCOMPARE(check.accepted(), problem.isEmpty());
    }

    // The range a field shows without a note.
    void rangeWithoutNote()
    {
        // With an empty note, the range reads without a parenthesised note, and a problem ends
        // with a full stop right after the range.
        const NumberField field{QStringLiteral("Level"), 1, 5, QString()};
        QCOMPARE(field.range(), QString("a whole number from 1 to 5"));
        QCOMPARE(checkNumber(field, "6").problem, QString("Level: 6 is out of range. It takes a whole number "
                                                          "from 1 to 5."));
    }
};

// Runs the tests without creating an application object, as no widget is needed.
QTEST_APPLESS_MAIN(NumberFieldTest)
#include "tst_numberfield.moc"
