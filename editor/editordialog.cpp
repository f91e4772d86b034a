#include "editor/editordialog.h"

#include "ui_editordialog.h"

#include "core/prompt.h"
#include "editor/searchdialog.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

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
    ui->editorBrowser->setPlainText(text);
    m_givenText = this->text();
}

QString editorDialog::text() const
{
    // toPlainText() would turn non-breaking spaces into blanks and change
    // the file; the raw text keeps every character and marks line ends as
    // paragraph separators.
    QString text = ui->editorBrowser->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void editorDialog::reject()
{
    if (text() == m_givenText) {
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
    Prompt::instance().setClipboardText(text());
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
    ui->editorBrowser->setPlainText(replaced);
}
