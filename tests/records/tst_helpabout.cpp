// The Help window with its pages, the About dialog and the web pages the
// window opens.
#include "mainwindow/mainwindow.h"

#include "app/resources.h"
#include "core/net/webaddresses.h"
#include "dialogs/dialog2.h"
#include "dialogs/helpdialog.h"
#include "recordingprompt.h"
#include "testenv.h"
#include "windowbed.h"

#include <QLabel>
#include <QPushButton>
#include <QQueue>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

class HelpAboutTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void initTestCase() { initMorvaneResources(); }
    void helpWindow();
    void helpCloseButton();
    void helpPagesWalkedInTheBrowser();
    void about();
    void aboutLinks();
    void webPages();
};

void HelpAboutTest::helpWindow()
{
    WindowBed bed;
    MainWindow& window = bed.open();
    QString title, source, className;
    QSize minimum, maximum;
    bool parentless = false, contextHelp = true, hasText = false;
    // The callback reads the dialog's properties, then rejects it so that on_actionHelp_triggered
    // returns.
    bed.prompt().queueDialog([&](QDialog* dialog) {
        title = dialog->windowTitle();
        className = dialog->metaObject()->className();
        minimum = dialog->minimumSize();
        maximum = dialog->maximumSize();
        parentless = dialog->parent() == nullptr;
        contextHelp = dialog->windowFlags() & Qt::WindowContextHelpButtonHint;
        auto* browser = dialog->findChild<QTextBrowser*>(QStringLiteral("textBrowser"));
        source = browser->source().toString();
        hasText = !browser->toPlainText().trimmed().isEmpty();
        return int(QDialog::Rejected);
    });
    window.on_actionHelp_triggered();
    QCOMPARE(className, QStringLiteral("helpDialog"));
    QCOMPARE(title, QStringLiteral("Help"));
    // Minimum and maximum are equal, so the window has a fixed size.
    QCOMPARE(minimum, QSize(450, 420));
    QCOMPARE(maximum, QSize(450, 420));
    QVERIFY(parentless);
    QVERIFY(!contextHelp);
    QCOMPARE(source, QStringLiteral("qrc:/assets/menu.html"));
    QVERIFY(hasText);
}

void HelpAboutTest::helpCloseButton()
{
    helpDialog dialog;
    // Built directly, the dialog keeps its own title, while the main window's action shows it as
    // "Help".
    QCOMPARE(dialog.windowTitle(), QStringLiteral("morvane help"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("pushButton"));
    QCOMPARE(close->text(), QStringLiteral("Close"));
    close->click();
    QVERIFY(!dialog.isVisible());
}

// Follows every link of the pages the way the Help window does, from the
// start page: each link must lead to a page with text, and every page of the
// set must be reached.
void HelpAboutTest::helpPagesWalkedInTheBrowser()
{
    // A breadth-first walk over the links, starting from the page the dialog loads first.
    helpDialog dialog;
    auto* browser = dialog.findChild<QTextBrowser*>(QStringLiteral("textBrowser"));
    // Pages are tracked by URL string, so each one is queued only once, even when many pages link
    // to it.
    QSet<QString> seen{browser->source().toString()};
    QQueue<QUrl> queue;
    queue.enqueue(browser->source());
    QStringList broken;
    while (!queue.isEmpty()) {
        const QUrl page = queue.dequeue();
        browser->setSource(page);
        // A page without text is recorded and its links are not followed.
        if (browser->toPlainText().trimmed().isEmpty()) {
            broken << page.toString();
            continue;
        }
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                // Each text fragment carries the link target, if any, in its character format.
                const QString href = it.fragment().charFormat().anchorHref();
                if (href.isEmpty())
                    continue;
                // Relative links are resolved against the page they appear on, just as the browser
                // resolves them.
                const QUrl target = page.resolved(QUrl(href));
                if (!seen.contains(target.toString())) {
                    seen.insert(target.toString());
                    queue.enqueue(target);
                }
            }
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(", ")));
    // This count includes the start page, so any page that becomes unreachable or any link that
    // gets added changes it.
    QCOMPARE(seen.size(), 56);
    for (const QString& url : qAsConst(seen))
        QVERIFY2(url.startsWith(QStringLiteral("qrc:/assets/")) && url.endsWith(QStringLiteral(".html")),
                 qPrintable(url));
}

