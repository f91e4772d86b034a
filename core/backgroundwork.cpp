#include "core/backgroundwork.h"

#include "core/runners.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

void runInBackground(const std::function<void()>& work)
{
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create(work));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    {
        const EventWait waiting;
        loop.exec();
    }
    // The loop also ends when the application quits; the work still ends
    // before the caller goes on with what it made.
    thread->wait();
}
