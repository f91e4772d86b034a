// The update check at start and in Preferences, against a local HTTP server.
#include "mainwindow/mainwindow.h"

#include "core/net/webaddresses.h"
#include "localhttpserver.h"
#include "recordingprompt.h"
#include "scopedweblimits.h"
#include "stallmeter.h"
#include "testenv.h"
#include "windowbed.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace {

// The buttons of the offer: left to right in their row, or, in a button box
// (whose order the platform decides), sorted.
QStringList buttonTexts(QDialog* dialog)
{
    // Texts are collected in the order they are found, either box order that is then sorted or a
    // depth-first walk of the layout.
    QStringList texts;
    if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons())
            texts << button->text();
        // Sorting makes a box compare the same on every platform: Yes, No and Changelog come out
        // as Changelog, No, Yes.
        texts.sort();
        return texts;
    }
    // The walk is a std::function so the lambda can call itself for nested layouts; a nested row's
    // buttons appear where that row sits, and items that are neither a push button nor a layout,
    // such as labels or spacers, are skipped.
    std::function<void(QLayout*)> walk = [&](QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (auto* button = qobject_cast<QPushButton*>(item->widget()))
                texts << button->text();
            else if (item->layout())
                walk(item->layout());
        }
    };
    walk(dialog->layout());
    return texts;
}

// What readOffer saw of one offer dialog; shown stays false if no dialog reached it.
struct OfferSeen {
    bool shown = false;
    QString label;
    // The AutoText default means a missing offerLabel fails any comparison with Qt::PlainText.
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
};

// Reads the offer dialog as the user would see it and closes it with No.
std::function<int(QDialog*)> readOffer(OfferSeen& seen, const char* close = "noButton")
{
    // seen is captured by reference, so the OfferSeen must outlive the dialog; each test keeps it
    // as a local that lasts until its checks.
    return [&seen, close](QDialog* dialog) {
        seen.shown = true;
        // The label is found by the object name offerLabel; without it, label and format keep
        // their defaults.
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("offerLabel"));
        if (label) {
            seen.label = label->text();
            seen.format = label->textFormat();
        }
        seen.buttons = buttonTexts(dialog);
        // Clicking the named button closes the dialog through its own handler; if no button has
        // that name nothing is clicked, and the dialog's current result is returned unchanged.
        if (auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(close)))
            button->click();
        // The returned int is handed back to the prompt as the dialog's result.
        return dialog->result();
    };
}

// A version address that never answers ("hang") or answers 20 MB of a
// page ("20 MB").
void serveVersion(LocalHttpServer& server, const QString& served)
{
    // (The server writes from its own thread: a stall measured in the
    // window is the program's.)
    LocalHttpServer::Reply reply;
    // Any value other than "hang" gets the large body.
    if (served == QLatin1String("hang"))
        reply.hang = true;
    else
        reply.body = QByteArray("<p>7.3</p>\n").repeated(20 * 1024 * 1024 / 11);
    server.answer(QStringLiteral("/version.txt"), reply);
}

// The time limits of a case: a short one where the case is about the time
// limit, one far off where it is about the size bound. A window that froze
// while it waited would stall for the whole short limit; freezeMs stands
// well below that and far above what a busy machine adds.
WebLimits limitsFor(const QString& served)
{
    // Both limits are 3000 for a hang, so the timeout itself is what ends the case; they are 60000
    // otherwise, so only the size bound can end it.
    return served == QLatin1String("hang") ? WebLimits{3000, 3000} : WebLimits{60000, 60000};
}
// 2000 ms sits below the 3000 ms limit, so a window blocked for the whole wait would exceed it.
constexpr double freezeMs = 2000;

} // namespace

class UpdateCheckTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs cleanup after every test function, so each one is checked on its own.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    // QSignalSpy can only record a signal's arguments if their types are registered, and
    // QNetworkAccessManager::finished carries a QNetworkReply*.
    void initTestCase() { qRegisterMetaType<QNetworkReply*>(); }
    void atStart_data();
    void atStart();
    void startCheckWithinBounds_data();
    void startCheckWithinBounds();
    void noCheckWhenOff();
    void placeholderAddress_data();
    void placeholderAddress();
    void startCheckNeedsAnAddress_data();
    void startCheckNeedsAnAddress();
    void invalidAddress();
    void offerButtons();
    void startView_data();
    void startView();
    void preferencesCheck_data();
    void preferencesCheck();
    void preferencesOfferButtons();
    void preferencesCheckWithoutAddress();
};

void UpdateCheckTest::atStart_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("offer");  // the offer's label, empty when none
    QTest::addColumn<QString>("logged"); // the start of the line logged, empty when none

    // Log expectations are prefixes, because the text after the parenthesis gives the reason.
    const QString noVersion = QStringLiteral("Update check: no valid version information (");
    // A matching version is trimmed of blanks and line breaks and then neither offered nor logged.
    QTest::newRow("same version") << 200 << QByteArray("7.2DEZO") << false << QString() << QString();
    QTest::newRow("same version, line break") << 200 << QByteArray("7.2DEZO\n") << false << QString() << QString();
    QTest::newRow("same version, blanks") << 200 << QByteArray("  7.2DEZO \r\n") << false << QString() << QString();
    // An older version is offered just like a newer one, so any version that differs is offered.
    QTest::newRow("older version") << 200 << QByteArray("7.1\n") << false
                                   << "morvane version 7.1 is ready. Download?" << QString();
    QTest::newRow("newer version") << 200 << QByteArray("7.3") << false << "morvane version 7.3 is ready. Download?"
                                   << QString();
    QTest::newRow("dashes and letters") << 200 << QByteArray("8.0-rc2") << false
                                        << "morvane version 8.0-rc2 is ready. Download?" << QString();
    // The explicit length 12 keeps the zero byte and "junk" in the body; the text after the zero
    // byte is ignored, so this still matches.
    QTest::newRow("text after a zero byte") << 200 << QByteArray("7.2DEZO\0junk", 12) << false << QString()
                                            << QString();
    // Nobody asked at start: what is not a version is only logged.
    QTest::newRow("empty body") << 200 << QByteArray() << false << QString() << noVersion;
    QTest::newRow("markup") << 200 << QByteArray("<b>8.0</b>") << false << QString() << noVersion;
    QTest::newRow("captive portal page")
        << 200 << QByteArray("<!DOCTYPE html>\n<html><head><title>Sign in to the hotspot</title></head></html>\n")
        << false << QString() << noVersion;
    // Anything that is not a single short line holding digits is rejected, and at start it is only
    // logged.
    QTest::newRow("two lines") << 200 << QByteArray("7.3\n7.4\n") << false << QString() << noVersion;
    QTest::newRow("a word without digits") << 200 << QByteArray("latest") << false << QString() << noVersion;
    QTest::newRow("too long for a version") << 200 << QByteArray(40, '7') << false << QString() << noVersion;
    // 4003 bytes exceeds the 1024-byte bound, so the size is given as the reason even though the
    // text starts with a valid version.
    QTest::newRow("larger than a version file") << 200 << QByteArray("7.3" + QByteArray(4000, ' ')) << false
                                                << QString() << noVersion + "The reply is larger than 1024 bytes)";
    // Nor is a failure a box at start.
    QTest::newRow("http error") << 404 << QByteArray("gone") << false << QString() << "Network error: ";
    QTest::newRow("server error") << 500 << QByteArray() << false << QString() << "Network error: ";
    QTest::newRow("unreachable") << 0 << QByteArray() << true << QString() << "Network error: ";
}

