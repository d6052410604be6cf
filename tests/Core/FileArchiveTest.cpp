// Tests of the ZIP reader of stored members: member windows, name lookup,
// handles that outlive the archive, the stream layer's use of the archive, and
// truncated or corrupt archives. Archives are built byte by byte here.
#include "Core/FileArchive.h"
#include "Core/FileStream.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// One archive entry: the name goes unchanged into both the local and the central header, and the
// data is stored as it is, so its size serves as both the compressed and the uncompressed size.
struct SMember
{
    std::string name;
    std::string data;
};

// Appends the low 16 bits with the lowest byte first, the byte order of ZIP fields; higher bits
// are dropped.
void Put16(std::string& s, uint32_t v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

// Low half first keeps the whole value little-endian: 0x04034B50 becomes the bytes 50 4B 03 04.
void Put32(std::string& s, uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// Overwrites four bytes in place, so the archive keeps its length and every other field its
// offset. The bytes up to at + 3 must already exist.
void Set32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char((v >> (8 * i)) & 0xFF);
}

void Set16(std::string& s, size_t at, uint32_t v)
{
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
}

// A ZIP archive of stored members (CRCs left 0: the reader does not check them).
std::string BuildZip(const std::vector<SMember>& members)
{
    std::string out;
    // The central directory is gathered apart because it must follow all the members, while each
    // of its entries needs the offset of a local header written in the same pass.
    std::string central;
    for (const SMember& m : members)
    {
        // Taken before the header is appended, so it points at the signature and not at the data.
        const uint32_t offset = uint32_t(out.size());
        // The local header is 30 bytes before the name. Tests patch it by offset: method at 8, the
        // two sizes at 18 and 22, the name from 30. A field added or widened here shifts them all.
        Put32(out, 0x04034B50);
        Put16(out, 10);                  // version needed
        Put16(out, 0);                   // flags
        Put16(out, 0);                   // method: stored
        Put32(out, 0);                   // time, date
        Put32(out, 0);                   // crc
        Put32(out, uint32_t(m.data.size()));
        Put32(out, uint32_t(m.data.size()));
        Put16(out, uint32_t(m.name.size()));
        Put16(out, 0);                   // extra
        out += m.name + m.data;

        // The central header is 46 bytes before the name. Offsets patched by tests: method 10,
        // sizes 20 and 24, name length 28, extra length 30, local header offset 42.
        Put32(central, 0x02014B50);
        Put16(central, 20);
        Put16(central, 10);
        Put16(central, 0);
        Put16(central, 0);               // method
        Put32(central, 0);
        Put32(central, 0);
        Put32(central, uint32_t(m.data.size()));
        Put32(central, uint32_t(m.data.size()));
        Put16(central, uint32_t(m.name.size()));
        Put16(central, 0);               // extra
        Put16(central, 0);               // comment
        Put16(central, 0);               // disk
        Put16(central, 0);               // internal attributes
        Put32(central, 0);               // external attributes
        Put32(central, offset);
        central += m.name;
    }
    const uint32_t start = uint32_t(out.size());
    out += central;
    // The end record is 22 bytes, as no comment follows it. Within it the disk number is at 4, the
    // total entry count at 10, the directory offset at 16 and the comment length at 20.
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, uint32_t(members.size()));
    Put16(out, uint32_t(members.size()));
    Put32(out, uint32_t(central.size()));
    Put32(out, start);
    Put16(out, 0);
    return out;
}

// Where the fields of the first central header and the end record sit.
size_t CentralStart(const std::string& zip)
{
    // Holds only for an archive without a comment, where the end record is the last 22 bytes. Just
    // the low 16 bits of the offset are read, so the directory must start below 65536; for
    // kMembers it starts at 58 + 351 + 39 = 448.
    const size_t end = zip.size() - 22;
    return uint8_t(zip[end + 16]) | uint8_t(zip[end + 17]) << 8;
}

// Makes a single read of at most 65536 bytes and trims the string to the count returned, so a
// longer member comes back cut to that length.
std::string ReadAll(CFileStream& s)
{
    std::string out(1 << 16, '\0');
    out.resize(s.Read(&out[0], out.size()));
    return out;
}