void HelpAboutTest::about()
{
    WindowBed bed;
    MainWindow& window = bed.open();
    QString title, version, fund, close;
    QSize size;
    Qt::WindowModality modality = Qt::NonModal;
    bool contextHelp = true;
    bed.prompt().queueDialog([&](QDialog* dialog) {
        title = dialog->windowTitle();
        size = dialog->size();
        modality = dialog->windowModality();
        contextHelp = dialog->windowFlags() & Qt::WindowContextHelpButtonHint;
        version = dialog->findChild<QLabel*>(QStringLiteral("versionLabel"))->text();
        fund = dialog->findChild<QLabel*>(QStringLiteral("fundLabel"))->text();
        close = dialog->findChild<QPushButton*>(QStringLiteral("closeButton"))->text();
        return int(QDialog::Rejected);
    });
    window.on_actionAbout_triggered();
    QCOMPARE(title, QStringLiteral("About"));
    QCOMPARE(size, QSize(300, 280)); // what its rows need
    QCOMPARE(modality, Qt::WindowModal);
    QVERIFY(!contextHelp);
    QCOMPARE(version, QStringLiteral("morvane 7.2DEZO"));
    QCOMPARE(fund, QStringLiteral("Donations fund morvane's development!"));
    QCOMPARE(close, QStringLiteral("Close"));
}

void HelpAboutTest::aboutLinks()
{
    TestEnv env;
    // The address carries & and < > so the test can check that the label escapes them as HTML
    // entities.
    env.setVariable("MORVANE_HOMEPAGE_URL", "http://127.0.0.1:9/site?a=1&b=<2>");
    RecordingPrompt prompt;
    Dialog2 dialog;
    auto* link = dialog.findChild<QLabel*>(QStringLiteral("linkLabel"));
    QVERIFY(link->text().contains(QStringLiteral("&amp;b=&lt;2&gt;")));
    // With external links off, activation goes through the prompt, which records the address
    // instead of opening it.
    QVERIFY(!link->openExternalLinks());
    // Emitting the signal directly works like a click on the link.
    emit link->linkActivated(QStringLiteral("http://127.0.0.1:9/site?a=1&b=<2>"));
    QCOMPARE(prompt.openedUrls.size(), 1);
    QCOMPARE(prompt.openedUrls.first(), QUrl(WebAddresses::homePage()));

    auto* donate = dialog.findChild<QPushButton*>(QStringLiteral("donateButton"));
    QVERIFY(!donate->icon().isNull());
    // The button keeps a fixed size of 100 by 40, and its icon fits within 90 by 36.
    QCOMPARE(donate->size(), QSize(100, 40));
    QVERIFY(donate->iconSize().width() <= 90 && donate->iconSize().height() <= 36);
    donate->click();
    QCOMPARE(prompt.openedUrls.last(), QUrl(WebAddresses::donationPage()));
}

void HelpAboutTest::webPages()
{
    WindowBed bed;
    MainWindow& window = bed.open();
    window.on_View_Changelog_triggered();
    window.on_actionView_Changelog_triggered();
    window.on_donate_clicked();
    // Both changelog actions open the changelog, then donate opens the donation page, in the order
    // called.
    QCOMPARE(bed.prompt().openedUrls, (QList<QUrl>{QUrl(WebAddresses::changelog()), QUrl(WebAddresses::changelog()),
                                             QUrl(WebAddresses::donationPage())}));
}

QTEST_MAIN(HelpAboutTest)
#include "tst_helpabout.moc"
