#pragma once

#include <QString>
#include <QStringList>

// A command line is one string: its first token stands for the adb executable
// (the quoted adb path or the word "null"), the rest are adb's arguments.
// It is split by the rules of QProcess::splitCommand: white space separates
// tokens outside double quotes, a double quote toggles quoting and is dropped,
// three double quotes in a row give one literal double quote, and a token that
// ends up empty is dropped.
QStringList splitCommandLine(const QString& commandLine);

// The piece of a command line that reaches the device shell as exactly one
// word whose value is text. adb joins its shell arguments with blanks and the
// device shell parses the result, so the word is apostrophe-quoted for the
// device and double-quoted for the split on this side.
QString deviceShellArg(const QString& text);

// Makes text exactly one token of the command-line split, for the tokens that
// adb itself reads (pull and push paths, the serial after -s). The split cannot
// carry an empty token, so an empty text is refused: the result is empty and
// callers must check for it (isEmpty) and not run the command.
QString oneToken(const QString& text);

// All white space removed.
QString stripSpaces(const QString& text);