void UpdateCheckTest::atStart()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, unreachable);
    QFETCH(QString, offer);
    QFETCH(QString, logged);

    WindowBed bed;
    bed.env().writeSettings({{"checkversion", true}});
    LocalHttpServer server;
    QVERIFY(server.start());
    server.answer(QStringLiteral("/version.txt"), status, body);
    // A free port with no server behind it makes the connection fail, so the server never sees the
    // request.
    const QString address = unreachable ? QStringLiteral("http://127.0.0.1:%1/version.txt").arg(TestEnv::freePort())
                                        : server.url(QStringLiteral("/version.txt"));
    // The address is read while the window opens, so it must be set before bed.open().
    bed.env().setVariable("MORVANE_VERSION_URL", address.toUtf8());

    OfferSeen seen;
    // The handler is queued before opening because the offer appears during the check started at
    // startup.
    bed.prompt().queueDialog(readOffer(seen));
    MainWindow& window = bed.open();
    QCOMPARE(window.versionUrl, address);
    // The spy is made after opening; the check runs asynchronously and its finished signal is
    // still to come, with up to 10 s to arrive.
    QSignalSpy finished(window.network(), &QNetworkAccessManager::finished);
    QVERIFY(finished.wait(10000));

    if (!unreachable)
        QCOMPARE(server.requestedPaths(), QStringList{"/version.txt"});
    QCOMPARE(seen.shown, !offer.isEmpty());
    if (!offer.isEmpty()) {
        QCOMPARE(seen.label, offer);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.buttons, (QStringList{"Yes", "No", "Changelog"}));
    }
    // An offer must be the only prompt; every other outcome shows none.
    QCOMPARE(bed.prompt().shown.size(), offer.isEmpty() ? 0 : 1);
    const QStringList log = bed.logLines();
    // The predicate returns false for an empty prefix, so rows that expect no log line need a
    // count of 0, and the others need exactly one matching line.
    const int lines = std::count_if(log.begin(), log.end(), [&](const QString& line) {
        return !logged.isEmpty() && line.startsWith(logged);
    });
    QVERIFY2(lines == (logged.isEmpty() ? 0 : 1), qPrintable(log.join("\n")));
    // readOffer closes with No, so no address may be opened.
    QVERIFY(bed.prompt().openedUrls.isEmpty());
}

// A version address that hangs or pours out megabytes: the window answers
// all the while, the check gives up within its bounds, no box is shown, the
// log says why and no connection stays open.
void UpdateCheckTest::startCheckWithinBounds_data()
{
    QTest::addColumn<QString>("served");
    QTest::addColumn<QString>("logged");
    QTest::newRow("never answers") << "hang" << "Network error: The request timed out";
    QTest::newRow("20 MB") << "20 MB"
                           << "Update check: no valid version information (The reply is larger than 1024 bytes)";
}

void UpdateCheckTest::startCheckWithinBounds()
{
    QFETCH(QString, served);
    QFETCH(QString, logged);
    // The limits hold for the whole test function and end with it.
    const ScopedWebLimits limits(limitsFor(served));
    WindowBed bed;
    bed.env().writeSettings({{"checkversion", true}});
    LocalHttpServer server;
    QVERIFY(server.start());
    serveVersion(server, served);
    bed.env().setVariable("MORVANE_VERSION_URL", server.url(QStringLiteral("/version.txt")).toUtf8());

    // The clock starts before opening, so the hang's elapsed time includes window setup and can
    // only overstate the wait.
    QElapsedTimer clock;
    clock.start();
    bed.open();
    const StallMeter stalls;
    const auto loggedLine = [&] {
        const QStringList log = bed.logLines();
        return std::any_of(log.begin(), log.end(), [&](const QString& line) { return line.startsWith(logged); });
    };
    // The log line is the end of the check; it may take up to 30 s, which covers the 3 s timeout
    // and the time to read 20 MB.
    QVERIFY2(QTest::qWaitFor(loggedLine, 30000), qPrintable(bed.logLines().join("\n")));
    // Not given up before its limit (coarse timers may fire 5 % early).
    if (served == QLatin1String("hang"))
        QVERIFY2(clock.elapsed() >= 2850, qPrintable(QString::number(clock.elapsed())));
    // The check must close its connection within 5 s of giving up, in both the hang and the
    // oversize case.
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 5000);
    QVERIFY2(stalls.longestMs() < freezeMs, qPrintable(QString::number(stalls.longestMs())));
    QVERIFY(bed.prompt().shown.isEmpty());
}

