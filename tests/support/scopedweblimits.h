#pragma once

#include "core/net/weblimits.h"

// Shorter web waits for the time one test object lives; the program's own
// values come back when it goes.
class ScopedWebLimits
{
public:
    explicit ScopedWebLimits(const WebLimits& limits)
        : m_saved(webLimits())
    {
        setWebLimits(limits);
    }
    ~ScopedWebLimits() { setWebLimits(m_saved); }
    ScopedWebLimits(const ScopedWebLimits&) = delete;
    ScopedWebLimits& operator=(const ScopedWebLimits&) = delete;

private:
    WebLimits m_saved;
};
