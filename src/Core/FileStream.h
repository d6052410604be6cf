// A stream over a stdio file, or over a window (a byte range) of a file that
// another stream owns, as archive members are. Keeps a set of state flags that
// callers test after reading.
#pragma once

#include "Core/Stream.h"

#include <cstdint>
#include <cstdio>
#include <string>

class CFileStream : public CStream
{
public:
    // Open modes (bit sets). Read wins over write, write over append.
    enum
    {
        kOpenAppend = 1,
        kOpenSeekEnd = 2,  // combined with another mode: start at the end
        kOpenRead = 8,
        kOpenWrite = 48,   // either of bits 16 and 32 truncates and writes
    };

    // State flags. Failed() is bit 2 or 8; the end alone is no failure.
    enum
    {
        kStateOpen = 1,
        kStateError = 2,
        kStateNoFile = 8,
        kStateEnd = 16,
    };

    static constexpr uint32_t kNoWindow = 0xFFFFFFFFu;

    CFileStream() = default;
    CFileStream(const std::string& path, int mode) { Open(path, mode); }
    ~CFileStream() override { Close(); }

    // Closes any current file first. True when a file was opened; a missing
    // file leaves the stream closed with state 0.
    bool Open(const std::string& path, int mode);
    // False when the file did not close cleanly (buffered data that could not
    // be written shows up here). Keeps the window fields.
    bool Close();
    bool IsOpen() const { return m_file != nullptr; }
    uint8_t State() const { return m_state; }

    // Opens the file itself (never an archive member) as an owned view of
    // `length` bytes from `offset`; archive members are opened this way so
    // that they outlive the archive.
    bool OpenWindow(const std::string& path, uint32_t offset, uint32_t length);

    // Turns this stream into a borrowed view of `length` bytes of the source's
    // file from `offset` within the source's own window.
    void MakeWindow(const CFileStream& source, uint32_t offset, uint32_t length);

    void Seek(int32_t offset, int origin) override;
    int32_t Tell() override;
    size_t Read(void* buffer, size_t count) override;
    bool Write(const void* buffer, size_t count) override;
    bool Failed() const override { return (m_state & (kStateError | kStateNoFile)) != 0; }

protected:
    bool ReadToken(std::string& out, char delimiter, bool& delimited) override;

private:
    bool HasWindow() const { return m_windowLength != kNoWindow; }
    // Bytes left before the window's end (only meaningful with a window).
    long WindowRemaining() const;
    void UpdateEndFlags();

    uint8_t m_state = 0;
    bool m_borrowed = false;
    bool m_tokenOverflow = false;
    FILE* m_file = nullptr;
    std::string m_token;  // reused by every ReadUntil, so a document costs one buffer
    uint32_t m_windowStart = 0;
    uint32_t m_windowLength = kNoWindow;
};
