// File locations, path helpers, the name-ordered directory walk and the
// start-up copy of the device's preferences.
#include "Core/FileSystem.h"
#include "Core/InstallDir.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.Path().empty()); }
    void TearDown() override
    {
        // The next user of the singleton gets the normal directories again.
        CFileSystem::Factory(false);
        PlatformSetInstallDir("");
        PlatformSetAppDataPreferences("");
    }

    std::string Touch(const std::string& relative, const std::string& bytes = "x")
    {
        const std::string path = m_dir.File(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string Slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Makes the singleton again, so its Init runs against the current settings.
    CFileSystem* Restart()
    {
        CFileSystem::Factory(false);
        return CFileSystem::Get();
    }

    int CountEntries(const std::string& dir)
    {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
        {
            (void)entry;
            ++n;
        }
        return n;
    }

    CTempDir m_dir{"filesystemtest"};
};

TEST_F(FileSystemTest, FileNameAndNormalisePath)
{
    const std::pair<const char*, const char*> names[] = {
        {"a/b/c.xml", "c.xml"}, {"a\\b\\c.xml", "c.xml"}, {"a/b\\c", "c"},
        {"plain.xml", "plain.xml"}, {"dir/", ""}, {"", ""},
    };
    for (const auto& [path, name] : names)
        EXPECT_EQ(CFileSystem::FileName(path), name) << path;

    const std::pair<const char*, const char*> paths[] = {
        {"a/./b", "a/b"}, {"a/b/../c", "a/c"}, {"../x", "x"}, {"a\\b", "a/b"},
        {"a//b", "a//b"}, {"a/b/..", "a/b/.."}, {"./a/./b/./", "a/b/"},
        {"a/b/c/../../d", "a/d"}, {"/a/../b", "/b"}, {"/../x", "/x"},
        {"...", "..."}, {".a/..b/c", ".a/..b/c"},
    };
    for (const auto& [in, out] : paths)
        EXPECT_EQ(CFileSystem::NormalisePath(in), out) << in;
}

TEST_F(FileSystemTest, DirectoryOfResolvesEvenWhenTheFileIsMissing)
{
    Touch("sub/real.xml");
    const std::string real = std::filesystem::canonical(m_dir.Path()).string();
    EXPECT_EQ(CFileSystem::DirectoryOf(m_dir.File("sub/real.xml")), real + "/sub/");
    EXPECT_EQ(CFileSystem::DirectoryOf(m_dir.File("sub/../sub/missing.xml")), real + "/sub/");
    EXPECT_EQ(CFileSystem::DirectoryOf(m_dir.File("nodir/missing.xml")), "");
}

TEST_F(FileSystemTest, NextFileWalksRegularFilesAndLinksInNameOrder)
{
    // Made out of order, with things the walk must skip.
    Touch("puzzle/puzzle1001.xml");
    Touch("puzzle/puzzle0999.xml");
    Touch("puzzle/Puzzle2000.xml");
    Touch("puzzle/.hidden");
    Touch("puzzle/puzzle1000.xml/inner.xml"); // a directory with a file's name
    ASSERT_EQ(symlink("puzzle0999.xml", m_dir.File("puzzle/puzzle1002.xml").c_str()), 0);

    const std::string p = m_dir.File("puzzle/");
    std::vector<std::string> walk;
    for (std::string f = CFileSystem::NextFile(p + "puzzle0000.xml", 0); !f.empty(); f = CFileSystem::NextFile(f, 0))
    {
        walk.push_back(CFileSystem::FileName(f));
        ASSERT_LT(walk.size(), 10u);
    }
    // Byte-wise: upper case sorts before lower case.
    EXPECT_EQ(walk, (std::vector<std::string>{"Puzzle2000.xml", "puzzle0999.xml", "puzzle1001.xml", "puzzle1002.xml"}));

    EXPECT_EQ(CFileSystem::NextFile(p + "puzzle1002.xml", 0), "");
    EXPECT_EQ(CFileSystem::NextFile(p + "puzzle1002.xml", 1), p + "Puzzle2000.xml");
    EXPECT_EQ(CFileSystem::NextDirectoryEntry(p + "puzzle0999.xml", 0), p + "puzzle1001.xml");
    EXPECT_EQ(CFileSystem::NextFile(m_dir.File("missing/puzzle0000.xml"), 1), "");
    Touch("empty/.only");
    EXPECT_EQ(CFileSystem::NextFile(m_dir.File("empty/a"), 1), "");
}

TEST_F(FileSystemTest, LocationCodesPickFilesInOrder)
{
    PlatformSetInstallDir(m_dir.Path());
    CFileSystem* fs = Restart();
    EXPECT_EQ(fs->GetDataRoot(), m_dir.File("data"));
    EXPECT_EQ(fs->InstallPath(), m_dir.Path() + "/");

    EXPECT_EQ(fs->ResolveLoadPath("prefs", CFileSystem::kLocInstallThenData), "");
    const std::string inData = Touch("data/prefs.xml");
    EXPECT_EQ(fs->ResolveLoadPath("prefs", CFileSystem::kLocInstallThenData), inData);
    const std::string inInstall = Touch("prefs.xml");
    EXPECT_EQ(fs->ResolveLoadPath("prefs", CFileSystem::kLocInstallThenData), inInstall);
    EXPECT_EQ(fs->ResolveLoadPath("prefs", CFileSystem::kLocData), inData);
    EXPECT_EQ(fs->ResolveLoadPath("prefs", CFileSystem::kLocInstall), inInstall);
    // Every code finally tries the name itself.
    const std::string plain = Touch("plain");
    for (int code = 0; code <= 4; ++code)
        EXPECT_EQ(fs->ResolveLoadPath(plain, code), plain) << code;

    EXPECT_EQ(fs->ResolveSavePath("prefs", CFileSystem::kLocData), m_dir.File("data/prefs.xml"));
    EXPECT_EQ(fs->ResolveSavePath("prefs", CFileSystem::kLocInstall), m_dir.File("prefs.xml"));
    EXPECT_EQ(fs->ResolveSavePath("prefs", CFileSystem::kLocInstallThenData), "");
    EXPECT_EQ(fs->ResolveSavePath("/x/y", CFileSystem::kLocAsIs), "/x/y");
    EXPECT_EQ(fs->ResolveSavePath("prefs", 4), "");
}

TEST_F(FileSystemTest, StartUpCopiesTheDevicePreferencesWhole)
{
    std::string bytes = "<preferences currentpuzzle=\"puzzle1000\"";
    for (int i = 0; i < 2000; ++i)
        bytes += " k" + std::to_string(i) + "=\"" + std::to_string(i * 7) + "\"";
    bytes += " />\n";
    const std::string device = Touch("device/preferences.xml", bytes);
    std::filesystem::create_directories(m_dir.File("install"));
    PlatformSetInstallDir(m_dir.File("install"));
    PlatformSetAppDataPreferences(device);

    Restart();
    EXPECT_TRUE(Slurp(m_dir.File("install/preferences.xml")) == bytes);
    EXPECT_EQ(CountEntries(m_dir.File("install")), 1); // no temporary left behind

    // An existing file is kept as it is (a readable one: the preferences,
    // loaded at start-up, set an unreadable one aside).
    Touch("install/preferences.xml", "<preferences mine=\"1\" />");
    Restart();
    EXPECT_EQ(Slurp(m_dir.File("install/preferences.xml")), "<preferences mine=\"1\" />");
}

TEST_F(FileSystemTest, AFailedCopyLeavesNoFile)
{
    std::filesystem::create_directories(m_dir.File("install"));
    PlatformSetInstallDir(m_dir.File("install"));

    // A directory opens but cannot be read.
    std::filesystem::create_directories(m_dir.File("device/preferences.xml"));
    PlatformSetAppDataPreferences(m_dir.File("device/preferences.xml"));
    Restart();
    EXPECT_EQ(CountEntries(m_dir.File("install")), 0);

    // No install directory to write into.
    Touch("device2/preferences.xml", "prefs");
    PlatformSetInstallDir(m_dir.File("gone"));
    PlatformSetAppDataPreferences(m_dir.File("device2/preferences.xml"));
    Restart();
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("gone")));

    // No device copy at all.
    PlatformSetInstallDir(m_dir.File("install"));
    PlatformSetAppDataPreferences(m_dir.File("device3/preferences.xml"));
    Restart();
    EXPECT_EQ(CountEntries(m_dir.File("install")), 0);

    EXPECT_FALSE(CFileSystem::CopyFileSafely(m_dir.File("device/preferences.xml"), m_dir.File("install/copy")));
    EXPECT_TRUE(CFileSystem::CopyFileSafely(m_dir.File("device2/preferences.xml"), m_dir.File("install/copy")));
    EXPECT_EQ(Slurp(m_dir.File("install/copy")), "prefs");
    EXPECT_EQ(CountEntries(m_dir.File("install")), 1);
}
} // namespace