// The names are deliberately usable as an ordering check: file order differs from name order,
// where empty.txt comes second. The blob needs its explicit length of 4 because it begins with a
// zero byte; with the 300 fill bytes it is 304 long.
const std::vector<SMember> kMembers = {
    {"data/rules.xml", "<rules a=\"1\"/>"},
    {"textures/blob.bin", std::string("\0\x01\xFF>", 4) + std::string(300, 'x')},
    {"empty.txt", ""},
};

class FileArchiveTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running with paths built on an empty
    // directory.
    void SetUp() override { ASSERT_FALSE(m_dir.Path().empty()); }
    // The singleton would otherwise serve every later read of the run.
    void TearDown() override { CSingleton<CFileArchive>::Factory(false); }

    // Mode "wb" truncates a file of the same name, so a test can rewrite an archive under the same
    // path, and it keeps the bytes untranslated.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_dir.File(name);
        FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

    CTempDir m_dir{"filearchive"};
};

TEST_F(FileArchiveTest, MembersReadSeekAndTellWithinTheirWindow)
{
    CFileArchive archive;
    ASSERT_TRUE(archive.Open(Write("a.zip", BuildZip(kMembers))));
    EXPECT_EQ(archive.CountMembers(), 3u);

    CFileStream s;
    ASSERT_TRUE(archive.OpenMember("textures/blob.bin", s));
    EXPECT_EQ(ReadAll(s), kMembers[1].data);
    EXPECT_TRUE(s.State() & CFileStream::kStateEnd);
    EXPECT_FALSE(s.Failed());
    // The end is that of the member, 304, not that of the archive file. Seeking must also work
    // after the read above has set the end state.
    s.Seek(0, CStream::kSeekEnd);
    EXPECT_EQ(s.Tell(), 304);
    s.Seek(2, CStream::kSeekStart);
    char c = 0;
    ASSERT_EQ(s.Read(&c, 1), 1u);
    EXPECT_EQ(c, '\xFF');

    // The token reader stops at the member's end, not in the next header.
    ASSERT_TRUE(archive.OpenMember("data/rules.xml", s));
    std::string token;
    ASSERT_TRUE(s.ReadUntil(token, '>'));
    EXPECT_EQ(token, "<rules a=\"1\"/");
    // The only '>' was the member's last byte, so nothing is left to deliver.
    EXPECT_FALSE(s.ReadUntil(token, '>'));

    ASSERT_TRUE(archive.OpenMember("empty.txt", s));
    EXPECT_EQ(ReadAll(s), "");

    // Names are looked up after normalising, case-sensitively.
    const std::vector<std::pair<std::string, bool>> lookups = {
        {"./data/rules.xml", true}, {"data\\rules.xml", true}, {"textures/../data/rules.xml", true},
        {"Data/rules.xml", false},  {"rules.xml", false},      {"", false}};
    // The stream is reused on purpose: the first failing lookup meets it still open from the one
    // before, so a refused member must also close it.
    for (const auto& [path, found] : lookups)
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(archive.OpenMember(path, s), found);
        EXPECT_EQ(s.IsOpen(), found);
        EXPECT_EQ(archive.HasMember(path), found);
    }

    // Members are walked in name order, and an empty name starts before the first. With 0 the walk
    // ends in an empty string after the last name; with 1 it wraps round to the first.
    EXPECT_EQ(archive.NextMember("", 0), "data/rules.xml");
    EXPECT_EQ(archive.NextMember("data/rules.xml", 0), "empty.txt");
    EXPECT_EQ(archive.NextMember("textures/blob.bin", 0), "");
    EXPECT_EQ(archive.NextMember("textures/blob.bin", 1), "data/rules.xml");
}

