// Checks the Help pages inside the compiled resources: the exact set of pages,
// that every link and picture resolves, the link pattern of the pages, that
// every page can be reached from the start page, that no page calls a
// feature missing, and the sizes of the images.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQueue>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QtTest>

namespace {

// Resource prefix under which every page, link target and picture is looked up.
const QString assets = QStringLiteral(":/assets/");

// The start page first, then the other pages in the order in which the start
// page and the buttons page divide them.
const QStringList allPages = {
    "menu.html", "main.html", "buttons.html", "about.html", "atvsetup.html", "shieldsetup.html",
    "android11.html", "preferences.html", "kodifolders.html", "offline.html", "authorize.html",
    "shortcuts.html", "adbwifi.html", "path2clip.html", "download.html", "generalpref.html",
    "startstop.html", "installapk.html", "perms.html", "project.html", "vlog.html", "klog.html",
    "nonandroid.html", "editor.html", "reboot.html", "delthumb.html", "xapk.html", "scrcpy.html",
    "reload.html", "restore.html", "logcat.html", "splash.html", "switch.html", "adbserver.html",
    "uninapk.html", "erase.html", "timers.html", "showarch.html", "quest.html", "remote.html",
    "kodi.html", "mvdata.html", "rbreco.html", "busybox.html", "keyboard.html", "fabout.html",
    "backup.html", "screen.html", "adbshell.html", "fileman.html", "createkodi.html", "change.html",
    "cache.html", "kodidata.html", "console.html", "stext.html"};

// The three pages whose links differ from the rule that a page links only back to the start page.
const QString startPage = QStringLiteral("menu.html");
const QString buttonsPage = QStringLiteral("buttons.html");
const QString noLinksPage = QStringLiteral("scrcpy.html");

QSet<QString> toSet(const QStringList &list)
{
    // Duplicates collapse, which lets exactPageSet notice a name listed twice.
    return QSet<QString>(list.begin(), list.end());
}

// Indices 1 to 11 of allPages, the start page's links; feature pages are everything from index 12.
// Inserting a page earlier in the list shifts both splits.
QSet<QString> contentsPages() { return toSet(allPages.mid(1, 11)); }
QSet<QString> featurePages() { return toSet(allPages.mid(12)); }

QString readPage(const QString &name)
{
    QFile file(assets + name);
    // A missing page reads as an empty string, which pageIsSimpleAndResolves reports as missing or
    // empty.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The links as QTextBrowser sees them: the anchors and images that Qt's own
// HTML reader finds in the page.
struct PageRefs {
    QString title;
    QSet<QString> links;
    QSet<QString> images;
};

PageRefs parsedRefs(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    PageRefs refs;
    refs.title = doc.metaInformation(QTextDocument::DocumentTitle);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // An anchor with an empty href, such as a named target only, is left out.
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                refs.links.insert(format.anchorHref());
            if (format.isImageFormat())
                refs.images.insert(format.toImageFormat().name());
        }
    }
    return refs;
}

// The same links read from the markup itself, so that a link that Qt's reader
// drops (broken markup) is noticed rather than silently ignored.
QSet<QString> markupValues(const QString &html, const QString &tag, const QString &attribute)
{
    QSet<QString> values;
    // Matches a whole opening tag such as <a href="main.html">; \b keeps "<abbr" from matching the
    // tag "a".
    const QRegularExpression element(QStringLiteral("<%1\\b[^>]*>").arg(tag),
                                     QRegularExpression::CaseInsensitiveOption);
    // Only double-quoted values are read, and only the first match of the attribute in the tag.
    const QRegularExpression value(QStringLiteral("\\b%1\\s*=\\s*\"([^\"]*)\"").arg(attribute),
                                   QRegularExpression::CaseInsensitiveOption);
    auto elements = element.globalMatch(html);
    while (elements.hasNext()) {
        const QString text = elements.next().captured(0);
        const auto match = value.match(text);
        if (match.hasMatch())
            values.insert(match.captured(1));
    }
    return values;
}

bool isPlainRelativeName(const QString &target)
{
    // "main.html" passes; "sub/main.html", "main.html#top" and "../x.png" do not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+\\.(html|png)$"));
    return plain.match(target).hasMatch();
}

// One row per page, for the checks that every page must pass.
void addPageRows()
{
    QTest::addColumn<QString>("page");
    for (const QString &page : allPages)
        QTest::newRow(qPrintable(page)) << page;
}

// A set has no fixed order; sorting and joining gives a string that QCOMPARE can compare and
// print. An empty set gives an empty string.
QString sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(QLatin1Char(' '));
}

} // namespace

class HelpPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void exactPageSet();
    void pageIsSimpleAndResolves_data();
    void pageIsSimpleAndResolves();
    void linkPattern_data();
    void linkPattern();
    void everyPageReachableFromStart();
    void noFeatureCalledMissing_data();
    void noFeatureCalledMissing();
    void imageSize_data();
    void imageSize();
};

void HelpPagesTest::exactPageSet()
{
    // 56 names and 56 distinct ones; a repeated name would make the set smaller.
    QCOMPARE(allPages.size(), 56);
    QCOMPARE(toSet(allPages).size(), 56);
    const QStringList present = QDir(assets).entryList({QStringLiteral("*.html")}, QDir::Files);
    // Fails both for a page in the resources that is not listed and for a listed page that is
    // absent.
    QCOMPARE(sorted(toSet(present)), sorted(toSet(allPages)));
}

