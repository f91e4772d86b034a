#include "editor/editordialog.h"

#include "ui_editordialog.h"

#include "core/backgroundwork.h"
#include "core/files/editedlines.h"
#include "core/prompt.h"
#include "dialogs/textdocumentbuilder.h"
#include "editor/linesreading.h"
#include "editor/searchdialog.h"
#include "editor/textreading.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Beyond this many characters the lines share paragraphs: up to here a
// paragraph a line costs the window a few tens of milliseconds.
constexpr int joinLinesFrom = 1024 * 1024;

// The text as the text area gives it back: each line end that it takes
// (CR LF, CR, a paragraph separator and the frame marks) reads as LF.
QString asShown(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QChar lineEnd : {QChar(QLatin1Char('\r')), QChar(QChar::ParagraphSeparator), QChar(0xfdd0), QChar(0xfdd1)})
        text.replace(lineEnd, QLatin1Char('\n'));
    return text;
}

void addText(QCryptographicHash* hash, QStringView text)
{
    hash->addData(reinterpret_cast<const char*>(text.data()), int(text.size()) * int(sizeof(QChar)));
}

// The fingerprint of a text, to tell whether it changed without keeping it.
constexpr QCryptographicHash::Algorithm fingerprint = QCryptographicHash::Sha1;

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
    QCryptographicHash given(fingerprint);
    addText(&given, asShown(text));
    m_givenFingerprint = given.result();
}

bool editorDialog::setText(const std::function<bool(const TextPiece&)>& fill, bool linesJoined)
{
    QCryptographicHash given(fingerprint);
    const bool whole = fillText(linesJoined, [&fill, &given](TextDocumentBuilder& builder) {
        return fill([&given, &builder](const QString& piece) {
            addText(&given, piece);
            builder.append(piece);
        });
    });
    if (whole)
        m_givenFingerprint = given.result();
    return whole;
}

bool editorDialog::joinsLines(qint64 characters, bool hasLineSeparators)
{
    return characters > joinLinesFrom && !hasLineSeparators;
}

void editorDialog::showText(const QString& text)
{
    fillText(joinsLines(text.size(), text.contains(QChar::LineSeparator)), [&text](TextDocumentBuilder& builder) {
        builder.append(text);
        return true;
    });
}

bool editorDialog::fillText(bool linesJoined, const std::function<bool(TextDocumentBuilder&)>& fill)
{
    TextDocumentBuilder::Paragraphs paragraphs;
    paragraphs.longest = 0;
    if (!linesJoined)
        paragraphs.lines = 1;
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        button->setEnabled(false);
    ui->editorBrowser->setReadOnly(true);
    m_showing = true;
    bool whole = false;
    {
        TextDocumentBuilder builder(paragraphs);
        whole = fill(builder);
        if (whole)
            builder.showIn(ui->editorBrowser);
    }
    m_showing = false;
    if (whole) {
        m_linesJoined = linesJoined;
        QTextDocument* document = ui->editorBrowser->document();
        document->setUndoRedoEnabled(true);
        document->setModified(false);
    }
    ui->editorBrowser->setReadOnly(false);
    for (QPushButton* button : buttons)
        button->setEnabled(true);
    return whole;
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

void editorDialog::readText(const std::function<void()>& begin,
                            const std::function<void(const QString&, bool)>& take)
{
    TextReading reading(ui->editorBrowser, m_linesJoined, begin, take);
    reading.wait();
}

QStringList editorDialog::textPieces()
{
    QStringList pieces;
    readText([&pieces] { pieces.clear(); },
             [&pieces](const QString& text, bool endsLine) { pieces << (endsLine ? text + QLatin1Char('\n') : text); });
    return pieces;
}

void editorDialog::beginReadingLines(const EditableText* original)
{
    // A reading before this one may still be telling that it is done.
    if (m_linesReading)
        m_linesReading.release()->deleteLater();
    m_linesReading = std::make_unique<LinesReading>(ui->editorBrowser, m_linesJoined, original);
    connect(m_linesReading.get(), &LinesReading::done, this, &editorDialog::linesRead);
    m_linesReading->start();
}

EditedLines editorDialog::editedLines()
{
    if (!m_linesReading)
        beginReadingLines();
    EditedLines lines = m_linesReading->takeLines();
    m_linesReading.release()->deleteLater();
    return lines;
}

QByteArray editorDialog::fingerprintOfText()
{
    QCryptographicHash hash(fingerprint);
    readText([&hash] { hash.reset(); },
             [&hash](const QString& text, bool endsLine) {
                 addText(&hash, text);
                 if (endsLine)
                     addText(&hash, u"\n");
             });
    return hash.result();
}

void editorDialog::reject()
{
    if (m_showing)
        return;
    // Comparing megabytes takes a moment: only once the text was touched.
    if (!ui->editorBrowser->document()->isModified() || fingerprintOfText() == m_givenFingerprint) {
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
