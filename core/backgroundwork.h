#pragma once

#include <functional>
#include <memory>

class QEventLoop;
class QThread;

// Work on megabytes of text (reading, decoding, splitting, writing a file)
// on a thread of its own, so that it never holds the window up. work must
// not touch widgets or objects of the calling thread that events may
// change meanwhile.
class BackgroundWork
{
public:
    // Starts work at once.
    explicit BackgroundWork(const std::function<void()>& work);
    // Waits for it, if wait did not.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Returns once the work is done, processing events meanwhile (an
    // EventWait, see core/runners.h).
    void wait();

private:
    std::unique_ptr<QThread> m_thread;
    bool m_finished = false; // told on the calling thread
    QEventLoop* m_waiting = nullptr;
};

// Runs work in the background and returns once it is done, events going on
// meanwhile.
void runInBackground(const std::function<void()>& work);
