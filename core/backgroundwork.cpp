#include "core/backgroundwork.h"

#include "core/runners.h"

#include <QEventLoop>
#include <QThread>

BackgroundWork::BackgroundWork(const std::function<void()>& work)
    : m_thread(QThread::create(work))
{
    // The thread object lives on the calling thread, so the news comes
    // there, in order with the events that wait() processes.
    QObject::connect(
        m_thread.get(), &QThread::finished, m_thread.get(),
        [this] {
            m_finished = true;
            if (m_waiting)
                m_waiting->quit();
        },
        Qt::QueuedConnection);
    m_thread->start();
}

BackgroundWork::~BackgroundWork()
{
    m_thread->wait();
}

void BackgroundWork::wait()
{
    if (!m_finished) {
        QEventLoop loop;
        m_waiting = &loop;
        {
            const EventWait waiting;
            loop.exec();
        }
        m_waiting = nullptr;
    }
    // The loop also ends when the application quits; the work still ends
    // before the caller goes on with what it made.
    m_thread->wait();
}

void runInBackground(const std::function<void()>& work)
{
    BackgroundWork(work).wait();
}
