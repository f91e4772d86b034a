#include "kodistandin.h"

#include "localhttpserver.h"
#include "scopedweblimits.h"
#include "stallmeter.h"
#include "ziparchive.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QRadioButton>
#include <QtTest>

namespace {

// The window's network, keeping every request the program makes.
class RecordingNetwork : public QNetworkAccessManager {
public:
    // In the order they were made; the tests read the first as the release query and the last as
    // the APK download.
    QList<QNetworkRequest> requests;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        // Stored before the base class runs the request, so the copy keeps the headers and
        // attributes the program set, such as the redirect policy that download() checks.
        requests << request;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

} // namespace

// Check Kodi version and Download Kodi against a web server on 127.0.0.1 and
// the adb stand-in.
class KodiReleaseTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;

    struct Bed {
        KodiStandIn box;
        LocalHttpServer web;
        RecordingNetwork network;
        // The window's own manager, kept so the destructor can put it back; networkReplaced guards
        // that restore when open() failed before the swap.
        QNetworkAccessManager* windowNetwork = nullptr;
        bool networkReplaced = false;
        QString folder; // the "install" folder, made by the download

        // installed is the device's answer to the dumpsys query; an empty string stands for a
        // device without Kodi.
        bool open(const QString& installed = QStringLiteral("    versionName=21.0\n"))
        {
            // The server must be listening before url() can build the addresses below.
            if (!web.start())
                return false;
            // The release API, the mirror root and the download page all point at this server, on
            // the same release path that release() answers.
            box.bed.env().setVariable("MORVANE_KODI_RELEASE_API_URL", web.url("/repos/xbmc/xbmc/releases/latest").toUtf8());
            box.bed.env().setVariable("MORVANE_KODI_MIRROR_URL", web.url("").toUtf8());
            box.bed.env().setVariable("MORVANE_KODI_DOWNLOAD_PAGE_URL", web.url("/download/android").toUtf8());
            box.scriptDevice();
            box.answer("dumpsys package org.xbmc.kodi | grep versionName", installed);
            box.bed.scenario().addRegex("^-s 192\\.168\\.1\\.50:5555 install -r ", "Performing Push Install\nSuccess\n");
            // The window only exists after open(), so its manager can only be swapped here.
            MainWindow& window = box.open();
            windowNetwork = window.networkManager;
            window.networkManager = &network;
            networkReplaced = true;
            folder = box.bed.env().home() + "/apk folder";
            // The program reads its download folder from the "install" setting.
            box.bed.env().writeSettings({{"install", folder}});
            return true;
        }
        ~Bed()
        {
            if (networkReplaced)
                box.bed.window().networkManager = windowNetwork;
        }
        // json is sent as is with the given status, so a test can also serve non-JSON text, such
        // as "rate limited" with 403.
        void release(const QByteArray& json, int status = 200)
        {
            // Each query on a connection of its own: the test server keeps one of two
            // identical requests in a row on one connection, and the check and the
            // download it offers send the same one.
            web.answer("/repos/xbmc/xbmc/releases/latest", status, json,
                       {{"Content-Type", "application/json"}, {"Connection", "close"}});
        }
        // Hidden files are listed too, so a leftover partial file from a failed download would
        // make the comparison with an empty list fail.
        QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }
    };

    // Picks an option in "Select Download Option" and accepts it.
    static void queueOption(RecordingPrompt& prompt, const QString& option, QString* label = nullptr)
    {
        // The label is read before the option is picked, so it shows the version the dialog was
        // opened with.
        prompt.queueDialog([option, label](QDialog* dialog) {
            if (label)
                *label = dialog->findChild<QLabel*>()->text();
            dialog->findChild<QRadioButton*>(option)->setChecked(true);
            // The prompt takes this return value as the dialog's result; no OK button is clicked.
            return int(QDialog::Accepted);
        });
    }
    // The box with this title, once the transfer has ended and shown it.
    static RecordingPrompt::Shown waitForBox(RecordingPrompt& prompt, const QString& title)
    {
        // found keeps an empty kind until a box with the title appears; with several matches, the
        // last one wins.
        RecordingPrompt::Shown found;
        (void)QTest::qWaitFor(
            [&] {
                for (const RecordingPrompt::Shown& shown : prompt.shown) {
                    if (shown.title == title)
                        found = shown;
                }
                return !found.kind.isEmpty();
            },
            10000);
        // After 10 seconds without a match an empty Shown comes back, which the callers check
        // through its kind.
        return found;
    }