void UpdateCheckTest::noCheckWhenOff()
{
    TestEnv env;
    env.installAdbStub(); // writes "checkversion": false
    LocalHttpServer server;
    QVERIFY(server.start());
    server.answer(QStringLiteral("/version.txt"), 200, "7.1");
    env.setVariable("MORVANE_VERSION_URL", server.url(QStringLiteral("/version.txt")).toUtf8());
    RecordingPrompt prompt;
    // The window is built directly, without WindowBed, and checked right after construction; the
    // start check would have made its request by then.
    MainWindow window;
    // A request in flight is a reply held by the network manager.
    QVERIFY(!window.networkManager || window.networkManager->findChildren<QNetworkReply*>().isEmpty());
    QVERIFY(server.requestedPaths().isEmpty());
    QVERIFY(prompt.shown.isEmpty());
}

void UpdateCheckTest::placeholderAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("placeholder");
    // The built-in default address itself must count as a placeholder.
    QTest::newRow("built-in version file") << WebAddresses::versionFile() << true;
    QTest::newRow("example.com") << "https://example.com/version.txt" << true;
    QTest::newRow("upper case") << "https://WWW.EXAMPLE.ORG/v" << true;
    // Names under the reserved example domains and the .test and .invalid endings are
    // placeholders, whatever their case.
    QTest::newRow(".test") << "http://site.test/version.txt" << true;
    QTest::newRow(".invalid") << "http://a.invalid/" << true;
    QTest::newRow("loopback") << "http://127.0.0.1:8080/version.txt" << false;
    // Only whole labels match: "notexample.net" and a host that merely contains "example.net" are
    // real addresses.
    QTest::newRow("a name that only ends alike") << "https://notexample.net/version.txt" << false;
    QTest::newRow("example as a label inside") << "https://example.net.maker.org/version.txt" << false;
    QTest::newRow("real site") << "https://downloads.maker.org/version.txt" << false;
}

void UpdateCheckTest::placeholderAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, placeholder);
    // The built-in row proves nothing if the environment overrides the address, so that is checked
    // first.
    if (QTest::currentDataTag() == QLatin1String("built-in version file"))
        QVERIFY(!qEnvironmentVariableIsSet("MORVANE_VERSION_URL"));
    QCOMPARE(WebAddresses::isPlaceholder(address), placeholder);
}

// With the built-in placeholder address the check at start stays quiet and
// says so in the log; with an address it asks as before.
void UpdateCheckTest::startCheckNeedsAnAddress_data()
{
    QTest::addColumn<bool>("configured");
    QTest::newRow("no address configured") << false;
    QTest::newRow("MORVANE_VERSION_URL at a local server") << true;
}

void UpdateCheckTest::startCheckNeedsAnAddress()
{
    QFETCH(bool, configured);
    const QString skipped =
        QStringLiteral("Version check skipped: no version address is configured (set MORVANE_VERSION_URL)");
    TestEnv env;
    env.installAdbStub();
    env.writeSettings({{"checkversion", true}});
    LocalHttpServer server;
    QVERIFY(server.start());
    server.answer(QStringLiteral("/version.txt"), 200, "7.2DEZO");
    if (configured)
        env.setVariable("MORVANE_VERSION_URL", server.url(QStringLiteral("/version.txt")).toUtf8());
    else
        env.unsetVariable("MORVANE_VERSION_URL");

    RecordingPrompt prompt;
    MainWindow window;
    // The request is already a reply under the network manager right after construction; with the
    // placeholder address none exists.
    const int requests = window.networkManager ? window.networkManager->findChildren<QNetworkReply*>().size() : 0;
    QCOMPARE(requests, configured ? 1 : 0);
    // The skip line is logged exactly once, and only when no address is set.
    QCOMPARE(env.logLines().count(skipped), configured ? 0 : 1);
    if (configured) {
        // The reply existing does not mean the server has seen it, so the test waits for the
        // request to arrive.
        QVERIFY(QTest::qWaitFor([&] { return !server.requestedPaths().isEmpty(); }, 10000));
        QCOMPARE(server.requestedPaths(), QStringList{"/version.txt"});
    }
    QVERIFY(prompt.shown.isEmpty());
}

