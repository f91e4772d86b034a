#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Reads a file from its start while another program (adb pull) writes it,
// on a thread of its own: each part goes to take as soon as it is on the
// disk, so that the work on it is done by the time the writer ends. The
// file need not be there yet when following begins; a file at the path
// before the writer begins must be removed first.
class FollowedFile
{
public:
    // take gets the next bytes read, in order, on the following thread;
    // it returns false when it wants no more of them.
    FollowedFile(const QString& path, const std::function<bool(const char* bytes, qint64 size)>& take);
    // Stops following, if finish did not end it.
    ~FollowedFile();
    FollowedFile(const FollowedFile&) = delete;
    FollowedFile& operator=(const FollowedFile&) = delete;

    // Once the writer has ended: reads the rest and ends. True when take
    // got every byte of the file that is now at the path (it may have
    // declined some), false when take got no whole file, or the one it got
    // is not the one there now.
    bool finish();

private:
    enum class State { Following, Finishing, Stopping };
    void follow();
    bool wait(); // false once it is to end

    const QString m_path;
    const std::function<bool(const char*, qint64)> m_take;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::Following;
    bool m_whole = false; // set by the thread before it ends
    std::thread m_thread;
};