TEST_F(FileArchiveTest, MemberStreamsAreIndependentAndOutliveTheArchive)
{
    CFileStream a;
    CFileStream b;
    {
        // The inner scope destroys the archive while both streams are still open.
        CFileArchive archive;
        ASSERT_TRUE(archive.Open(Write("a.zip", BuildZip(kMembers))));
        ASSERT_TRUE(archive.OpenMember("data/rules.xml", a));
        char head[3];
        // Leaves this stream at position 3; reading the other member to its end must not move it.
        ASSERT_EQ(a.Read(head, 3), 3u);
        ASSERT_TRUE(archive.OpenMember("textures/blob.bin", b));
        EXPECT_EQ(ReadAll(b), kMembers[1].data);
    }
    // Read in turns, and after the archive has gone.
    EXPECT_EQ(ReadAll(a), kMembers[0].data.substr(3));
    b.Seek(0, CStream::kSeekStart);
    EXPECT_EQ(ReadAll(b).size(), 304u);
}

TEST_F(FileArchiveTest, LocalHeaderIsCheckedOnceOnFirstOpening)
{
    // The first member is large so that the archive's stdio buffer cannot
    // hide changes made on disk to either local header.
    const std::vector<SMember> members = {{"big.bin", std::string(200000, 'b')}, {"small.txt", "s"}};
    std::string zip = BuildZip(members);
    const std::string path = Write("a.zip", zip);
    CFileArchive archive;
    ASSERT_TRUE(archive.Open(path));
    CFileStream s;
    ASSERT_TRUE(archive.OpenMember("big.bin", s));

    // Break both local headers: the member opened before keeps its checked
    // offset, the other one is now refused.
    zip[0] = 'X';
    // Start of the second local header: 30 + 7 + 200000 = 200037.
    zip[30 + members[0].name.size() + members[0].data.size()] = 'X';
    Write("a.zip", zip);
    EXPECT_FALSE(archive.OpenMember("small.txt", s));
    EXPECT_FALSE(s.IsOpen());
    // The directory was read by Open and is unchanged, so the name is still known although the
    // member cannot be opened.
    EXPECT_TRUE(archive.HasMember("small.txt"));
    ASSERT_TRUE(archive.OpenMember("big.bin", s));
    // 65536 is the limit of one ReadAll call, not the member's size of 200000.
    EXPECT_EQ(ReadAll(s).size(), 65536u);
}

TEST_F(FileArchiveTest, LocalHeaderProblemsRefuseOnlyThatMember)
{
    const std::vector<SMember> one = {{"m.txt", "hello"}};
    struct SCase
    {
        const char* what;
        size_t at;
        uint32_t value;
        bool opens;
    };
    const SCase cases[] = {
        {"compressed", 8, 8, false},
        {"sizes differ from each other", 18, 4, false},
        {"sizes differ from the directory", 18, 6, false},
        // A streaming writer leaves the local sizes 0 (sizes follow the data).
        {"sizes left to a data descriptor", 18, 0, true},
    };
    // The central directory keeps the true size of 5, so Open succeeds in each case and the local
    // header is judged only by OpenMember.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string zip = BuildZip(one);
        Set32(zip, c.at, c.value);
        // Repeats the value in the second size field so that the two local sizes agree, leaving
        // the directory as the only thing they can differ from. The value 4 is left out because
        // that case wants 4 against 5.
        if (c.at == 18 && c.value != 4)
            Set32(zip, 22, c.value);
        CFileArchive archive;
        ASSERT_TRUE(archive.Open(Write("m.zip", zip)));
        CFileStream s;
        EXPECT_EQ(archive.OpenMember("m.txt", s), c.opens);
        EXPECT_EQ(s.IsOpen(), c.opens);
        if (c.opens)
        {
            EXPECT_EQ(ReadAll(s), "hello");
        }
    }
}