void UpdateCheckTest::invalidAddress()
{
    WindowBed bed;
    bed.env().writeSettings({{"checkversion", true}});
    // The unclosed bracket makes the URL invalid, so the window reports it in a critical box with
    // only Cancel instead of making a request.
    bed.env().setVariable("MORVANE_VERSION_URL", "http://[not-an-address/version.txt");
    MainWindow& window = bed.open();
    const auto boxes = bed.prompt().ofKind("critical");
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Invalid URL for version check"));
    QCOMPARE(boxes.first().buttons, int(Prompt::Cancel));
}

void UpdateCheckTest::offerButtons()
{
    WindowBed bed;
    bed.env().writeSettings({{"checkversion", true}});
    LocalHttpServer server;
    QVERIFY(server.start());
    server.answer(QStringLiteral("/version.txt"), 200, "9.0");
    bed.env().setVariable("MORVANE_VERSION_URL", server.url(QStringLiteral("/version.txt")).toUtf8());

    // -1 marks a step that the handler never reached.
    int finishedAfterChangelog = -1;
    int finishedAfterYes = -1;
    QList<QUrl> openedAfterChangelog;
    bed.prompt().queueDialog([&](QDialog* dialog) {
        // The spy counts how often the offer finishes: 0 after Changelog, then 1 after Yes.
        QSignalSpy finished(dialog, &QDialog::finished);
        dialog->findChild<QPushButton*>(QStringLiteral("changelogButton"))->click();
        finishedAfterChangelog = finished.count();
        openedAfterChangelog = bed.prompt().openedUrls;
        dialog->findChild<QPushButton*>(QStringLiteral("yesButton"))->click();
        finishedAfterYes = finished.count();
        return dialog->result();
    });
    MainWindow& window = bed.open();
    QSignalSpy finished(window.network(), &QNetworkAccessManager::finished);
    QVERIFY(finished.wait(10000));

    QCOMPARE(finishedAfterChangelog, 0); // the offer stays open
    // Changelog opens its address at once while the start offer stays open, and Yes then opens the
    // home page after it.
    QCOMPARE(openedAfterChangelog, QList<QUrl>{QUrl(WebAddresses::changelog())});
    QCOMPARE(finishedAfterYes, 1);
    QCOMPARE(bed.prompt().openedUrls, (QList<QUrl>{QUrl(WebAddresses::changelog()), QUrl(WebAddresses::homePage())}));
}

void UpdateCheckTest::startView_data()
{
    QTest::addColumn<bool>("startview");
    QTest::newRow("Kodi view") << true;
    QTest::newRow("general view") << false;
}

void UpdateCheckTest::startView()
{
    QFETCH(bool, startview);
    WindowBed bed;
    bed.env().writeSettings({{"startview", startview}});
    MainWindow& window = bed.open();
    // startview true selects page 0 and shows the Kodi menu and the architecture action; false
    // selects page 1 and hides and disables both.
    QCOMPARE(window.pageIndex, startview ? 0 : 1);
    QVERIFY(window.buttonStack);
    QVERIFY(window.kodiMenu);
    QVERIFY(window.actionInfoArchitecture);
    QCOMPARE(window.buttonStack->currentIndex(), startview ? 0 : 1);
    QCOMPARE(window.kodiMenu->menuAction()->isVisible(), startview);
    QCOMPARE(window.actionInfoArchitecture->isVisible(), startview);
    QCOMPARE(window.actionInfoArchitecture->isEnabled(), startview);
}

