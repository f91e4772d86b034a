#include "kodistandin.h"

#include "localhttpserver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// The window's network, keeping every request the program makes.
class RecordingNetwork : public QNetworkAccessManager {
public:
    QList<QNetworkRequest> requests;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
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
        QNetworkAccessManager* windowNetwork = nullptr;
        bool networkReplaced = false;
        QString folder; // the "install" folder, made by the download

        bool open(const QString& installed = QStringLiteral("    versionName=21.0\n"))
        {
            if (!web.start())
                return false;
            box.bed.env().setVariable("MORVANE_KODI_RELEASE_API_URL", web.url("/repos/xbmc/xbmc/releases/latest").toUtf8());
            box.bed.env().setVariable("MORVANE_KODI_MIRROR_URL", web.url("").toUtf8());
            box.bed.env().setVariable("MORVANE_KODI_DOWNLOAD_PAGE_URL", web.url("/download/android").toUtf8());
            box.scriptDevice();
            box.answer("dumpsys package org.xbmc.kodi | grep versionName", installed);
            box.bed.scenario().addRegex("^-s 192\\.168\\.1\\.50:5555 install -r ", "Performing Push Install\nSuccess\n");
            MainWindow& window = box.open();
            windowNetwork = window.networkManager;
            window.networkManager = &network;
            networkReplaced = true;
            folder = box.bed.env().home() + "/apk folder";
            box.bed.env().writeSettings({{"install", folder}});
            return true;
        }
        ~Bed()
        {
            if (networkReplaced)
                box.bed.window().networkManager = windowNetwork;
        }
        void release(const QByteArray& json, int status = 200)
        {
            // Each query on a connection of its own: the test server keeps one of two
            // identical requests in a row on one connection, and the check and the
            // download it offers send the same one.
            web.answer("/repos/xbmc/xbmc/releases/latest", status, json,
                       {{"Content-Type", "application/json"}, {"Connection", "close"}});
        }
        QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }
    };

    // Picks an option in "Select Download Option" and accepts it.
    static void queueOption(RecordingPrompt& prompt, const QString& option, QString* label = nullptr)
    {
        prompt.queueDialog([option, label](QDialog* dialog) {
            if (label)
                *label = dialog->findChild<QLabel*>()->text();
            dialog->findChild<QRadioButton*>(option)->setChecked(true);
            return int(QDialog::Accepted);
        });
    }
    static void queueClick(RecordingPrompt& prompt, const QString& button)
    {
        prompt.queueDialog([button](QDialog* dialog) {
            dialog->findChild<QPushButton*>(button)->click();
            return dialog->result();
        });
    }
    // The box with this title, once the transfer has ended and shown it.
    static RecordingPrompt::Shown waitForBox(RecordingPrompt& prompt, const QString& title)
    {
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
        return found;
    }

