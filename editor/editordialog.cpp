#include "editor/editordialog.h"

#include "ui_editordialog.h"

#include "core/backgroundwork.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "dialogs/textdocumentbuilder.h"
#include "editor/searchdialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Beyond this many characters the lines share paragraphs: up to here a
// paragraph a line costs the window a few tens of milliseconds.
constexpr int joinLinesFrom = 1024 * 1024;
// How long the reading of the text goes on between two looks at events.
constexpr int readingSliceMs = 20;

// The text as the text area gives it back: each line end that it takes
// (CR LF, CR, a paragraph separator and the frame marks) reads as LF.
QString asShown(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QChar lineEnd : {QChar(QLatin1Char('\r')), QChar(QChar::ParagraphSeparator), QChar(0xfdd0), QChar(0xfdd1)})
        text.replace(lineEnd, QLatin1Char('\n'));
    return text;
}

} // namespace

editorDialog::editorDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::editorDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->editorBrowser->installEventFilter(this);
}

bool editorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Shift+Enter would put a Unicode line separator into the file, which
    // no text file reader takes for a line end: it breaks the line as Enter does.
    if (watched == ui->editorBrowser && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & Qt::ShiftModifier) && !ui->editorBrowser->isReadOnly()) {
            QTextCursor cursor = ui->editorBrowser->textCursor();
            cursor.insertBlock();
            ui->editorBrowser->setTextCursor(cursor);
            ui->editorBrowser->ensureCursorVisible();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

editorDialog::~editorDialog()
{
    delete ui;
}

void editorDialog::setLabel(const QString& name)
{
    ui->editorfilename->setText(name);
}

void editorDialog::setText(const QString& text)
{
    showText(text);
    m_givenText = text;
}

void editorDialog::showText(const QString& text)
{
    m_linesJoined = text.size() > joinLinesFrom && !text.contains(QChar::LineSeparator);
    TextDocumentBuilder::Paragraphs paragraphs;
    paragraphs.longest = 0;
    if (!m_linesJoined)
        paragraphs.lines = 1;
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        button->setEnabled(false);
    ui->editorBrowser->setReadOnly(true);
    m_showing = true;
    {
        TextDocumentBuilder builder(paragraphs);
        builder.append(text);
        builder.showIn(ui->editorBrowser);
    }
    m_showing = false;
    QTextDocument* document = ui->editorBrowser->document();
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    ui->editorBrowser->setReadOnly(false);
    for (QPushButton* button : buttons)
        button->setEnabled(true);
}

QString editorDialog::text() const
{
    // toPlainText() would turn non-breaking spaces into blanks and change
    // the file; the raw text keeps every character and marks line ends as
    // paragraph separators, or as line separators inside a paragraph.
    QString text = ui->editorBrowser->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (m_linesJoined)
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

QStringList editorDialog::textPieces()
{
    for (;;) {
        const QPointer<QTextDocument> document = ui->editorBrowser->document();
        bool changed = false;
        const QMetaObject::Connection watch =
            connect(document, &QTextDocument::contentsChange, this, [&changed] { changed = true; });
        QStringList pieces;
        QElapsedTimer slice;
        slice.start();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            QString piece = block.text();
            if (m_linesJoined)
                piece.replace(QChar::LineSeparator, QLatin1Char('\n'));
            if (block.next().isValid())
                piece += QLatin1Char('\n');
            pieces << piece;
            if (slice.elapsed() < readingSliceMs)
                continue;
            {
                const EventWait waiting;
                QCoreApplication::processEvents();
            }
            if (changed || document != ui->editorBrowser->document())
                break;
            slice.restart();
        }
        disconnect(watch);
        if (!changed && document == ui->editorBrowser->document())
            return pieces;
    }
}

void editorDialog::reject()
{
    if (m_showing)
        return;
    // Comparing megabytes takes a moment: only once the text was touched.
    if (!ui->editorBrowser->document()->isModified() || text() == asShown(m_givenText)) {
        QDialog::reject();
        return;
    }
    switch (Prompt::destructiveQuestion(this, QStringLiteral("Save"),
                                        QStringLiteral("Save the changes to ") + ui->editorfilename->text()
                                            + QLatin1Char('?'),
                                        Prompt::Save | Prompt::Discard | Prompt::Cancel)) {
    case Prompt::Save:
        accept();
        break;
    case Prompt::Discard:
        QDialog::reject();
        break;
    default: // Cancel: the editor stays open, with the text
        break;
    }
}

void editorDialog::on_copyButton_clicked()
{
    const QStringList pieces = textPieces();
    QString text;
    runInBackground([&pieces, &text] { text = pieces.join(QString()); });
    Prompt::instance().setClipboardText(text);
}

void editorDialog::on_searchButton_clicked()
{
    searchDialog search;
    search.setModal(true);
    if (Prompt::instance().execDialog(&search) != QDialog::Accepted)
        return;
    // An empty pattern matches between every two characters: replacing it
    // would put the replacement all through the file.
    if (search.findText().isEmpty()) {
        Prompt::warning(this, QStringLiteral("Find/Replace"), QStringLiteral("Nothing to find. Nothing was replaced."));
        return;
    }
    QString replaced = text();
    replaced.replace(search.findText(), search.replaceText(), Qt::CaseSensitive);
    // A change like typing: the text given to the editor stays what a close compares with.
    showText(replaced);
    ui->editorBrowser->document()->setModified(true);
}