void UpdateCheckTest::preferencesCheck_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text"); // the box's text, or the offer's label

    // Unlike the check at start, the Preferences check answers every outcome: an information box
    // for a matching version, the offer for a differing one and a critical box for a bad reply or
    // a failure.
    QTest::newRow("same version") << 200 << QByteArray("7.2DEZO\n") << "information" << "Update"
                                  << "No morvane update available";
    QTest::newRow("older version") << 200 << QByteArray("7.1") << "dialog" << QString()
                                   << "morvane version 7.1 is ready. Download?";
    QTest::newRow("captive portal page") << 200 << QByteArray("<!DOCTYPE html><html><body>Log in</body></html>")
                                         << "critical" << "Update"
                                         << "Update check: no valid version information (the reply is not one short "
                                            "line of a version)";
    QTest::newRow("empty body") << 200 << QByteArray("\n") << "critical" << "Update"
                                << "Update check: no valid version information (the reply is not one short line of "
                                   "a version)";
    // A status of -1 makes the body a marker for serveVersion: "20 MB" or "hang".
    QTest::newRow("20 MB") << -1 << QByteArray("20 MB") << "critical" << "Update"
                           << "Update check: no valid version information (The reply is larger than 1024 bytes)";
    QTest::newRow("never answers") << -1 << QByteArray("hang") << "critical" << "Network error"
                                   << "The request timed out: no complete answer within 3 seconds";
    // An empty expected text accepts any text that is not empty.
    QTest::newRow("http error") << 404 << QByteArray() << "critical" << "Network error" << QString();
}

void UpdateCheckTest::preferencesCheck()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);

    // Only the "hang" body gets the short limits; every other row gets the long ones.
    const ScopedWebLimits limits(limitsFor(QString::fromLatin1(body)));
    WindowBed bed;
    // The window opens before the server and the address exist, so the address is read when the
    // button is clicked.
    MainWindow& window = bed.open();
    LocalHttpServer server;
    QVERIFY(server.start());
    if (status < 0)
        serveVersion(server, QString::fromLatin1(body));
    else
        server.answer(QStringLiteral("/version.txt"), status, body);
    bed.env().setVariable("MORVANE_VERSION_URL", server.url(QStringLiteral("/version.txt")).toUtf8());

    OfferSeen seen;
    bool answered = false;
    bool waitingShown = false;
    double longestStall = 0;
    // The first queued handler receives the Preferences dialog itself and the second one the
    // offer, if an offer is shown.
    bed.prompt().queueDialog([&](QDialog* preferences) {
        const int before = bed.prompt().shown.size();
        auto* check = preferences->findChild<QPushButton*>(QStringLiteral("checkButton"));
        const StallMeter stalls;
        check->click();
        // One check at a time: a second click while it runs starts nothing.
        waitingShown = !check->isEnabled();
        check->click();
        // A new prompt beyond the count taken before the click marks the answer, which can take up
        // to 30 s.
        answered = QTest::qWaitFor([&] { return bed.prompt().shown.size() > before; }, 30000);
        longestStall = stalls.longestMs();
        // Returning Rejected closes Preferences without saving.
        return int(QDialog::Rejected);
    });
    bed.prompt().queueDialog(readOffer(seen));
    window.on_actionPreferences_triggered();

    QVERIFY(answered);
    QVERIFY(waitingShown);
    QVERIFY2(longestStall < freezeMs, qPrintable(QString::number(longestStall)));
    QCOMPARE(server.requestedPaths(), QStringList{"/version.txt"});
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 5000);
    const RecordingPrompt::Shown last = bed.prompt().shown.last();
    QCOMPARE(last.kind, kind);
    if (kind == QLatin1String("dialog")) {
        QCOMPARE(seen.label, text);
        QCOMPARE(seen.format, Qt::PlainText);
        // In Preferences the offer's buttons come out sorted, as buttonTexts produces for a button
        // box, unlike the layout order at start.
        QCOMPARE(seen.buttons, (QStringList{"Changelog", "No", "Yes"}));
    } else {
        QCOMPARE(last.title, title);
        if (!text.isEmpty())
            QCOMPARE(last.text, text);
        else
            QVERIFY(!last.text.isEmpty());
        QCOMPARE(last.buttons, int(Prompt::Ok));
    }
}