private slots:
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void cleanupTestCase() { processEnv_.reset(); }

    void versionCheck_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("same") << "    versionName=21.0\n" << 200 << true << "information"
                              << "Installed Kodi Version: 21.0\nLatest Stable Version: 21.0\nYour Kodi version is up to date."
                              << "Installed Kodi version: 21.0";
        QTest::newRow("newer") << "    versionName=20.2\n" << 200 << true << "dialog"
                               << "Installed Kodi Version: 20.2\nLatest Stable Version: 21.0\nA newer version of Kodi is "
                                  "available.\n\nWould you like to download 21.0?"
                               << "Installed Kodi version: 20.2";
        QTest::newRow("HTTP 500") << "    versionName=21.0\n" << 500 << true << "information"
                                  << "Cannot compare versions.\nInstalled Kodi Version: 21.0\nLatest Stable Version: Unknown"
                                  << "Failed to fetch latest Kodi version: ";
        QTest::newRow("unreachable") << "    versionName=21.0\n" << 200 << false << "information"
                                     << "Cannot compare versions.\nInstalled Kodi Version: 21.0\nLatest Stable Version: Unknown"
                                     << "Failed to fetch latest Kodi version: ";
        QTest::newRow("no Kodi on the device") << "" << 200 << true << "information"
                                               << "Cannot compare versions.\nInstalled Kodi Version: Unknown\nLatest "
                                                  "Stable Version: 21.0-Omega"
                                               << "Failed to retrieve installed Kodi version.";
    }
    void versionCheck()
    {
        QFETCH(QString, installed);
        QFETCH(int, status);
        QFETCH(bool, reachable);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, logged);
        Bed bed;
        QVERIFY(bed.open(installed));
        bed.release(R"({"tag_name": "v21.0-Omega", "name": "Kodi 21"})", status);
        if (!reachable)
            bed.box.bed.env().setVariable("MORVANE_KODI_RELEASE_API_URL", "http://127.0.0.1:9/latest");
        QString boxText;
        bed.box.bed.prompt().queueDialog([&boxText](QDialog* dialog) {
            boxText = static_cast<QMessageBox*>(dialog)->text();
            dialog->findChild<QPushButton*>("downloadButton")->isDefault() ? dialog->reject() : dialog->accept();
            return dialog->result();
        });

        bed.box.bed.window().on_actionKodi_version();

        const RecordingPrompt::Shown shown = bed.box.bed.prompt().shown.first();
        QCOMPARE(shown.kind, kind);
        QCOMPARE(shown.title, QString("Kodi Version Check"));
        QCOMPARE(kind == "dialog" ? boxText : shown.text, text);
        // Cancel: no download follows.
        QCOMPARE(bed.box.bed.prompt().shown.size(), 1);
        const QStringList log = bed.box.bed.logLines();
        QVERIFY2(std::any_of(log.begin(), log.end(), [&logged](const QString& line) { return line.startsWith(logged); }),
                 qPrintable(log.join("\n")));
        QCOMPARE(bed.box.commands(), QStringList{"shell dumpsys package org.xbmc.kodi | grep versionName"});
        if (reachable)
            QCOMPARE(bed.web.requests().first().header("User-Agent"), QByteArray("morvane/1.0"));
    }

    void newerVersionOffersTheDownload()
    {
        Bed bed;
        QVERIFY(bed.open("    versionName=20.2\n"));
        bed.release(R"({"tag_name": "21.0-Omega", "name": "21.0-Omega"})");
        queueClick(bed.box.bed.prompt(), "downloadButton");
        QString label;
        queueOption(bed.box.bed.prompt(), "websiteButton", &label);

        bed.box.bed.window().on_actionKodi_version();

        QCOMPARE(label, QString("Kodi 21.0-Omega"));
        QCOMPARE(bed.box.bed.prompt().openedUrls, QList<QUrl>{QUrl(bed.web.url("/download/android"))});
        QCOMPARE(bed.web.requestedPaths().size(), 2); // the check's query and the download's
    }

    void download_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("served"); // "ok", "404", "cut", "redirect"
        QTest::addColumn<QString>("file");
        QTest::newRow("64-bit") << "arm64V8aButton" << "ok" << "kodi-21.0-Omega-arm64-v8a.apk";
        QTest::newRow("32-bit") << "armV7aButton" << "ok" << "kodi-21.0-Omega-armeabi-v7a.apk";
        QTest::newRow("http redirect followed") << "arm64V8aButton" << "redirect" << "kodi-21.0-Omega-arm64-v8a.apk";
        QTest::newRow("404") << "arm64V8aButton" << "404" << "";
        QTest::newRow("connection drops halfway") << "arm64V8aButton" << "cut" << "";
    }
    void download()
    {
        QFETCH(QString, option);
        QFETCH(QString, served);
        QFETCH(QString, file);
        Bed bed;
        QVERIFY(bed.open());
        bed.release(R"({"tag_name": "21.0", "name": "v21.0-Omega"})");
        const QByteArray apk = QByteArray(300 * 1024, 'k');
        const QString path = option == "armV7aButton" ? "/releases/android/arm/kodi-21.0-Omega-armeabi-v7a.apk"
                                                      : "/releases/android/arm64-v8a/kodi-21.0-Omega-arm64-v8a.apk";
        if (served == "ok") {
            bed.web.answer(path, 200, apk);
        } else if (served == "redirect") {
            bed.web.redirect(path, "/mirror/elsewhere/kodi.apk");
            bed.web.answer("/mirror/elsewhere/kodi.apk", 200, apk);
        } else if (served == "cut") {
            LocalHttpServer::Reply cut;
            cut.body = apk;
            cut.bodyLimit = 1000;
            bed.web.answer(path, cut);
        }
        RecordingPrompt& prompt = bed.box.bed.prompt();
        queueOption(prompt, option);
        queueClick(prompt, "installButton");

        bed.box.bed.window().on_actionDownload_Kodi_triggered();

        const RecordingPrompt::Shown report = waitForBox(prompt, file.isEmpty() ? "Download Failed" : "Download Success");
        QVERIFY2(!report.kind.isEmpty(), qPrintable(prompt.texts().join(" | ")));
        const QNetworkRequest download = bed.network.requests.last();
        QCOMPARE(download.url().path(), path);
        QCOMPARE(download.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                 int(QNetworkRequest::NoLessSafeRedirectPolicy));
        QVERIFY(!download.hasRawHeader("User-Agent"));
        QCOMPARE(bed.network.requests.first().rawHeader("User-Agent"), QByteArray("morvane/1.0"));
        if (file.isEmpty()) {
            QCOMPARE(report.text, QString("Failed to download Kodi. See log"));
            QCOMPARE(bed.files(), QStringList());
            QVERIFY(bed.box.bed.logLines().join("\n").contains("Kodi download failed\n"));
            return;
        }
        QCOMPARE(bed.files(), QStringList{file});
        QFile saved(bed.folder + "/" + file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), apk);
        // Install puts it on the device selected then.
        QTRY_VERIFY2(bed.box.bed.logLines().join("\n").contains("The Kodi APK file has been downloaded successfully to:\n"
                                                                 + bed.folder + "/" + file),
                     qPrintable(bed.box.bed.logLines().join("\n")));
        QVERIFY(bed.box.bed.deviceCalls(bed.box.serial).contains(QStringList{"install", "-r", bed.folder + "/" + file}));
    }

    void unsafeNameIsRefused_data()
    {
        QTest::addColumn<QString>("title");
        // Every lower-case v goes from the title: "../../evil" becomes "../../eil".
        QTest::newRow("parent folders") << "../../e";
        QTest::newRow("backslashes") << "..\\..\\e";
    }
    void unsafeNameIsRefused()
    {
        QFETCH(QString, title);
        Bed bed;
        QVERIFY(bed.open());
        bed.release(QJsonDocument(QJsonObject{{"name", title}, {"tag_name", "21.0"}}).toJson());
        queueOption(bed.box.bed.prompt(), "arm64V8aButton");

        bed.box.bed.window().on_actionDownload_Kodi_triggered();

        const RecordingPrompt::Shown refusal = bed.box.bed.prompt().shown.last();
        QCOMPARE(refusal.kind, QString("critical"));
        QCOMPARE(refusal.text, "The release names no plain file name, so nothing was downloaded:\nkodi-" + title
                                   + "-arm64-v8a.apk");
        QCOMPARE(bed.web.requestedPaths().size(), 1);
        QCOMPARE(bed.files(), QStringList());
        QCOMPARE(QDir(bed.box.bed.env().home()).entryList({"*.apk"}, QDir::Files), QStringList());
    }

    void unknownVersion()
    {
        Bed bed;
        QVERIFY(bed.open());
        bed.release("rate limited", 403);
        QString label;
        queueOption(bed.box.bed.prompt(), "arm64V8aButton", &label);

        bed.box.bed.window().on_actionDownload_Kodi_triggered();

        QCOMPARE(label, QString("Kodi Unknown"));
        const RecordingPrompt::Shown error = bed.box.bed.prompt().shown.last();
        QCOMPARE(error.title, QString("Error"));
        QCOMPARE(error.text, QString("Cannot download: Kodi version unknown. See log"));
        QVERIFY(bed.box.bed.logLines().contains("Download aborted: Unknown Kodi version"));
        QVERIFY(bed.box.bed.logLines().join("\n").contains("Failed to fetch Kodi version: "));
        // The folder is made all the same.
        QVERIFY(QDir(bed.folder).exists());
    }
};

QTEST_MAIN(KodiReleaseTest)
#include "tst_kodirelease.moc"
