// The byte stream every file and document reader goes through: seek, tell,
// block reads, a token reader that returns the text up to a delimiter, and
// writes. Concrete streams: CFileStream (stdio files) and CMemoryStream (text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CStream
{
public:
    // Origins of Seek.
    enum
    {
        kSeekStart = 0,
        kSeekCurrent = 1,
        kSeekEnd = 2,
    };

    // The longest token ReadUntil hands out. A longer one fails the call and
    // every later call on the same stream, so a file without delimiters can
    // never make a reader buffer it whole.
    static constexpr size_t kMaxToken = 65279;

    CStream() = default;
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;
    virtual ~CStream() = default;

    virtual void Seek(int32_t offset, int origin) = 0;
    virtual int32_t Tell() = 0;

    // Reads up to `count` bytes; returns how many arrived. Fewer than asked
    // means the end of the input or an error (see Failed).
    virtual size_t Read(void* buffer, size_t count) = 0;

    // Returns false, leaving `out` alone, when the input is exhausted, on an
    // error, or when the token is longer than kMaxToken. Otherwise `out` is the
    // text before the next `delimiter` (whitespace kept) and the delimiter is
    // consumed. A last token cut off by the end of the input is returned too;
    // `delimited`, when given, tells which of the two happened.
    bool ReadUntil(std::string& out, char delimiter, bool* delimited = nullptr)
    {
        bool hit = false;
        const bool ok = ReadToken(out, delimiter, hit);
        if (delimited)
            *delimited = ok && hit;
        return ok;
    }

    // True when every byte was accepted.
    virtual bool Write(const void* buffer, size_t count) = 0;

    // True once an error happened (I/O error, a read with nothing open, an
    // over-long token, a bad seek). Reaching the end is not a failure.
    virtual bool Failed() const = 0;

protected:
    virtual bool ReadToken(std::string& out, char delimiter, bool& delimited) = 0;
};
