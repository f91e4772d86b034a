#pragma once

#include <QSemaphore>
#include <QThread>

#include <functional>

// Work done in order on a thread of its own, posted a piece at a time as
// its input comes: a text put into a document, or turned into the lines a
// save writes, while it is read. post() waits while a few posted pieces
// are still to be done, so that input that comes faster than the work is
// not held whole meanwhile.
class SerialWork
{
public:
    // waiting: how many posted pieces post() lets wait to be done.
    explicit SerialWork(int waiting = 4);
    // Ends once the work posted so far is done.
    ~SerialWork();
    SerialWork(const SerialWork&) = delete;
    SerialWork& operator=(const SerialWork&) = delete;

    // From any thread; the pieces of one thread are done in the order posted.
    void post(const std::function<void()>& work);
    // Returns once everything posted before is done, processing events
    // meanwhile (an EventWait, see core/runners.h).
    void wait();

private:
    QThread m_thread;
    QObject* m_worker; // lives in m_thread
    QSemaphore m_room;
};
