/*
 * Every Prompt call appends a Shown entry before it looks for an answer, so unscripted calls land
 * in the record too. Each answer queue is first in, first out, and some are shared: getText and
 * getItem both take from the text queue, and the three file choosers from the file queue. The
 * constructor installs this object and the destructor installs null in its place. clear() empties
 * only the record and dropQueued() only the answers, so either can be reset alone.
 */
#include "recordingprompt.h"

#include <QDialog>

namespace {
// NoIcon falls out of the switch to "message", as would any value without a case.
QString kindOf(Prompt::Icon icon)
{
    switch (icon) {
    case Prompt::Icon::Critical:
        return QStringLiteral("critical");
    case Prompt::Icon::Warning:
        return QStringLiteral("warning");
    case Prompt::Icon::Information:
        return QStringLiteral("information");
    case Prompt::Icon::Question:
        return QStringLiteral("question");
    case Prompt::Icon::NoIcon:
        break;
    }
    return QStringLiteral("message");
}
} // namespace

RecordingPrompt::RecordingPrompt()
{
    Prompt::install(this);
}

RecordingPrompt::~RecordingPrompt()
{
    Prompt::install(nullptr);
}

void RecordingPrompt::queueButton(int button)
{
    buttons_.enqueue(button);
}

void RecordingPrompt::queueText(const QString& text, bool ok)
{
    texts_.enqueue({text, ok});
}

// One path is queued as a one-entry list, sharing the queue with queueFiles; the single-file
// choosers take the first path of whatever list comes next.
void RecordingPrompt::queueFile(const QString& path)
{
    files_.enqueue({path});
}

void RecordingPrompt::queueFiles(const QStringList& paths)
{
    files_.enqueue(paths);
}

void RecordingPrompt::queueDirectory(const QString& path)
{
    directories_.enqueue(path);
}

void RecordingPrompt::queueDialog(std::function<int(QDialog*)> handler)
{
    dialogs_.enqueue(std::move(handler));
}

QList<RecordingPrompt::Shown> RecordingPrompt::ofKind(const QString& kind) const
{
    QList<Shown> result;
    for (const Shown& entry : shown) {
        if (entry.kind == kind)
            result.append(entry);
    }
    return result;
}

QStringList RecordingPrompt::texts() const
{
    QStringList result;
    for (const Shown& entry : shown)
        result.append(entry.text);
    return result;
}

QStringList RecordingPrompt::titles(const QString& kind) const
{
    QStringList result;
    for (const Shown& entry : ofKind(kind))
        result.append(entry.title);
    return result;
}

void RecordingPrompt::clear()
{
    shown.clear();
    openedUrls.clear();
    detached.clear();
    clipboard.clear();
}

void RecordingPrompt::dropQueued()
{
    buttons_.clear();
    texts_.clear();
    files_.clear();
    directories_.clear();
    dialogs_.clear();
}

int RecordingPrompt::showMessage(QWidget*, const Message& message)
{
    shown.append({kindOf(message.icon), message.title, message.text, message.buttons, message.actions,
                  message.defaultButton});
    if (!buttons_.isEmpty()) {
        const int button = buttons_.dequeue();
        // A queued enterKey resolves against this box: a default of Cancel gives Cancel; with no
        // default, Yes|No gives Yes; with no default and neither Yes nor Ok, NoButton.
        if (button != enterKey)
            return button;
        if (message.defaultButton != NoButton)
            return message.defaultButton;
        if (message.buttons & Yes)
            return Yes;
        return message.buttons & Ok ? Ok : NoButton;
    }
    // Unscripted, the most negative button on offer wins: Yes|No gives No, Ok|Cancel gives Cancel,
    // and Yes alone gives NoButton.
    if (message.buttons & Cancel)
        return Cancel;
    if (message.buttons & No)
        return No;
    if (message.buttons & Ok)
        return Ok;
    return NoButton;
}

QString RecordingPrompt::getText(QWidget*, const QString& title, const QString& label, const QString& text,
                                 bool* ok)
{
    // The label is recorded as the text and the starting text as the only item.
    shown.append({QStringLiteral("getText"), title, label, 0, {text}});
    // Shared with getItem: one queued text answers whichever of the two asks next. Unscripted, an
    // empty text with ok false.
    const auto answer = texts_.isEmpty() ? qMakePair(QString(), false) : texts_.dequeue();
    if (ok)
        *ok = answer.second;
    return answer.first;
}

QString RecordingPrompt::getItem(QWidget*, const QString& title, const QString& label, const QStringList& items,
                                 int, bool, bool* ok)
{
    // The current index and editability are not recorded.
    shown.append({QStringLiteral("getItem"), title, label, 0, items});
    const auto answer = texts_.isEmpty() ? qMakePair(QString(), false) : texts_.dequeue();
    if (ok)
        *ok = answer.second;
    return answer.first;
}

QString RecordingPrompt::getOpenFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter)
{
    // The directory is recorded as the text and the filter as the only item.
    shown.append({QStringLiteral("getOpenFileName"), caption, dir, 0, {filter}});
    // A queued empty list gives an empty name, as value(0) of an empty list does.
    return files_.isEmpty() ? QString() : files_.dequeue().value(0);
}

QStringList RecordingPrompt::getOpenFileNames(QWidget*, const QString& caption, const QString& dir,
                                              const QString& filter)
{
    shown.append({QStringLiteral("getOpenFileNames"), caption, dir, 0, {filter}});
    return files_.isEmpty() ? QStringList() : files_.dequeue();
}

QString RecordingPrompt::getSaveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter)
{
    shown.append({QStringLiteral("getSaveFileName"), caption, dir, 0, {filter}});
    return files_.isEmpty() ? QString() : files_.dequeue().value(0);
}

QString RecordingPrompt::getExistingDirectory(QWidget*, const QString& caption, const QString& dir)
{
    shown.append({QStringLiteral("getExistingDirectory"), caption, dir, 0, {}});
    return directories_.isEmpty() ? QString() : directories_.dequeue();
}

int RecordingPrompt::execDialog(QDialog* dialog)
{
    // The class name is recorded in the text field.
    shown.append({QStringLiteral("dialog"), dialog->windowTitle(), dialog->metaObject()->className(), 0, {}});
    if (dialogs_.isEmpty())
        return QDialog::Rejected;
    return dialogs_.dequeue()(dialog);
}

bool RecordingPrompt::openUrl(const QUrl& url)
{
    // Only records the URL; nothing is opened, and the answer is always true.
    openedUrls.append(url);
    return true;
}

bool RecordingPrompt::startDetached(const QString& program, const QStringList& arguments)
{
    detached.append(QStringList{program} + arguments);
    return detachedStartSucceeds;
}

void RecordingPrompt::setClipboardText(const QString& text)
{
    clipboard = text;
}
