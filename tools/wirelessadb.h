#pragma once

class ActionContext;

// Switches a USB device's adb daemon to TCP port 5555 and, a moment later,
// tries a network connection to it.
class WirelessAdb
{
public:
    explicit WirelessAdb(ActionContext& context);

    // The daemon needs a moment to listen after "tcpip".
    static constexpr int connectDelay = 2000;
    void setConnectDelay(int ms) { m_connectDelayMs = ms; }

    void enable();

private:
    ActionContext& m_context;
    int m_connectDelayMs = connectDelay;
};