TEST_F(FileArchiveTest, BrokenArchivesFailWithAnEmptyDirectory)
{
    const std::string good = BuildZip(kMembers);
    const size_t end = good.size() - 22;
    const size_t central = CentralStart(good);

    std::vector<std::pair<std::string, std::string>> cases;
    // Each case starts from a fresh copy of the good archive, so it carries one fault only.
    auto corrupt16 = [&](const char* what, size_t at, uint32_t v) {
        std::string z = good;
        Set16(z, at, v);
        cases.emplace_back(what, z);
    };
    auto corrupt32 = [&](const char* what, size_t at, uint32_t v) {
        std::string z = good;
        Set32(z, at, v);
        cases.emplace_back(what, z);
    };
    std::string commented = good;
    Set16(commented, end + 20, 5);
    // The length field matches the five bytes added, yet the archive is expected to be refused:
    // the end record no longer closes the file.
    cases.emplace_back("archive comment", commented + "hello");
    corrupt16("compressed member", central + 10, 8);
    corrupt16("entry count beyond the file", end + 10, 65535);
    // A fourth header would have to start where the end record begins.
    corrupt16("entry count one too many", end + 10, 4);
    corrupt32("directory offset beyond the file", end + 16, 0x7FFFFFF0);
    corrupt32("directory offset past the end record", end + 16, uint32_t(end + 1));
    corrupt32("end record signature", end, 0x06054B51);
    corrupt16("split archive", end + 4, 1);
    corrupt32("central signature", central, 0);
    corrupt16("empty name", central + 28, 0);
    corrupt16("name running past the end", central + 28, 1024);
    corrupt16("name too long", central + 28, 1025);
    corrupt16("extra field running past the end", central + 30, 0xFFFF);
    corrupt32("sizes differ", central + 20, 1);
    corrupt32("local header beyond the file", central + 42, 0xFFFFFF00);
    std::string huge = good;
    // Both sizes are raised together, so this case does not merely repeat the one where they
    // differ.
    Set32(huge, central + 20, 0xFFFFFFF0);
    Set32(huge, central + 24, 0xFFFFFFF0);
    cases.emplace_back("huge member", huge);
    cases.emplace_back("not an archive", std::string(100, 'P'));
    // Every proper prefix, from the empty file to the one lacking just its last byte.
    for (size_t n = 0; n < good.size(); ++n)
        cases.emplace_back("cut at " + std::to_string(n), good.substr(0, n));

    for (const auto& [what, bytes] : cases)
    {
        SCOPED_TRACE(what);
        CFileArchive archive;
        EXPECT_FALSE(archive.Open(Write("bad.zip", bytes)));
        EXPECT_EQ(archive.CountMembers(), 0u);
        CFileStream s;
        EXPECT_FALSE(archive.OpenMember("data/rules.xml", s));
        EXPECT_FALSE(s.IsOpen());
    }

    // A missing file, and an archive without members.
    CFileArchive archive;
    EXPECT_FALSE(archive.Open(m_dir.File("absent.zip")));
    // The same object opens properly after a failed Open. This file is a bare end record, so a
    // count of 0 does not by itself mean failure.
    EXPECT_TRUE(archive.Open(Write("empty.zip", BuildZip({}))));
    EXPECT_EQ(archive.CountMembers(), 0u);
}

TEST_F(FileArchiveTest, FileStreamsReadMembersWhileTheArchiveExists)
{
    const std::string plain = Write("plain.txt", "from disk");
    const std::string zip = Write("a.zip", BuildZip({{"doc.xml", "<doc/>"}}));

    CFileStream before(plain, CFileStream::kOpenRead);
    EXPECT_EQ(ReadAll(before), "from disk");

    ASSERT_TRUE(CFileArchive::Get()->Open(zip));
    // The name exists only in the archive, and opening at the end puts the position at 6, the
    // length of the member.
    CFileStream member("doc.xml", CFileStream::kOpenRead | CFileStream::kOpenSeekEnd);
    ASSERT_TRUE(member.IsOpen());
    EXPECT_EQ(member.State() & CFileStream::kStateOpen, CFileStream::kStateOpen);
    EXPECT_EQ(member.Tell(), 6);
    member.Seek(0, CStream::kSeekStart);
    EXPECT_EQ(ReadAll(member), "<doc/>");

    // Paths the archive lacks fall back to plain files.
    CFileStream fallback(plain, CFileStream::kOpenRead);
    EXPECT_EQ(ReadAll(fallback), "from disk");

    // The member stays readable after the archive singleton has gone.
    member.Seek(1, CStream::kSeekStart);
    // TearDown makes this same call again, so it has to be harmless when the singleton is already
    // gone.
    CSingleton<CFileArchive>::Factory(false);
    EXPECT_EQ(ReadAll(member), "doc/>");
}

} // namespace