private slots:
    // One TestEnv is kept for the whole test case and destroyed in cleanupTestCase.
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void cleanupTestCase() { processEnv_.reset(); }

    void versionCheck_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("release");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text"); // ending in ": ", the start of the text
        QTest::addColumn<QString>("logged");
        // With tag "v21.0-Omega" the "same" row expects Latest Stable Version 21.0, so the leading
        // v and the suffix are dropped for the comparison; the "no Kodi" row still shows
        // "21.0-Omega" as the latest.
        const QByteArray omega = R"({"tag_name": "v21.0-Omega", "name": "Kodi 21"})";
        const QString cannotCompare =
            QStringLiteral("Cannot compare versions.\nInstalled Kodi Version: 21.0\nLatest Stable Version: Unknown\n");
        QTest::newRow("same") << "    versionName=21.0\n" << 200 << omega << true << "information"
                              << "Installed Kodi Version: 21.0\nLatest Stable Version: 21.0\nYour Kodi version is up to date."
                              << "Installed Kodi version: 21.0";
        // "message" is the box that offers action items, here Download.
        QTest::newRow("newer") << "    versionName=20.2\n" << 200 << omega << true << "message"
                               << "Installed Kodi Version: 20.2\nLatest Stable Version: 21.0\nA newer version of Kodi is "
                                  "available.\n\nWould you like to download 21.0?"
                               << "Installed Kodi version: 20.2";
        // The user asked: the box says why the latest version is unknown.
        QTest::newRow("HTTP 500") << "    versionName=21.0\n" << 500 << omega << true << "information"
                                  << cannotCompare + "Failed to fetch latest Kodi version: "
                                  << "Failed to fetch latest Kodi version: ";
        // The test itself redirects the query away from the server for this row.
        QTest::newRow("unreachable") << "    versionName=21.0\n" << 200 << omega << false << "information"
                                     << cannotCompare + "Failed to fetch latest Kodi version: "
                                     << "Failed to fetch latest Kodi version: ";
        // A 200 reply with an HTML page must fail as JSON, not as a version.
        QTest::newRow("captive portal page")
            << "    versionName=21.0\n" << 200 << QByteArray("<!DOCTYPE html><html><body>Sign in</body></html>") << true
            << "information" << cannotCompare + "Failed to parse Kodi version JSON"
            << "Failed to parse Kodi version JSON";
        QTest::newRow("a tag that is no version")
            << "    versionName=21.0\n" << 200 << QByteArray(R"({"tag_name": "<b>21.0</b> Omega"})") << true
            << "information" << cannotCompare + "Latest Kodi release: no valid version information"
            << "Latest Kodi release: no valid version information";
        // An empty dumpsys answer leaves the installed version unknown.
        QTest::newRow("no Kodi on the device") << "" << 200 << omega << true << "information"
                                               << "Cannot compare versions.\nInstalled Kodi Version: Unknown\nLatest "
                                                  "Stable Version: 21.0-Omega"
                                               << "Failed to retrieve installed Kodi version.";
    }
    void versionCheck()
    {
        QFETCH(QString, installed);
        QFETCH(int, status);
        QFETCH(QByteArray, release);
        QFETCH(bool, reachable);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, logged);
        Bed bed;
        QVERIFY(bed.open(installed));
        bed.release(release, status);
        // Only the release URL is changed, so the device query still runs.
        if (!reachable)
            bed.box.bed.env().setVariable("MORVANE_KODI_RELEASE_API_URL", "http://127.0.0.1:9/latest");

        bed.box.bed.window().on_actionKodi_version();

        // The first box is the version check's answer.
        const RecordingPrompt::Shown shown = bed.box.bed.prompt().shown.first();
        QCOMPARE(shown.kind, kind);
        QCOMPARE(shown.title, QString("Kodi Version Check"));
        // A text ending in ": " is a prefix, because the reason after it comes from the network
        // layer; it must be followed by something.
        if (text.endsWith(": "))
            QVERIFY2(shown.text.startsWith(text) && shown.text.size() > text.size(), qPrintable(shown.text));
        else
            QCOMPARE(shown.text, text);
        if (kind == "message") {
            // Download is the default; unanswered, the box is cancelled.
            QCOMPARE(shown.items, QStringList{"Download"});
            QCOMPARE(shown.buttons, int(Prompt::Cancel));
            // Download, the first action item, is the default button.
            QCOMPARE(shown.defaultButton, Prompt::actionButton(0));
        }
        // Cancel: no download follows.
        QCOMPARE(bed.box.bed.prompt().shown.size(), 1);
        const QStringList log = bed.box.bed.logLines();
        // Any log line starting with the expected text is enough.
        QVERIFY2(std::any_of(log.begin(), log.end(), [&logged](const QString& line) { return line.startsWith(logged); }),
                 qPrintable(log.join("\n")));
        // The device is asked exactly once, for the installed version.
        QCOMPARE(bed.box.commands(), QStringList{"shell dumpsys package org.xbmc.kodi | grep versionName"});
        // Only a reachable server has a request to inspect; the release query carries the
        // program's own User-Agent.
        if (reachable)
            QCOMPARE(bed.web.requests().first().header("User-Agent"), QByteArray("morvane/1.0"));
    }

    // A release query that never answers or pours out megabytes: the window
    // answers meanwhile, the user hears why the version is unknown, and the
    // connection is closed. Both the check and the download ask it.
    void releaseQueryWithinBounds_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("served");
        QTest::addColumn<QString>("reason");
        // Each action gets both rows, so both code paths to the release query are bounded.
        for (const char* action : {"check", "download"}) {
            QTest::addRow("%s, never answers", action) << action << "hang" << "The request timed out";
            // A 20 MiB body against a 1048576-byte cap.
            QTest::addRow("%s, 20 MB", action) << action << "20 MB" << "The reply is larger than 1048576 bytes";
        }
    }
    void releaseQueryWithinBounds()
    {
        QFETCH(QString, action);
        QFETCH(QString, served);
        QFETCH(QString, reason);
        // A short limit where the case is about it, a far one where it is
        // about the size bound. A window that froze while it waited would
        // stall for the whole short limit; the bound on stalls stands well
        // below that and far above what a busy machine adds. The web server
        // writes from its own thread, so a stall here is the program's.
        const ScopedWebLimits limits(served == "hang" ? WebLimits{3000, 3000} : WebLimits{60000, 60000});
        // Below the 3000 ms timeout of the hang rows, so a window blocked for the whole wait fails
        // this bound.
        const double freezeMs = 2000;
        Bed bed;
        QVERIFY(bed.open());
        LocalHttpServer::Reply reply;
        if (served == "hang")
            reply.hang = true;
        else
            reply.body = "{\"tag_name\": \"21.0\", \"body\": \"" + QByteArray(20 * 1024 * 1024, 'x') + "\"}";
        bed.web.answer("/repos/xbmc/xbmc/releases/latest", reply);
        QString label;
        // The download first shows the option dialog, whose label reveals which version it knew.
        if (action == "download")
            queueOption(bed.box.bed.prompt(), "arm64V8aButton", &label);

        // Created before the action, so stalls of the event loop during the whole query are
        // measured.
        const StallMeter stalls;
        if (action == "check")
            bed.box.bed.window().on_actionKodi_version();
        else
            bed.box.bed.window().on_actionDownload_Kodi_triggered();

        QVERIFY2(stalls.longestMs() < freezeMs, qPrintable(QString::number(stalls.longestMs())));
        const RecordingPrompt::Shown shown = bed.box.bed.prompt().shown.last();
        // The check and the download word the same failure differently.
        const QString fetch = action == "check" ? "Failed to fetch latest Kodi version: " : "Failed to fetch Kodi version: ";
        // The reason follows on its own line after the fetch message.
        QVERIFY2(shown.text.contains("\n" + fetch + reason), qPrintable(shown.text));
        if (action == "download") {
            // The failed query leaves the dialog without a version.
            QCOMPARE(label, QString("Kodi Unknown"));
            QCOMPARE(shown.title, QString("Error"));
            QVERIFY(shown.text.startsWith("Cannot download: Kodi version unknown. See log\n"));
        }
        QVERIFY(bed.box.bed.logLines().join("\n").contains(fetch + reason));
        // Waits up to 5 seconds for the server to see the connection closed by the program.
        QTRY_COMPARE_WITH_TIMEOUT(bed.web.openConnections(), 0, 5000);
        // One query only: no retry after the failure.
        QCOMPARE(bed.web.requestedPaths().size(), 1);
    }

    void newerVersionOffersTheDownload()
    {
        Bed bed;
        QVERIFY(bed.open("    versionName=20.2\n"));
        bed.release(R"({"tag_name": "21.0-Omega", "name": "21.0-Omega"})");
        // Answers the version box with Download, which then opens the option dialog.
        bed.box.bed.prompt().queueButton(Prompt::actionButton(0)); // Download
        QString label;
        // The website option opens the download page instead of fetching an APK.
        queueOption(bed.box.bed.prompt(), "websiteButton", &label);

        bed.box.bed.window().on_actionKodi_version();

        // The dialog names the release's name field, not its tag.
        QCOMPARE(label, QString("Kodi 21.0-Omega"));
        QCOMPARE(bed.box.bed.prompt().openedUrls, QList<QUrl>{QUrl(bed.web.url("/download/android"))});
        QCOMPARE(bed.web.requestedPaths().size(), 2); // the check's query and the download's
    }

    void download_data()
    {
        QTest::addColumn<QString>("option");
        // "stall" also appears below: it sends part of the body and keeps the connection open.
        QTest::addColumn<QString>("served"); // "ok", "404", "cut", "redirect"
        QTest::addColumn<QString>("file");
        QTest::newRow("64-bit") << "arm64V8aButton" << "ok" << "kodi-21.0-Omega-arm64-v8a.apk";
        QTest::newRow("32-bit") << "armV7aButton" << "ok" << "kodi-21.0-Omega-armeabi-v7a.apk";
        QTest::newRow("http redirect followed") << "arm64V8aButton" << "redirect" << "kodi-21.0-Omega-arm64-v8a.apk";
        // No answer is set for the APK path in this row.
        QTest::newRow("404") << "arm64V8aButton" << "404" << "";
        QTest::newRow("connection drops halfway") << "arm64V8aButton" << "cut" << "";
        QTest::newRow("mirror stops sending") << "arm64V8aButton" << "stall" << "";
    }
    void download()
    {
        QFETCH(QString, option);
        QFETCH(QString, served);
        QFETCH(QString, file);
        Bed bed;
        QVERIFY(bed.open());
        // The name "v21.0-Omega" yields files named kodi-21.0-Omega-…, so the leading v is dropped
        // from the file name.
        bed.release(R"({"tag_name": "21.0", "name": "v21.0-Omega"})");
        // A stored zip holding a 300 KiB classes.dex, so the saved file is a real archive.
        const QByteArray apk = storedZip("classes.dex", QByteArray(300 * 1024, 'k'));
        const QString path = option == "armV7aButton" ? "/releases/android/arm/kodi-21.0-Omega-armeabi-v7a.apk"
                                                      : "/releases/android/arm64-v8a/kodi-21.0-Omega-arm64-v8a.apk";
        if (served == "ok") {
            bed.web.answer(path, 200, apk);
        } else if (served == "redirect") {
            bed.web.redirect(path, "/mirror/elsewhere/kodi.apk");
            bed.web.answer("/mirror/elsewhere/kodi.apk", 200, apk);
        } else if (served == "cut" || served == "stall") {
            // Only the first 1000 bytes are sent; holdOpen keeps the connection silent afterwards
            // instead of closing it.
            LocalHttpServer::Reply cut;
            cut.body = apk;
            cut.bodyLimit = 1000;
            cut.holdOpen = served == "stall";
            bed.web.answer(path, cut);
        }
        // A 1500 ms limit; the stall row expects it worded as 1.5 seconds.
        const ScopedWebLimits limits({1500, 1500});
        RecordingPrompt& prompt = bed.box.bed.prompt();
        queueOption(prompt, option);
        // Install only answers the success box; in failing rows nothing uses it.
        prompt.queueButton(Prompt::actionButton(0)); // Install

        bed.box.bed.window().on_actionDownload_Kodi_triggered();

        // The expected title follows from the row: no file means failure.
        const RecordingPrompt::Shown report = waitForBox(prompt, file.isEmpty() ? "Download Failed" : "Download Success");
        QVERIFY2(!report.kind.isEmpty(), qPrintable(prompt.texts().join(" | ")));
        // Even after a redirect, the last recorded request is the one for the mirror path.
        const QNetworkRequest download = bed.network.requests.last();
        QCOMPARE(download.url().path(), path);
        // Qt's NoLessSafeRedirectPolicy follows redirects but refuses one from https to http.
        QCOMPARE(download.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                 int(QNetworkRequest::NoLessSafeRedirectPolicy));
        // Only the release query sends the program's User-Agent; the APK request sends none of its
        // own.
        QVERIFY(!download.hasRawHeader("User-Agent"));
        QCOMPARE(bed.network.requests.first().rawHeader("User-Agent"), QByteArray("morvane/1.0"));
        if (file.isEmpty()) {
            // The reason follows on its own line.
            QVERIFY2(report.text.startsWith("Failed to download Kodi. See log\n") && report.text.count('\n') == 1,
                     qPrintable(report.text));
            // Nothing is left in the folder, not even a partial file.
            QCOMPARE(bed.files(), QStringList());
            QVERIFY(bed.box.bed.logLines().join("\n").contains("Kodi download failed\n"));
            if (served == "stall") {
                QVERIFY2(report.text.endsWith("The download timed out: no data for 1.5 seconds"), qPrintable(report.text));
                // A stalled transfer must also close its connection.
                QTRY_COMPARE_WITH_TIMEOUT(bed.web.openConnections(), 0, 5000);
            }
            return;
        }
        QCOMPARE((QStringList{report.kind, report.text}), (QStringList{"message", "Kodi downloaded. See log for details"}));
        // The success box offers only Install, with Ok as its button.
        QCOMPARE(report.items, QStringList{"Install"});
        QCOMPARE(report.buttons, int(Prompt::Ok));
        QCOMPARE(bed.files(), QStringList{file});
        QFile saved(bed.folder + "/" + file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved file is byte for byte what the server sent.
        QCOMPARE(saved.readAll(), apk);
        // Install puts it on the device selected then.
        QTRY_VERIFY2(bed.box.bed.logLines().join("\n").contains("The Kodi APK file has been downloaded successfully to:\n"
                                                                 + bed.folder + "/" + file),
                     qPrintable(bed.box.bed.logLines().join("\n")));
        QVERIFY(bed.box.bed.deviceCalls(bed.box.serial).contains(QStringList{"install", "-r", bed.folder + "/" + file}));
    }

    // The mirror sends a tenth of the APK and closes the connection, with
    // and without Content-Length: no "Kodi downloaded.", no Install, and
    // the complete APK of that name in the folder stays as it was.
    void cutDownloadKeepsTheOlderApk_data()
    {
        QTest::addColumn<bool>("withLength");
        QTest::newRow("with Content-Length") << true;
        QTest::newRow("without Content-Length") << false;
    }
    void cutDownloadKeepsTheOlderApk()
    {
        QFETCH(bool, withLength);
        Bed bed;
        QVERIFY(bed.open());
        bed.release(R"({"tag_name": "21.0", "name": "21.0-Omega"})");
        const QString file = "kodi-21.0-Omega-arm64-v8a.apk";
        // A complete, smaller APK of the same name, written before the download.
        const QByteArray older = storedZip("classes.dex", QByteArray(200 * 1024, 'o'));
        QVERIFY(QDir().mkpath(bed.folder));
        QFile kept(bed.folder + "/" + file);
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write(older) == older.size());
        kept.close();
        LocalHttpServer::Reply cut;
        cut.body = storedZip("classes.dex", QByteArray(1024 * 1024, 'n'));
        // A 1 MiB archive cut to a tenth of its size.
        cut.bodyLimit = cut.body.size() / 10;
        // Without Content-Length the program cannot compare sizes, yet must still see the cut.
        cut.withoutLength = !withLength;
        bed.web.answer("/releases/android/arm64-v8a/" + file, cut);
        RecordingPrompt& prompt = bed.box.bed.prompt();
        queueOption(prompt, "arm64V8aButton");
        prompt.queueButton(Prompt::actionButton(0)); // Install, were it offered

        bed.box.bed.window().on_actionDownload_Kodi_triggered();

        const RecordingPrompt::Shown report = waitForBox(prompt, "Download Failed");
        // The failure is shown as critical, with an incomplete-download reason.
        QVERIFY2(report.kind == "critical", qPrintable(prompt.texts().join(" | ")));
        QVERIFY2(report.text.startsWith("Failed to download Kodi. See log\nThe download is incomplete"),
                 qPrintable(report.text));
        QVERIFY(!prompt.texts().contains("Kodi downloaded. See log for details"));
        // Only the older file is there: the cut download neither replaced it nor left a partial
        // beside it.
        QCOMPARE(bed.files(), QStringList{file});
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), older);
        QVERIFY(!bed.box.bed.logLines().join("\n").contains("downloaded successfully"));
        // No adb call may hold install.
        for (const QStringList& call : bed.box.bed.deviceCalls(bed.box.serial))
            QVERIFY2(!call.contains("install"), qPrintable(call.join(' ')));
    }

    // The release's title names the file and the mirror's address: one that
    // is no version downloads nothing.
    void titleThatIsNoVersion_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("parent folders") << "../../e";
        QTest::newRow("backslashes") << "..\\..\\e";
        QTest::newRow("markup") << "<b>21.0</b>";
        QTest::newRow("a line break") << "21.0\n22.0";
    }
    void titleThatIsNoVersion()
    {
        QFETCH(QString, title);
        Bed bed;
        QVERIFY(bed.open());
        // The tag is a valid 21.0, so only the name decides whether a download may start.
        bed.release(QJsonDocument(QJsonObject{{"name", title}, {"tag_name", "21.0"}}).toJson());
        QString label;
        queueOption(bed.box.bed.prompt(), "arm64V8aButton", &label);

        bed.box.bed.window().on_actionDownload_Kodi_triggered();

        QCOMPARE(label, QString("Kodi Unknown"));
        const RecordingPrompt::Shown refusal = bed.box.bed.prompt().shown.last();
        QCOMPARE(refusal.kind, QString("critical"));
        QCOMPARE(refusal.text, QString("Cannot download: Kodi version unknown. See log\n"
                                       "Latest Kodi release: no valid version information"));
        QVERIFY(bed.box.bed.logLines().contains("Latest Kodi release: no valid version information"));
        // Only the release query reaches the server; no APK is asked for.
        QCOMPARE(bed.web.requestedPaths().size(), 1);
        QCOMPARE(bed.files(), QStringList());
        // Nothing lands in the home folder either, as a path climbing out of the folder would.
        QCOMPARE(QDir(bed.box.bed.env().home()).entryList({"*.apk"}, QDir::Files), QStringList());
    }

    void unknownVersion()
    {
        Bed bed;
        QVERIFY(bed.open());
        // A 403 with a plain-text body leaves the version unknown.
        bed.release("rate limited", 403);
        QString label;
        queueOption(bed.box.bed.prompt(), "arm64V8aButton", &label);

        bed.box.bed.window().on_actionDownload_Kodi_triggered();

        QCOMPARE(label, QString("Kodi Unknown"));
        const RecordingPrompt::Shown error = bed.box.bed.prompt().shown.last();
        QCOMPARE(error.title, QString("Error"));
        QVERIFY2(error.text.startsWith("Cannot download: Kodi version unknown. See log\nFailed to fetch Kodi version: "),
                 qPrintable(error.text));
        // The log holds both the abort and the fetch failure behind it.
        QVERIFY(bed.box.bed.logLines().contains("Download aborted: Unknown Kodi version"));
        QVERIFY(bed.box.bed.logLines().join("\n").contains("Failed to fetch Kodi version: "));
        // The folder is made all the same.
        QVERIFY(QDir(bed.folder).exists());
    }
};

QTEST_MAIN(KodiReleaseTest)
#include "tst_kodirelease.moc"
