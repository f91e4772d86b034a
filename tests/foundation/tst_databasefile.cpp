// The database file replaced while the window runs: a copy moved over
// morvane.db, another file, the file removed. The window names the cause,
// follows a usable file (the table shows its rows, the next write goes to
// it), and never writes to a file that is no longer the one at the path.
#include "devices/devicedatabase.h"
#include "devices/nohscrolltablewidget.h"
#include "mainwindow/mainwindow.h"
#include "windowbed.h"

#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

namespace {

// The descriptions that a database file holds, read on a connection of its own.
QStringList rowsOf(const QString& path)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT description FROM device ORDER BY description"));
            while (query.next())
                rows << query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return rows;
}

// A copy of the database with one row more, made beside it.
bool copyWithRow(const QString& from, const QString& to, const QString& description)
{
    if (!QFile::copy(from, to))
        return false;
    bool added = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        db.setDatabaseName(to);
        added = db.open()
            && QSqlQuery(db).exec(QStringLiteral("INSERT INTO device (description, daddr) VALUES ('%1', '10.0.0.2')")
                                      .arg(description));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    return added;
}

QStringList tableRows(MainWindow& window)
{
    QStringList rows;
    for (int row = 0; row < window.deviceTable->rowCount(); ++row)
        rows << window.deviceTable->item(row, 0)->text();
    rows.sort();
    return rows;
}

// As a user does it, with the shell's mv.
bool moveOver(const QString& from, const QString& to)
{
    return QProcess::execute(QStringLiteral("mv"), {QStringLiteral("-f"), from, to}) == 0;
}

} // namespace

class DatabaseFileTest : public QObject {
    Q_OBJECT

private:
    // A window with the record "Alpha"; the old file stays reachable under
    // a second name, so that a test can see what reached it.
    struct Bed {
        WindowBed bed;
        QString dbPath;
        QString oldFile;
        QString copy;
        MainWindow* window = nullptr;
    };
    static void setUp(Bed& b)
    {
        b.window = &b.bed.open();
        QVERIFY(b.window->isComplete());
        QVERIFY(b.bed.addDevice("Alpha", "10.0.0.1"));
        b.dbPath = b.bed.env().dataDir() + "morvane.db";
        b.oldFile = b.bed.env().tmp() + "/old.db";
        b.copy = b.bed.env().tmp() + "/copy.db";
        QCOMPARE(QProcess::execute("ln", {b.dbPath, b.oldFile}), 0); // a second name of the same file
        QVERIFY(QFileInfo(b.oldFile).isFile() && !QFileInfo(b.oldFile).isSymLink());
    }
    static void storeAdhoc(MainWindow& window, const QString& address)
    {
        window.adhocIpEdit->setText(address);
        window.adhocip();
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }

    // The copy moved over the file while the window waits: it is followed
    // at once, one box names the cause, and writes go to it.
    void copyMovedOverIsFollowed()
    {
        Bed b;
        setUp(b);
        QVERIFY(copyWithRow(b.dbPath, b.copy, "Beta"));
        QVERIFY(moveOver(b.copy, b.dbPath));

        QTRY_COMPARE(tableRows(*b.window), (QStringList{"Alpha", "Beta"}));
        QTRY_COMPARE(b.bed.prompt().shown.size(), 1);
        QCOMPARE(b.bed.prompt().shown[0].kind, QStringLiteral("warning"));
        QCOMPARE(b.bed.prompt().shown[0].text,
                 "morvane.db changed under morvane: another file was put in its place at\n" + b.dbPath
                     + "\nmorvane has opened that file, and the table shows its devices.");
        QVERIFY(b.bed.logLines().contains(
            "The database file changed under morvane; opened the file now at " + b.dbPath));

        storeAdhoc(*b.window, "10.0.0.9");
        QCOMPARE(b.bed.prompt().shown.size(), 1);
        QCOMPARE(rowsOf(b.dbPath), (QStringList{"Ad hoc", "Alpha", "Beta"}));
        QCOMPARE(rowsOf(b.oldFile), QStringList{"Alpha"});
        QCOMPARE(tableRows(*b.window), (QStringList{"Ad hoc", "Alpha", "Beta"}));
        QTest::qWait(400); // the write's own changes of the folder bring no box
        QCOMPARE(b.bed.prompt().shown.size(), 1);
    }

