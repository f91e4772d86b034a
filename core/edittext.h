#pragma once

#include <QByteArray>
#include <QString>

// A device text file as the text editor shows it and writes it back. The
// editor works with LF line ends; a file written with CR LF gets them back
// when it is saved, so an edit changes only what the user changed.
struct EditableText {
    QString text;
    bool crlf = false;
};

// Why bytes cannot be edited as text without damage: they hold a NUL byte,
// start with a UTF-16 byte order mark, or are not valid UTF-8. Empty when
// they can be edited.
QString notTextReason(const QByteArray& bytes);

// The text of bytes that notTextReason accepts.
EditableText editableText(const QByteArray& bytes);

// The bytes to save: text as UTF-8, its LF line ends as CR LF when crlf.
QByteArray savedBytes(const QString& text, bool crlf);
