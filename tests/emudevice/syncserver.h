#pragma once

#include <cstdint>
#include <string>

// The device side of sync v1 (STAT, LIST, RECV, SEND, QUIT) on two plain file
// descriptors, run by the chrooted child (see RootJail). Every request is
// also reported on the event descriptor as "ID PATH\0" so the device program
// can keep it in its record.
class SyncServer
{
public:
    // With stopAfterPush 0 or more, a push that has written that many bytes
    // reports "STOP PATH" and waits there to be killed: the device program
    // stops, and the file stays cut short (a device that lost power).
    // stopAfterPull does the same once a pull has sent that many bytes.
    SyncServer(int in, int out, int events, long long stopAfterPush = -1, long long stopAfterPull = -1);

    // Serves requests until QUIT, end of input or a broken request.
    int run();

private:
    bool readExact(void* data, size_t size);
    // Answers collect in a buffer that goes out whole at the end of each
    // request (or when it grows large), so that the device program relays
    // one packet per answer instead of one per header.
    bool writeExact(const void* data, size_t size);
    bool flush();
    bool readRequest(uint32_t& id, uint32_t& length);
    bool readPath(uint32_t length, std::string& path);
    bool sendHeader(const char* id, uint32_t value);
    bool sendFail(const std::string& message);
    void report(const char* id, const std::string& path);

    bool doStat(const std::string& path);
    bool doList(const std::string& path);
    bool doRecv(const std::string& path);
    bool doSend(const std::string& pathAndMode);

    int m_in;
    int m_out;
    int m_events;
    long long m_stopAfter;
    long long m_stopAfterPull;
    long long m_written = 0;
    long long m_sent = 0;
    std::string m_output;
};