    // A write that comes before the window has seen the change: nothing is
    // written to either file, its box names the cause, the table then shows
    // the new file without a second box, and the next write goes there.
    void writeRightAfterTheMove()
    {
        Bed b;
        setUp(b);
        QVERIFY(copyWithRow(b.dbPath, b.copy, "Beta"));
        QVERIFY(moveOver(b.copy, b.dbPath));
        storeAdhoc(*b.window, "10.0.0.9");

        QCOMPARE(b.bed.prompt().shown.size(), 1);
        QCOMPARE(b.bed.prompt().shown[0].text,
                 QStringLiteral("The ad hoc address could not be stored, so nothing was connected:\nmorvane.db changed "
                                "under morvane: another file was put in its place. morvane has opened that file now, "
                                "so nothing was written; the table shows its devices."));
        QCOMPARE(rowsOf(b.dbPath), (QStringList{"Alpha", "Beta"}));
        QCOMPARE(rowsOf(b.oldFile), QStringList{"Alpha"});
        QTRY_COMPARE(tableRows(*b.window), (QStringList{"Alpha", "Beta"}));
        QTest::qWait(400);
        QCOMPARE(b.bed.prompt().shown.size(), 1);

        storeAdhoc(*b.window, "10.0.0.9");
        QCOMPARE(b.bed.prompt().shown.size(), 1);
        QCOMPARE(rowsOf(b.dbPath), (QStringList{"Ad hoc", "Alpha", "Beta"}));
        QCOMPARE(rowsOf(b.oldFile), QStringList{"Alpha"});
    }

    // What is put at the path cannot be used: the box says so and why, the
    // table keeps the rows it had, and no write goes anywhere until a
    // usable file is there again, which is then followed.
    void unusableReplacement_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("readFirst"); // the table reloaded before the window saw the change
        QTest::newRow("not a database") << "notes" << "file is not a database" << false;
        QTest::newRow("not a database, read first") << "notes" << "file is not a database" << true;
        QTest::newRow("removed") << "removed" << "the file is no longer there" << false;
    }
    void unusableReplacement()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        QFETCH(bool, readFirst);
        Bed b;
        setUp(b);
        if (what == "notes") {
            QFile notes(b.copy);
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write(QByteArray("my notes, not a database\n").repeated(300));
            notes.close();
            QVERIFY(moveOver(b.copy, b.dbPath));
        } else {
            QVERIFY(QFile::remove(b.dbPath));
        }
        if (readFirst)
            b.window->on_actionReload_devices_triggered();
        const QByteArray atPath = [&] {
            QFile file(b.dbPath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        QTRY_COMPARE(b.bed.prompt().shown.size(), 1);
        QCOMPARE(b.bed.prompt().shown[0].kind, QStringLiteral("critical"));
        QCOMPARE(b.bed.prompt().shown[0].title, QStringLiteral("Cannot open database"));
        QCOMPARE(b.bed.prompt().shown[0].text,
                 "morvane.db changed under morvane, and the file now at\n" + b.dbPath + "\ncannot be used: " + reason
                     + "\nNothing is written to the database until it can be used again; the table keeps the "
                       "devices read before.");
        QCOMPARE(tableRows(*b.window), QStringList{"Alpha"});
        QVERIFY(b.bed.logLines().contains("The database file changed under morvane; the file now at " + b.dbPath
                                          + " cannot be used: " + reason));

        storeAdhoc(*b.window, "10.0.0.9");
        QCOMPARE(b.bed.prompt().shown.size(), 2);
        QCOMPARE(b.bed.prompt().shown[1].text,
                 "The ad hoc address could not be stored, so nothing was connected:\nmorvane.db changed under "
                 "morvane, and the file now at " + b.dbPath + " cannot be used (" + reason
                     + "), so nothing was written.");
        QCOMPARE(rowsOf(b.oldFile), QStringList{"Alpha"});
        QFile file(b.dbPath);
        QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), atPath);
        file.close();
        QTest::qWait(400); // the same file is not told again
        QCOMPARE(b.bed.prompt().shown.size(), 2);

        // A usable file put back is followed.
        QVERIFY(copyWithRow(b.oldFile, b.copy, "Gamma"));
        QVERIFY(moveOver(b.copy, b.dbPath));
        QTRY_COMPARE(tableRows(*b.window), (QStringList{"Alpha", "Gamma"}));
        QTRY_COMPARE(b.bed.prompt().shown.size(), 3);
        QCOMPARE(b.bed.prompt().shown[2].kind, QStringLiteral("warning"));
        storeAdhoc(*b.window, "10.0.0.9");
        QCOMPARE(rowsOf(b.dbPath), (QStringList{"Ad hoc", "Alpha", "Gamma"}));
        QCOMPARE(rowsOf(b.oldFile), QStringList{"Alpha"});
    }

    // The same file rewritten in place (a copy written over it) is not a
    // replacement, and neither are the window's own writes.
    void sameFileIsNoReplacement()
    {
        Bed b;
        setUp(b);
        QVERIFY(copyWithRow(b.dbPath, b.copy, "Beta"));
        QVERIFY(QProcess::execute("cp", {b.copy, b.dbPath}) == 0);
        storeAdhoc(*b.window, "10.0.0.9");
        QTest::qWait(400);
        QVERIFY2(b.bed.prompt().shown.isEmpty(), qPrintable(b.bed.prompt().texts().join('\n')));
        QCOMPARE(rowsOf(b.dbPath), (QStringList{"Ad hoc", "Alpha", "Beta"}));
    }
};

QTEST_MAIN(DatabaseFileTest)
#include "tst_databasefile.moc"
