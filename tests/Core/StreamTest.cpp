// File and memory streams: the token reader's results and limits, short reads,
// windows, and honest write results.
#include "Core/FileStream.h"
#include "Core/MemoryStream.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
class StreamTest : public ::testing::TestWithParam<bool>
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without a directory to
    // write in.
    void SetUp() override { ASSERT_FALSE(m_dir.Path().empty()); }

    std::string WriteFile(const std::string& name, const std::string& bytes) { return m_dir.Write(name, bytes); }

    // The same bytes as a file stream (parameter true) or a memory stream.
    std::unique_ptr<CStream> Make(const std::string& bytes)
    {
        if (!GetParam())
            return std::make_unique<CMemoryStream>(bytes);
        // The counter gives each stream its own file name, "in0", "in1" and so on, so a test that
        // calls Make again does not overwrite the file of a stream still open.
        auto file = std::make_unique<CFileStream>(WriteFile("in" + std::to_string(m_count++), bytes),
                                                  CFileStream::kOpenRead);
        EXPECT_TRUE(file->IsOpen());
        return file;
    }

    // The flag tells a token ended by the delimiter from one ended by the end of the stream: "b>"
    // gives {"b", true}, "b" gives {"b", false}.
    struct Token
    {
        std::string text;
        bool delimited;
        bool operator==(const Token& o) const { return text == o.text && delimited == o.delimited; }
    };

    // ReadUntil returns false both at the end of the data and on a failure, so a caller that cares
    // about the difference has to check Failed() afterwards.
    std::vector<Token> AllTokens(CStream& stream)
    {
        std::vector<Token> tokens;
        std::string out;
        bool delimited = false;
        while (stream.ReadUntil(out, '>', &delimited))
            tokens.push_back({out, delimited});
        return tokens;
    }

    CTempDir m_dir{"streamtest"};
    int m_count = 0;
};

TEST_P(StreamTest, ReadUntilSplitsAtTheDelimiterAndKeepsWhitespace)
{
    struct Case
    {
        std::string input;
        std::vector<Token> tokens;
    };
    // A delimiter ends a token and does not start another, so "a>b>" gives two tokens and no empty
    // third. Two delimiters in a row, or one at the start, do give an empty token. Empty input
    // gives none at all.
    const Case cases[] = {
        {"a>b>", {{"a", true}, {"b", true}}},
        {">x", {{"", true}, {"x", false}}},
        {"", {}},
        {" \t\r\n a \n>\n", {{" \t\r\n a \n", true}, {"\n", false}}},
        {"<a>>", {{"<a", true}, {"", true}}},
    };
    for (const Case& c : cases)
    {
        auto stream = Make(c.input);
        EXPECT_EQ(AllTokens(*stream), c.tokens) << c.input;
        EXPECT_FALSE(stream->Failed()) << c.input;
    }
}

TEST_P(StreamTest, LongTokensUpToTheLimitAreWholeAndLongerOnesFailForGood)
{
    const std::string t300(300, 'x');
    auto stream = Make(t300 + ">" + t300 + ">y");
    EXPECT_EQ(AllTokens(*stream), (std::vector<Token>{{t300, true}, {t300, true}, {"y", false}}));

    // The delimiter does not count towards the limit: exactly kMaxToken characters followed by '>'
    // still come back whole, and the reader goes on to "y".
    const std::string atLimit(CStream::kMaxToken, 'z');
    stream = Make(atLimit + ">y>");
    EXPECT_EQ(AllTokens(*stream), (std::vector<Token>{{atLimit, true}, {"y", true}}));

    // One character more fails, and so does every later call, even for tokens
    // that would fit.
    stream = Make("a>" + atLimit + "z>b>c>");
    std::string out = "unchanged";
    ASSERT_TRUE(stream->ReadUntil(out, '>'));
    EXPECT_EQ(out, "a");
    // The text is set again so that the check below can tell an untouched output from one that
    // holds part of the overlong token.
    out = "unchanged";
    EXPECT_FALSE(stream->ReadUntil(out, '>'));
    EXPECT_FALSE(stream->ReadUntil(out, '>'));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(stream->Failed());

    // Without a delimiter an overlong run fails as well; it is not handed back as an undelimited
    // last token.
    stream = Make(std::string(70000, 'q'));
    EXPECT_FALSE(stream->ReadUntil(out, '>'));
    EXPECT_TRUE(stream->Failed());
}

