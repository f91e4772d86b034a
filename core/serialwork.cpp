#include "core/serialwork.h"

#include "core/runners.h"

#include <QEventLoop>

SerialWork::SerialWork(int waiting)
    : m_worker(new QObject)
    , m_room(waiting)
{
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

SerialWork::~SerialWork()
{
    // Queued work goes first: the thread's event loop ends after it.
    QMetaObject::invokeMethod(m_worker, [this] { m_thread.quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    delete m_worker;
}

void SerialWork::post(const std::function<void()>& work)
{
    m_room.acquire();
    QMetaObject::invokeMethod(
        m_worker,
        [this, work] {
            work();
            m_room.release();
        },
        Qt::QueuedConnection);
}

void SerialWork::wait()
{
    QEventLoop loop;
    bool done = false;
    post([&loop, &done] {
        // Told on the waiting thread, in order with its events.
        QMetaObject::invokeMethod(
            &loop,
            [&loop, &done] {
                done = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    {
        const EventWait waiting;
        loop.exec();
    }
    // The loop also ends when the application quits; then wait without it.
    if (!done)
        QMetaObject::invokeMethod(m_worker, [] {}, Qt::BlockingQueuedConnection);
}
