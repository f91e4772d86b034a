// Checks the Help page of keyboard shortcuts against the main window itself:
// the real window, built offscreen, and every key that it reacts to.

#include "app/resources.h"
#include "testenv.h"
#include "windowbed.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QMap>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

namespace {

QString cellText(QTextTable* table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText().simplified();
}

QList<QTextTable*> tablesOf(QTextDocument& document)
{
    QList<QTextTable*> tables;
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    for (QTextFrame* frame : frames) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.append(table);
    }
    return tables;
}

// The page's one table: a key in the first column, what it does in the
// second. Keys in the portable form that QKeySequence reads ("Ctrl++").
struct PageKeys {
    int tables = 0;
    QStringList problems;
    QMap<QString, QString> rows; // key -> what the page says it does
};

PageKeys readPage()
{
    PageKeys page;
    QFile file(QStringLiteral(":/assets/shortcuts.html"));
    if (!file.open(QIODevice::ReadOnly)) {
        page.problems << QStringLiteral("shortcuts.html is missing");
        return page;
    }
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    const QList<QTextTable*> tables = tablesOf(document);
    page.tables = tables.size();
    for (QTextTable* table : tables) {
        for (int row = 0; row < table->rows(); ++row) {
            const QString keys = cellText(table, row, 0);
            const QString what = table->columns() > 1 ? cellText(table, row, 1) : QString();
            const QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
            if (sequence.isEmpty() || sequence.toString(QKeySequence::PortableText) != keys)
                page.problems << QStringLiteral("not a key: ") + keys;
            if (what.isEmpty())
                page.problems << keys + QStringLiteral(" says nothing about what it does");
            if (page.rows.contains(keys))
                page.problems << keys + QStringLiteral(" is listed twice");
            page.rows.insert(keys, what);
        }
    }
    return page;
}

// Every key the window reacts to: its shortcuts, the shortcuts of its
// actions (menu items) and of its buttons.
QStringList windowKeys(MainWindow& window)
{
    QStringList keys;
    const auto add = [&keys](const QKeySequence& sequence) {
        if (!sequence.isEmpty())
            keys << sequence.toString(QKeySequence::PortableText);
    };
    for (QShortcut* shortcut : window.findChildren<QShortcut*>())
        add(shortcut->key());
    for (QAction* action : window.findChildren<QAction*>()) {
        for (const QKeySequence& sequence : action->shortcuts())
            add(sequence);
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        add(button->shortcut());
    keys.sort();
    return keys;
}

// The name of the button or menu item that a key presses, by key: a
// button's tooltip names its key in parentheses at its end.
QMultiMap<QString, QString> namedKeys(MainWindow& window)
{
    QMultiMap<QString, QString> names;
    static const QRegularExpression keyAtEnd(QStringLiteral("\\(([^()]+)\\)$"));
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        const QRegularExpressionMatch match = keyAtEnd.match(button->toolTip());
        if (match.hasMatch())
            names.insert(match.captured(1), button->text());
    }
    for (QAction* action : window.findChildren<QAction*>()) {
        for (const QKeySequence& sequence : action->shortcuts())
            names.insert(sequence.toString(QKeySequence::PortableText), action->text());
    }
    return names;
}

} // namespace

class HelpShortcutsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initMorvaneResources(); }
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }

    void pageListsExactlyTheWindowsKeys();
    void pageNamesWhatEachKeyPresses();
};

void HelpShortcutsTest::pageListsExactlyTheWindowsKeys()
{
    WindowBed bed;
    MainWindow& window = bed.open();
    const QStringList inWindow = windowKeys(window);
    QVERIFY(!inWindow.isEmpty());

    const PageKeys page = readPage();
    QCOMPARE(page.problems.join(QStringLiteral("; ")), QString());
    // One table of what the keys do; a key set apart from it reads as one
    // that is not there.
    QCOMPARE(page.tables, 1);
    QCOMPARE(QStringList(page.rows.keys()).join(QLatin1Char(' ')), inWindow.join(QLatin1Char(' ')));
}

void HelpShortcutsTest::pageNamesWhatEachKeyPresses()
{
    WindowBed bed;
    MainWindow& window = bed.open();
    const QMultiMap<QString, QString> names = namedKeys(window);
    QVERIFY(!names.isEmpty());

    const PageKeys page = readPage();
    QStringList misnamed;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const QString row = page.rows.value(it.key());
        if (!row.contains(it.value(), Qt::CaseInsensitive))
            misnamed << it.key() + QStringLiteral(" presses \"") + it.value() + QStringLiteral("\", the page says \"")
                    + row + QLatin1Char('"');
    }
    QCOMPARE(misnamed.join(QStringLiteral("; ")), QString());
}

QTEST_MAIN(HelpShortcutsTest)
#include "tst_helpshortcuts.moc"