TEST_P(StreamTest, ReadReportsShortReadsAndSeekTellMoveLikeAFile)
{
    auto stream = Make("0123456789");
    char buffer[16] = {};
    EXPECT_EQ(stream->Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(stream->Tell(), 4);
    // The offset is added to the end, so it must be negative to land inside the data: 10 - 2 = 8.
    stream->Seek(-2, CStream::kSeekEnd);
    EXPECT_EQ(stream->Tell(), 8);
    EXPECT_EQ(stream->Read(buffer, 16), 2u); // short: only two bytes remain
    EXPECT_EQ(std::string(buffer, 2), "89");
    // Reading at the end returns 0 bytes but is not a failure, as the next check confirms.
    EXPECT_EQ(stream->Read(buffer, 16), 0u);
    EXPECT_FALSE(stream->Failed());
    // 3 from the start plus 2 from there is 5, so the token is "567". The '8' at position 8 is
    // consumed but not returned, which leaves the position at 9.
    stream->Seek(3, CStream::kSeekStart);
    stream->Seek(2, CStream::kSeekCurrent);
    std::string out;
    ASSERT_TRUE(stream->ReadUntil(out, '8'));
    EXPECT_EQ(out, "567");
    EXPECT_EQ(stream->Tell(), 9);
    stream->Seek(0, 7); // no such origin
    EXPECT_TRUE(stream->Failed());
}

INSTANTIATE_TEST_SUITE_P(FileAndMemory, StreamTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

using FileStreamTest = StreamTest;

// TEST_F supplies no parameter, so tests under this alias must build their streams themselves:
// Make calls GetParam, which is valid only in a TEST_P.
TEST_F(FileStreamTest, OpenModesStateAndClosedStreams)
{
    const std::string path = WriteFile("ten", "0123456789");
    CFileStream stream(path, CFileStream::kOpenRead | CFileStream::kOpenSeekEnd);
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.State() & CFileStream::kStateOpen, CFileStream::kStateOpen);
    EXPECT_EQ(stream.Tell(), 10);
    stream.Seek(0, CStream::kSeekStart);
    EXPECT_EQ(stream.Tell(), 0);

    CFileStream missing(m_dir.File("nothing"), CFileStream::kOpenRead);
    EXPECT_FALSE(missing.IsOpen());
    // The failed open alone leaves the state at 0. It is the first read that raises kStateNoFile
    // and makes Failed() true, so the order of these checks matters.
    EXPECT_EQ(missing.State(), 0);
    char c;
    EXPECT_EQ(missing.Read(&c, 1), 0u);
    EXPECT_EQ(missing.State() & CFileStream::kStateNoFile, CFileStream::kStateNoFile);
    EXPECT_TRUE(missing.Failed());
    EXPECT_FALSE(missing.Write("x", 1));
    std::string out;
    EXPECT_FALSE(missing.ReadUntil(out, '>'));

    // Append adds behind what is there; write truncates.
    {
        CFileStream append(path, CFileStream::kOpenAppend);
        EXPECT_TRUE(append.Write("ab", 2));
        EXPECT_TRUE(append.Close());
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "0123456789ab");
    {
        // There is no explicit Close here: the stream is destroyed at the end of the block, and
        // the bytes must have reached the file before it is read back below.
        CFileStream write(path, CFileStream::kOpenWrite);
        EXPECT_TRUE(write.Write("new", 3));
        EXPECT_EQ(write.Tell(), 3);
    }
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "new");
}

