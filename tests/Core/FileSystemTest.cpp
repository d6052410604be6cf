// File locations, path helpers, the name-ordered directory walk and the
// start-up copy of the device's preferences.
#include "Core/FileStream.h"
#include "Core/FileSystem.h"
#include "Core/InstallDir.h"
#include "Core/XmlNode.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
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

// A named pipe where a document should be (left by a tool, or made by
// mistake) held the game for ever in its first open, before any window, with
// nothing said. It is there, it is no file, and nothing waits on it.
TEST_F(FileSystemTest, ANamedPipeIsNoDocumentAndNothingWaitsOnIt)
{
    PlatformSetInstallDir(m_dir.Path());
    CFileSystem* fs = Restart();
    std::filesystem::create_directories(m_dir.File("data"));
    const std::string pipe = m_dir.File("data/doc.xml");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    // Should a reader wait on the pipe, a writer comes after a few seconds
    // and goes at once: the reader sees the pipe's end, and the test ends
    // (failing on its clock) instead of hanging.
    std::atomic<bool> done{false};
    std::thread rescuer([&] {
        const auto start = std::chrono::steady_clock::now();
        while (!done)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
                continue;
            const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        }
    });
    const auto within = [](const char* what, auto&& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << what << " waited on the pipe";
    };

    within("Exists", [&] { EXPECT_TRUE(CFileSystem::Exists(pipe)); });
    within("IsSpecialFile", [&] { EXPECT_TRUE(CFileSystem::IsSpecialFile(pipe)); });
    within("ResolveLoadPath", [&] { EXPECT_EQ(fs->ResolveLoadPath("doc", CFileSystem::kLocData), pipe); });
    within("CFileStream::Open", [&] {
        CFileStream stream;
        EXPECT_FALSE(stream.Open(pipe, CFileStream::kOpenRead));
    });
    within("CFileStream::OpenWindow", [&] {
        CFileStream stream;
        EXPECT_FALSE(stream.OpenWindow(pipe, 0, CFileStream::kNoWindow));
    });
    within("CXmlNode::LoadFile", [&] {
        CXmlHandle handle;
        std::string reason;
        EXPECT_FALSE(CXmlNode::LoadFile(handle, "doc", CFileSystem::kLocData, &reason));
        EXPECT_EQ(reason, "not a file");
    });
    done = true;
    rescuer.join();

    // Plain files and folders are no special files.
    EXPECT_FALSE(CFileSystem::IsSpecialFile(Touch("data/plain.xml")));
    EXPECT_FALSE(CFileSystem::IsSpecialFile(m_dir.File("data")));
    EXPECT_FALSE(CFileSystem::IsSpecialFile(m_dir.File("data/none.xml")));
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