void UpdateCheckTest::preferencesOfferButtons()
{
    WindowBed bed;
    MainWindow& window = bed.open();
    LocalHttpServer server;
    QVERIFY(server.start());
    server.answer(QStringLiteral("/version.txt"), 200, "9.0");
    bed.env().setVariable("MORVANE_VERSION_URL", server.url(QStringLiteral("/version.txt")).toUtf8());

    QStringList outcomes;
    // Each button gets its own Preferences session with two queued handlers: one clicks Updates,
    // the other clicks that button on the offer.
    for (const char* button : {"changelogButton", "yesButton", "noButton"}) {
        bed.prompt().queueDialog([&](QDialog* preferences) {
            const int before = bed.prompt().shown.size();
            preferences->findChild<QPushButton*>(QStringLiteral("checkButton"))->click();
            if (!QTest::qWaitFor([&] { return bed.prompt().shown.size() > before; }, 10000))
                outcomes << QStringLiteral("no offer");
            return int(QDialog::Rejected);
        });
        // button is captured by value because the loop variable changes; each outcome records the
        // finished count and the result, where 0 is Rejected and 1 is Accepted.
        bed.prompt().queueDialog([&outcomes, button](QDialog* offer) {
            QSignalSpy finished(offer, &QDialog::finished);
            offer->findChild<QPushButton*>(QString::fromLatin1(button))->click();
            outcomes << QStringLiteral("%1:%2").arg(finished.count()).arg(offer->result());
            return offer->result();
        });
        window.on_actionPreferences_triggered();
    }
    // Changelog opens the changelog and closes the offer; Yes opens the site
    // and accepts; No only rejects.
    QCOMPARE(outcomes, (QStringList{"1:0", "1:1", "1:0"}));
    // No opens nothing, so only the changelog and the home page appear, in click order.
    QCOMPARE(bed.prompt().openedUrls, (QList<QUrl>{QUrl(WebAddresses::changelog()), QUrl(WebAddresses::homePage())}));
}

// Without a version address the Updates button says what the check at start
// logs, and how to set one, instead of a network error.
void UpdateCheckTest::preferencesCheckWithoutAddress()
{
    WindowBed bed;
    MainWindow& window = bed.open();
    // The address is removed after the window opens, so only the button's check can meet the
    // missing address.
    bed.env().unsetVariable("MORVANE_VERSION_URL");
    int requests = -1;
    bed.prompt().queueDialog([&](QDialog* preferences) {
        preferences->findChild<QPushButton*>(QStringLiteral("checkButton"))->click();
        QTest::qWait(200); // a request's answer would come meanwhile
        requests = preferences->findChildren<QNetworkReply*>().size();
        return int(QDialog::Rejected);
    });
    window.on_actionPreferences_triggered();

    QCOMPARE(requests, 0);
    // The two prompts are the Preferences dialog and the information box.
    QCOMPARE(bed.prompt().shown.size(), 2);
    const RecordingPrompt::Shown box = bed.prompt().shown.last();
    QCOMPARE(box.kind + ":" + box.title, QStringLiteral("information:Update"));
    QVERIFY2(box.text.startsWith(QStringLiteral("No version address is configured.")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("MORVANE_VERSION_URL")), qPrintable(box.text));
    // Exactly one skip line is logged, the same text as the check at start writes.
    QCOMPARE(bed.env().logLines().count(
                 QStringLiteral("Version check skipped: no version address is configured (set MORVANE_VERSION_URL)")),
             1);
}

// QTEST_MAIN starts a full application here, because these tests build widgets.
QTEST_MAIN(UpdateCheckTest)
#include "tst_updatecheck.moc"