TEST_F(FileStreamTest, WindowsEndLikeAFile)
{
    const std::string path = WriteFile("archive", "HEADERa>bc>tail");
    CFileStream whole(path, CFileStream::kOpenRead);
    CFileStream member;
    // The window skips the 6 bytes of "HEADER" and covers the next 5, so "tail" stays out of reach
    // and the token loop stops after "bc".
    member.MakeWindow(whole, 6, 5); // "a>bc>"
    member.Seek(0, CStream::kSeekStart);
    EXPECT_EQ(member.Tell(), 0);
    EXPECT_EQ(AllTokens(member), (std::vector<Token>{{"a", true}, {"bc", true}}));

    // Positions and the end are relative to the window: 5 - 3 = 2, which is byte 8 of the whole
    // file.
    member.Seek(-3, CStream::kSeekEnd);
    EXPECT_EQ(member.Tell(), 2);
    char buffer[8];
    EXPECT_EQ(member.Read(buffer, 3), 3u); // exactly the rest
    EXPECT_EQ(std::string(buffer, 3), "bc>");
    // Reading exactly up to the window's end already sets kStateEnd, with no error bit. The mask
    // leaves other state bits, such as the open one, out of the comparison.
    EXPECT_EQ(member.State() & (CFileStream::kStateEnd | CFileStream::kStateError | CFileStream::kStateNoFile),
              CFileStream::kStateEnd);
    EXPECT_EQ(member.Read(buffer, 8), 0u);
    member.Close();
    EXPECT_TRUE(whole.IsOpen()); // the borrowed file stays with its owner
}

TEST_F(FileStreamTest, WriteFailuresAreReported)
{
    // /dev/full accepts the open and refuses every byte.
    CFileStream full("/dev/full", CFileStream::kOpenWrite);
    if (!full.IsOpen())
        GTEST_SKIP() << "no /dev/full";
    // At 1 MiB the data is too large to wait in the buffer, so the refusal shows up in Write
    // itself. The single byte below is held back until Close.
    const std::string big(1 << 20, 'x');
    EXPECT_FALSE(full.Write(big.data(), big.size()));
    EXPECT_TRUE(full.Failed());

    CFileStream small("/dev/full", CFileStream::kOpenWrite);
    EXPECT_TRUE(small.Write("x", 1)); // still in the buffer
    EXPECT_FALSE(small.Close());      // the close brings the failure out
}

TEST(MemoryStreamTest, WritesLandAtThePosition)
{
    CMemoryStream stream("abcdef");
    stream.Seek(2, CStream::kSeekStart);
    EXPECT_TRUE(stream.Write("XY", 2));
    EXPECT_EQ(stream.Text(), "abXYef");
    // This lands 2 past the end of 6 bytes, at position 8. The write fills positions 6 and 7 with
    // zeros and puts 'Z' at 8, 9 bytes in all; the expected string needs its explicit length
    // because of those zeros.
    stream.Seek(2, CStream::kSeekEnd);
    EXPECT_TRUE(stream.Write("Z", 1));
    EXPECT_EQ(stream.Text(), std::string("abXYef\0\0Z", 9));
    EXPECT_FALSE(stream.Failed());
}

TEST(MemoryStreamTest, ABorrowedTextIsReadInPlaceAndNeverWritten)
{
    const std::string text = "a>b";
    CMemoryStream stream = CMemoryStream::Borrowing(text);
    // Equal addresses prove that the stream refers to the caller's string and holds no copy, so
    // that string has to outlive the stream.
    EXPECT_EQ(&stream.Text(), &text);
    std::string out;
    ASSERT_TRUE(stream.ReadUntil(out, '>'));
    EXPECT_EQ(out, "a");
    EXPECT_FALSE(stream.Write("x", 1));
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(text, "a>b");
}
} // namespace
