// A stream over text held in memory. It serves the text's bytes exactly as a
// file with the same contents would, so markup handed over as text parses
// the same way as a document file; writes land in the text at the position.
#pragma once

#include "Core/Stream.h"

#include <string>

class CMemoryStream : public CStream
{
public:
    CMemoryStream() = default;
    explicit CMemoryStream(std::string text) : m_text(std::move(text)) {}

    // Reads the caller's text in place instead of a copy of it: copying a
    // large document for every parse costs more than the parse. The text must
    // outlive the stream, and writes are refused.
    static CMemoryStream Borrowing(const std::string& text) { return CMemoryStream(&text); }

    const std::string& Text() const { return *m_source; }

    void Seek(int32_t offset, int origin) override;
    int32_t Tell() override { return static_cast<int32_t>(m_pos); }
    size_t Read(void* buffer, size_t count) override;
    bool Write(const void* buffer, size_t count) override;
    bool Failed() const override { return m_failed; }

protected:
    bool ReadToken(std::string& out, char delimiter, bool& delimited) override;

private:
    explicit CMemoryStream(const std::string* borrowed) : m_source(borrowed) {}

    std::string m_text;
    const std::string* m_source = &m_text;  // m_text, or a borrowed text
    size_t m_pos = 0;  // may lie beyond the end after a seek, as in a file
    bool m_failed = false;
    bool m_tokenOverflow = false;
};
