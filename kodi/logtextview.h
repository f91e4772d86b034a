#pragma once

#include <QString>

class QTextBrowser;

// Shows a log of many megabytes as plain text in browser without freezing
// the window: the document is built on a worker thread while events go on,
// with its lines in paragraphs of several lines each (a document of 200,000
// paragraphs takes seconds to build, one of a few thousand a fraction of
// that; line separators look and copy the same as line ends). The browser
// then lays it out piece by piece as it does any long text. The document
// shown before is deleted when it was one of these.
void showLogText(QTextBrowser* browser, const QString& text);
