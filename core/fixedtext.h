#pragma once

#include <QString>

#include <cstddef>

// Text of a command line that is written into the program: only a string
// literal (or another constant array of char) makes one. Whatever is decided
// at run time (a path, a name, a number, a value read from a device) cannot
// become fixed text; it enters a line through AdbLine::word() or token().
class FixedText
{
public:
    template <std::size_t N>
    constexpr FixedText(const char (&literal)[N]) noexcept
        : m_text(literal)
        , m_size(int(N) - 1)
    {
    }
    // A char array that can still change is not fixed text.
    template <std::size_t N>
    FixedText(char (&)[N]) = delete;

    bool isEmpty() const { return m_size <= 0; }
    // Fixed text may go wherever text goes; the way back is closed.
    operator QString() const { return QString::fromUtf8(m_text, m_size); }

private:
    const char* m_text;
    int m_size;
};