void HelpPagesTest::pageIsSimpleAndResolves_data()
{
    addPageRows();
}

void HelpPagesTest::pageIsSimpleAndResolves()
{
    QFETCH(QString, page);
    const QString html = readPage(page);
    QVERIFY2(!html.isEmpty(), qPrintable(page + " is missing or empty"));

    QVERIFY2(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive), "no scripts");
    // Any "://" fails, even a plain-text address outside a link.
    QVERIFY2(!html.contains(QStringLiteral("://")), "no external addresses");

    const PageRefs refs = parsedRefs(html);
    QVERIFY2(!refs.title.isEmpty(), "has a title");
    // Qt's reading and the raw markup must agree; a link lost to broken markup shows up as a
    // difference.
    QCOMPARE(sorted(refs.links), sorted(markupValues(html, "a", "href")));
    QCOMPARE(sorted(refs.images), sorted(markupValues(html, "img", "src")));

    // Every link and picture must be a bare name that exists under the prefix.
    for (const QString &target : refs.links + refs.images) {
        QVERIFY2(isPlainRelativeName(target), qPrintable("not a plain relative name: " + target));
        QVERIFY2(QFile::exists(assets + target), qPrintable("broken link: " + target));
    }
}

void HelpPagesTest::linkPattern_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expectedLinks");

    QTest::newRow("start page: the contents pages") << startPage << sorted(contentsPages());
    // The buttons page links to every feature page plus the start page.
    QTest::newRow("buttons: every feature page and back")
        << buttonsPage << sorted(featurePages() + QSet<QString>{startPage});
    QTest::newRow("scrcpy: no links") << noLinksPage << QString();
    for (const QString &page : allPages) {
        if (page == startPage || page == buttonsPage || page == noLinksPage)
            continue;
        // Every other page must link to the start page and nothing else, since the expected string
        // is just its name.
        QTest::newRow(qPrintable(page + ": back to the start page")) << page << startPage;
    }
}

void HelpPagesTest::linkPattern()
{
    QFETCH(QString, page);
    QFETCH(QString, expectedLinks);
    // Only links are compared here, not pictures.
    QCOMPARE(sorted(parsedRefs(readPage(page)).links), expectedLinks);
}

// Breadth-first walk over links from the start page. seen also marks visited pages, so each page
// is read once.
void HelpPagesTest::everyPageReachableFromStart()
{
    QSet<QString> seen{startPage};
    QQueue<QString> queue;
    queue.enqueue(startPage);
    while (!queue.isEmpty()) {
        const QString page = queue.dequeue();
        for (const QString &target : parsedRefs(readPage(page)).links) {
            if (!seen.contains(target)) {
                seen.insert(target);
                queue.enqueue(target);
            }
        }
    }
    // The first check prints the unreached pages; the second also catches links to names outside
    // allPages.
    QCOMPARE(sorted(toSet(allPages) - seen), QString());
    QCOMPARE(sorted(seen), sorted(toSet(allPages)));
}

void HelpPagesTest::noFeatureCalledMissing_data()
{
    addPageRows();
}

// Every button, menu item and key of the window does what its page says, so
// no page may tell the user that one of them does nothing.
void HelpPagesTest::noFeatureCalledMissing()
{
    QFETCH(QString, page);
    QTextDocument doc;
    doc.setHtml(readPage(page));
    // Whitespace runs collapse, so a phrase split over a line break in the markup still matches.
    const QString text = doc.toPlainText().simplified();
    static const QStringList missing = {"not yet", "nothing yet", "do nothing", "does nothing",
                                        "not perform", "does not work", "do not work"};
    QStringList found;
    for (const QString &phrase : missing) {
        // Case-insensitive match anywhere in the text, so the phrase fails the page even inside a
        // longer sentence.
        if (text.contains(phrase, Qt::CaseInsensitive))
            found << phrase;
    }
    // Joined into a string so the failure lists every phrase found.
    QCOMPARE(found.join(QStringLiteral(", ")), QString());
}

void HelpPagesTest::imageSize_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QSize>("size");
    // Expected pixel size of each picture as loaded.
    QTest::newRow("status-bar donate") << "donatel.png" << QSize(190, 20);
    QTest::newRow("about donate") << "donate.png" << QSize(147, 47);
    // Taken instead on a screen scaled by more than 1.
    QTest::newRow("status-bar donate, twice the size") << "donatel@2x.png" << QSize(380, 40);
    QTest::newRow("about donate, twice the size") << "donate@2x.png" << QSize(294, 94);
    QTest::newRow("program picture") << "morvane.png" << QSize(256, 256);
    QTest::newRow("media picture") << "kodi.png" << QSize(118, 101);
    QTest::newRow("down arrow") << "1downarrow.png" << QSize(10, 10);
}

void HelpPagesTest::imageSize()
{
    QFETCH(QString, image);
    QFETCH(QSize, size);
    const QImage picture(assets + image);
    // Checked before the size, so a missing or undecodable file gets a clear message.
    QVERIFY2(!picture.isNull(), qPrintable(image + " does not load"));
    QCOMPARE(picture.size(), size);
}

QTEST_MAIN(HelpPagesTest)
#include "tst_helppages.moc"
