// The preferences store: defaults written into a fresh document, the save
// timeline on the frame clock, saves that fail and are retried, unreadable
// files kept aside, locale-independent numbers and the reload that keeps
// pending changes.
#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/Preference.h"
#include "Core/Preferences.h"
#include "Core/Rules.h"
#include "Core/ScopeContext.h"
#include "Core/Scheduler.h"
#include "Core/XmlNode.h"

#include "CommaLocale.h"
#include "InstallDir.h"
#include "WarningLines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        CFrameClock::SetTicks(100000);
    }
    void TearDown() override
    {
        // Released (and saved) under the test's own locale, as before the reset.
        ReleaseAll();
        std::setlocale(LC_ALL, "C");
    }

    void ReleaseAll() const { m_dir.Release(); }

    // Start-up as the game does it: the file system loads the preferences.
    CPreferences* Start()
    {
        CFileSystem::Get();
        return CPreferences::Get();
    }

    // The preferences' last release (the end of the "global" scope).
    void Shutdown() { CPreferences::Factory(false); }

    std::string Path(const std::string& name) const { return m_dir.File(name); }

    void Write(const std::string& name, const std::string& bytes) const { m_dir.Write(name, bytes); }

    std::string Slurp(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf(); // whole blocks: a file of 50 MB is read in a moment
        return bytes.str();
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

    // An attribute of the saved file, read back through the document loader.
    std::string Saved(const std::string& key) const
    {
        CXmlHandle handle;
        if (!CXmlNode::LoadFile(handle, Path("preferences.xml"), CFileSystem::kLocAsIs))
            return "<unreadable>";
        EXPECT_EQ(handle.Root()->Name(), "preferences");
        return handle.Root()->GetAttribute(key);
    }

    // One check of the preferences at frame time `ms` after the start, and
    // whatever it handed the writer on disk.
    void TickAt(CPreferences* preferences, int64_t ms)
    {
        CFrameClock::SetTicks(100000 + ms);
        preferences->Tick(1.0f);
        preferences->WaitForWrites();
    }

    // Runs `play` as the player's own copy of the game would: root opens and
    // writes any file, so under root it runs as an ordinary user, in a
    // process of its own that owns the directory. What it returns (empty when
    // all went well) is the result.
    std::string AsPlayer(const std::function<std::string()>& play) const
    {
        if (geteuid() != 0)
            return play();
        const uid_t player = 65534;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path()))
            if (lchown(entry.path().c_str(), player, player) != 0)
                return "cannot hand the files to an ordinary user";
        if (chown(m_dir.Path().c_str(), player, player) != 0)
            return "cannot hand the directory to an ordinary user";
        int channel[2];
        if (pipe(channel) != 0)
            return "no pipe";
        const pid_t child = fork();
        if (child < 0)
            return "no fork";
        if (child == 0)
        {
            std::string said = "cannot become an ordinary user";
            if (setgid(player) == 0 && setuid(player) == 0)
                said = play();
            const ssize_t written = ::write(channel[1], said.data(), said.size());
            _exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
        }
        close(channel[1]);
        std::string failure;
        char buffer[512];
        for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
            failure.append(buffer, static_cast<size_t>(got));
        close(channel[0]);
        int status = -1;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "the player's process failed: " + failure;
        return failure;
    }

    // Whatever an earlier test left saves into its own directory, not ours.
    CInstallDir m_dir{"preferencestest"};
};

TEST_F(PreferencesTest, FreshStartPutsDefaultsIntoTheDocumentButStaysClean)
{
    CPreference<float> sound("soundvolume", 0.8f);
    CPreference<float> music("musicvolume", 0.8f);
    CPreference<bool> blobs("textblobs", true);
    CPreference<bool> compress("compresstextures", false);

    CPreferences* preferences = Start();
    EXPECT_EQ(preferences->GetRoot()->Name(), "preferences");
    EXPECT_EQ(preferences->GetText("soundvolume"), "0.800000");
    EXPECT_EQ(preferences->GetText("musicvolume"), "0.800000");
    EXPECT_EQ(preferences->GetText("textblobs"), "true");
    EXPECT_EQ(preferences->GetText("compresstextures"), "false");
    EXPECT_FALSE(preferences->IsDirty());
    EXPECT_FLOAT_EQ(sound.value, 0.8f);
    EXPECT_TRUE(blobs.value);

    // Checked once a second on the "global" clock.
    CScheduler* global = CGame::Get()->GetGlobalContext()->GetOrCreateScheduler();
    EXPECT_TRUE(global->Contains(preferences));

    // Reading an absent key writes its default; the save then writes them all.
    EXPECT_FALSE(preferences->GetBool("fullscreen", false));
    EXPECT_TRUE(preferences->IsDirty());
    EXPECT_FALSE(Exists("preferences.xml"));
    TickAt(preferences, 3000);
    EXPECT_EQ(Saved("fullscreen"), "false");
    EXPECT_EQ(Saved("soundvolume"), "0.800000");
    EXPECT_EQ(Saved("textblobs"), "true");
}

TEST_F(PreferencesTest, AChangeIsSavedTwoSecondsLaterAndAtTheFinalRelease)
{
    CPreferences* preferences = Start();
    ASSERT_TRUE(preferences->SetFloat("musicvolume", 0.5f));
    TickAt(preferences, 1000);
    // Later changes, the last one past the first deadline, do not put it off.
    preferences->SetText("currentpuzzle", "puzzle1003");
    TickAt(preferences, 2000);
    EXPECT_FALSE(Exists("preferences.xml"));
    CFrameClock::SetTicks(100000 + 2500);
    preferences->SetBool("fullscreen", true);
    TickAt(preferences, 2600);
    ASSERT_TRUE(Exists("preferences.xml"));
    EXPECT_FALSE(preferences->IsDirty());
    EXPECT_EQ(Saved("musicvolume"), "0.500000");
    EXPECT_EQ(Saved("currentpuzzle"), "puzzle1003");
    EXPECT_EQ(Saved("fullscreen"), "true");
    EXPECT_FALSE(Exists("preferences.xml.tmp"));

    // A change after the save waits for its own deadline...
    CFrameClock::SetTicks(100000 + 3000);
    preferences->SetText("currentpuzzle", "puzzle1004");
    TickAt(preferences, 4000);
    EXPECT_EQ(Saved("currentpuzzle"), "puzzle1003");
    // ...unless the preferences go away first.
    Shutdown();
    EXPECT_EQ(Saved("currentpuzzle"), "puzzle1004");

    // The next start reads what was saved.
    CPreference<float> music("musicvolume", 0.8f);
    EXPECT_FLOAT_EQ(music.value, 0.8f);
    CPreferences::Get()->Load();
    EXPECT_FLOAT_EQ(music.value, 0.5f);
}

TEST_F(PreferencesTest, ABlockedSaveKeepsTheOldFileIsRetriedAndSaidOnce)
{
    CPreferences* preferences = Start();
    preferences->SetText("currentpuzzle", "puzzle1000");
    ASSERT_TRUE(preferences->Save());
    const std::string before = Slurp("preferences.xml");
    const std::string cannot = "cannot save " + Path("preferences.xml") + ": ";

    // A directory where the temporary file goes makes every write fail. The
    // player is told once, with the reason, while the checks keep trying.
    CWarningLines warnings;
    std::filesystem::create_directories(Path("preferences.xml.tmp/inside"));
    preferences->SetText("currentpuzzle", "puzzle1001");
    TickAt(preferences, 3000);
    EXPECT_TRUE(preferences->IsDirty());
    EXPECT_EQ(Slurp("preferences.xml"), before);
    EXPECT_FALSE(preferences->Save());
    TickAt(preferences, 3500);
    TickAt(preferences, 4500);
    EXPECT_TRUE(std::filesystem::is_directory(Path("preferences.xml.tmp")));
    EXPECT_EQ(warnings.Take(), std::vector<std::string>{cannot + "Is a directory"});

    // The next check after the obstacle is gone writes the change.
    std::filesystem::remove_all(Path("preferences.xml.tmp"));
    TickAt(preferences, 5500);
    EXPECT_FALSE(preferences->IsDirty());
    EXPECT_EQ(Saved("currentpuzzle"), "puzzle1001");

    // A full disk is said in its own words, once more after a success.
    if (std::filesystem::exists("/dev/full"))
    {
        preferences->SetText("currentpuzzle", "puzzle1002");
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            // A failed write removes its temporary file: the device comes back.
            std::filesystem::create_symlink("/dev/full", Path("preferences.xml.tmp"));
            EXPECT_FALSE(preferences->Save());
        }
        EXPECT_EQ(warnings.Take(), std::vector<std::string>{cannot + "No space left on device"});
        EXPECT_EQ(Saved("currentpuzzle"), "puzzle1001");
    }

    // Blocked to the end: the retries and the last save as the game ends
    // add nothing to the one line.
    preferences->SetText("currentpuzzle", "puzzle1003");
    ASSERT_TRUE(preferences->Save());
    std::filesystem::create_directories(Path("preferences.xml.tmp/inside"));
    preferences->SetText("currentpuzzle", "puzzle1004");
    TickAt(preferences, 9000);
    EXPECT_FALSE(preferences->Save());
    TickAt(preferences, 10000);
    Shutdown();
    EXPECT_EQ(warnings.Take(), std::vector<std::string>{cannot + "Is a directory"});
    EXPECT_EQ(Saved("currentpuzzle"), "puzzle1003");
}

// Saves handed to the writer faster than it writes them coalesce, the last
// state winning; a text equal to the one written is not written again.
TEST_F(PreferencesTest, SavesInTheBackgroundCoalesceAndSkipWhatIsOnDisk)
{
    CPreferences* preferences = Start();
    for (int move = 1; move <= 50; ++move)
    {
        preferences->SetText("currenthistory", std::to_string(move));
        ASSERT_TRUE(preferences->SaveSoon());
        EXPECT_FALSE(preferences->IsDirty());
    }
    ASSERT_TRUE(preferences->WaitForWrites());
    EXPECT_EQ(Saved("currenthistory"), "50");
    EXPECT_FALSE(Exists("preferences.xml.tmp"));

    // The same text again is not written: the file, taken away, stays away.
    std::filesystem::remove(Path("preferences.xml"));
    preferences->SetText("currenthistory", "50");
    ASSERT_TRUE(preferences->SaveSoon());
    ASSERT_TRUE(preferences->WaitForWrites());
    EXPECT_FALSE(Exists("preferences.xml"));
    // A change is.
    preferences->SetText("currenthistory", "51");
    ASSERT_TRUE(preferences->SaveSoon());
    Shutdown();
    EXPECT_EQ(Saved("currenthistory"), "51");
}

// A player who keeps the file elsewhere behind a link (a backed-up folder)
// keeps the link: saves go to the file it leads to, which used to be left
// behind with the progress of the day the link was cut.
TEST_F(PreferencesTest, APreferencesLinkStaysALink)
{
    std::filesystem::create_directories(Path("kept"));
    Write("kept/mine.xml", "<preferences puzzle1000=\"3,1.000000,11.345000,0,0\" />");
    std::filesystem::create_symlink(Path("kept/mine.xml"), Path("preferences.xml"));
    CPreferences* preferences = Start();
    EXPECT_EQ(preferences->GetText("puzzle1000"), "3,1.000000,11.345000,0,0");
    preferences->SetText("currentpuzzle", "puzzle1001");
    ASSERT_TRUE(preferences->Save());
    EXPECT_TRUE(std::filesystem::is_symlink(Path("preferences.xml")));
    EXPECT_EQ(Saved("currentpuzzle"), "puzzle1001");
    EXPECT_EQ(Saved("puzzle1000"), "3,1.000000,11.345000,0,0");
    EXPECT_FALSE(Exists("preferences.xml.tmp"));
    EXPECT_FALSE(Exists("kept/mine.xml.tmp"));

    // A link that leads nowhere is no file of the player's: it is replaced.
    std::filesystem::remove(Path("preferences.xml"));
    std::filesystem::create_symlink(Path("kept/gone.xml"), Path("preferences.xml"));
    preferences->SetText("currentpuzzle", "puzzle1002");
    ASSERT_TRUE(preferences->Save());
    EXPECT_FALSE(std::filesystem::is_symlink(Path("preferences.xml")));
    EXPECT_EQ(Saved("currentpuzzle"), "puzzle1002");
    EXPECT_FALSE(Exists("kept/gone.xml"));
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptAsideAndWhatStillReadsIsUsed)
{
    const struct
    {
        const char* bytes;
        const char* sound; // what the sound volume reads as afterwards
    } broken[] = {
        {"<preferences soundvolume=\"0.1\"/><second/>", "0.1"}, // two top-level elements
        {"<preferences soundvolume=\"0.1\"", "0.1"},            // cut short
        {"not a document at all", "0.800000"},                  // no element
        {"", "0.800000"},                                       // empty
    };
    for (const auto& c : broken)
    {
        SCOPED_TRACE(c.bytes);
        ReleaseAll();
        std::filesystem::remove(Path("preferences.xml.bad"));
        Write("preferences.xml", c.bytes);
        CPreference<float> sound("soundvolume", 0.8f);

        CPreferences* preferences = Start();
        EXPECT_TRUE(Exists("preferences.xml.bad"));
        EXPECT_EQ(Slurp("preferences.xml.bad"), c.bytes);
        EXPECT_FALSE(Exists("preferences.xml"));
        EXPECT_EQ(preferences->GetText("soundvolume"), c.sound);
        ASSERT_NE(preferences->GetRoot(), nullptr);
        EXPECT_EQ(preferences->GetRoot()->Name(), "preferences");
        EXPECT_FALSE(preferences->IsDirty());

        // Play goes on and saves a readable file; the kept one stays.
        preferences->SetText("currentpuzzle", "puzzle1000");
        ASSERT_TRUE(preferences->Save());
        EXPECT_EQ(Saved("currentpuzzle"), "puzzle1000");
        EXPECT_EQ(Saved("soundvolume"), c.sound);
        EXPECT_EQ(Slurp("preferences.xml.bad"), c.bytes);
    }
}

// A NUL byte, a cut or a tail of garbage costs the values it hit, not the
// results beside them: what still reads is kept, the whole original goes
// aside, and the line gives the true reason.
TEST_F(PreferencesTest, APartlyReadableFileKeepsWhatStillReads)
{
    using namespace std::string_literals;
    const std::string head = "<preferences soundvolume=\"0.3\" currentpuzzle=\"puzzle1004\" ";
    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
        const char* music; // "musicvolume" afterwards: damaged ones are gone
        size_t kept;
    } cases[] = {
        {"a NUL byte between values", head + "\0 musicvolume=\"0.2\" />"s, "holds a NUL byte", "0.2", 3},
        {"cut off in a value", head + "musicvolume=\"0.", "cut off", "", 2},
        {"50 MB of garbage after it", head + "musicvolume=\"0.2\"/>" + std::string(size_t{50} << 20, 'x'),
         "too large for a preferences file (50 MB)", "0.2", 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReleaseAll();
        std::filesystem::remove(Path("preferences.xml.bad"));
        Write("preferences.xml", c.bytes);
        CWarningLines warnings;
        CPreferences* preferences = Start();
        EXPECT_EQ(warnings.Take(), (std::vector<std::string>{Path("preferences.xml") + ": " + c.reason +
                                                             "; set aside as " + Path("preferences.xml.bad") +
                                                             ", keeping the " + std::to_string(c.kept) +
                                                             " values that still read"}));
        EXPECT_TRUE(Slurp("preferences.xml.bad") == c.bytes) << "the original is kept whole";
        EXPECT_EQ(preferences->GetText("soundvolume"), "0.3");
        EXPECT_EQ(preferences->GetText("currentpuzzle"), "puzzle1004");
        EXPECT_EQ(preferences->GetText("musicvolume"), c.music);
        ASSERT_TRUE(preferences->Save());
        EXPECT_EQ(Saved("currentpuzzle"), "puzzle1004");
        EXPECT_TRUE(warnings.Get().empty());
    }
}

// A file the player made read-only stays as it is, though the directory would
// let a save rename a new file over it; one line says changes cannot be kept.
TEST_F(PreferencesTest, AReadOnlyFileIsLeftAsItIs)
{
    const std::string bytes = "<preferences puzzle1000=\"3,1.000000,11.345000,0,0\" soundvolume=\"0.3\"/>";
    Write("preferences.xml", bytes);
    ASSERT_EQ(chmod(Path("preferences.xml").c_str(), 0444), 0);
    const std::string failure = AsPlayer([&]() -> std::string {
        CWarningLines warnings;
        CPreferences* preferences = Start();
        const std::vector<std::string> expected = {
            Path("preferences.xml") + ": the file is read-only, so changes to the settings and results cannot be kept"};
        if (warnings.Get() != expected)
            return "said: " + (warnings.Get().empty() ? std::string("nothing") : warnings.Get()[0]);
        if (preferences->GetText("soundvolume") != "0.3")
            return "the settings were not read";
        preferences->SetText("currentpuzzle", "puzzle1001");
        if (preferences->Save())
            return "a save went through";
        Shutdown();
        if (warnings.Get().size() != 1)
            return "then said: " + warnings.Get().back();
        return std::string();
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(Slurp("preferences.xml"), bytes);
    struct stat status = {};
    ASSERT_EQ(stat(Path("preferences.xml").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0222, 0u) << "the file is still read-only";
    EXPECT_FALSE(Exists("preferences.xml.bad"));
}

// Settings that are no value of their kind (not a number, out of range,
// neither true nor false) take their default, which replaces them in the
// document, and the file is named once however many there are.
TEST_F(PreferencesTest, GarbledSettingsTakeTheirDefaultInOneLine)
{
    Write("preferences.xml", "<preferences soundvolume=\"nan\" musicvolume=\"1e308\" shadowquality=\"0x10\" "
                             "textblobs=\"maybe\" compresstextures=\"1\" disableaudio=\"-0\" "
                             "mutedmusicvolume=\"inf\" />");
    CWarningLines warnings;
    CPreference<float> sound("soundvolume", 0.8f);
    CPreference<float> music("musicvolume", 0.8f);
    CPreference<float> shadows("shadowquality", 0.75f);
    CPreference<bool> blobs("textblobs", true);
    CPreference<bool> compress("compresstextures", false);
    CPreferences* preferences = Start();
    EXPECT_FLOAT_EQ(sound.value, 0.8f);
    EXPECT_FLOAT_EQ(music.value, 0.8f);
    EXPECT_FLOAT_EQ(shadows.value, 0.75f);
    EXPECT_TRUE(blobs.value);
    EXPECT_TRUE(compress.value);
    EXPECT_FALSE(preferences->GetBool("disableaudio", true));
    EXPECT_FLOAT_EQ(preferences->GetFloat("mutedmusicvolume", 0.5f), 0.5f);
    EXPECT_EQ(preferences->GetText("soundvolume"), "0.800000");
    EXPECT_EQ(preferences->GetText("musicvolume"), "0.800000");
    EXPECT_EQ(preferences->GetText("textblobs"), "true");
    EXPECT_EQ(preferences->GetText("mutedmusicvolume"), "0.500000");
    EXPECT_EQ(warnings.Take(),
              (std::vector<std::string>{Path("preferences.xml") +
                                        ": <preferences> \"soundvolume\" is \"nan\", not a number; using 0.8; 4 "
                                        "values did not read, each dropped or set to its default: \"soundvolume\", "
                                        "\"musicvolume\", \"shadowquality\", \"textblobs\""}));

    // A damaged value written later still gives the default, unsaid now.
    preferences->SetText("musicvolume", "-0.5");
    EXPECT_FLOAT_EQ(music.value, 0.8f);
    EXPECT_TRUE(warnings.Get().empty());
    ASSERT_TRUE(preferences->Save());
    EXPECT_EQ(Saved("musicvolume"), "0.800000");
}

// However many values fail, the file's one line names the first failure,
// then how many there were and which: all of a short list, the first few of
// a long one.
TEST_F(PreferencesTest, TheOneLineCountsTheValuesThatFailed)
{
    const struct
    {
        int count;
        const char* tail;
    } cases[] = {
        {1, ""},
        {2, "; 2 values did not read, each dropped or set to its default: \"v0\", \"v1\""},
        {6, "; 6 values did not read, each dropped or set to its default: \"v0\", \"v1\", \"v2\", \"v3\", "
            "\"v4\", \"v5\""},
        {9, "; 9 values did not read, each dropped or set to its default: \"v0\", \"v1\", \"v2\", \"v3\", "
            "\"v4\" and 4 more"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        ReleaseAll();
        std::string file = "<preferences";
        std::vector<std::unique_ptr<CPreference<float>>> settings;
        for (int i = 0; i < c.count; ++i)
        {
            const std::string key = "v" + std::to_string(i);
            file += " " + key + (i % 2 ? "=\"1e308\"" : "=\"nan\"");
            settings.push_back(std::make_unique<CPreference<float>>(key.c_str(), 0.5f));
        }
        Write("preferences.xml", file + " />");
        CWarningLines warnings;
        CPreferences* preferences = Start();
        EXPECT_EQ(warnings.Take(), std::vector<std::string>{Path("preferences.xml") +
                                                            ": <preferences> \"v0\" is \"nan\", not a number; "
                                                            "using 0.5" +
                                                            c.tail});
        for (const auto& setting : settings)
        {
            EXPECT_FLOAT_EQ(setting->value, 0.5f);
            EXPECT_EQ(preferences->GetText(setting->GetKey()), "0.500000");
        }
    }
}

// Each unreadable file is kept under a name of its own: a second one never
// replaces the first player's copy. With every name taken the file cannot be
// set aside, so nothing is saved over it.
TEST_F(PreferencesTest, KeptCopiesAreNeverOverwritten)
{
    CWarningLines warnings;
    for (const char* bytes : {"<first", "<second"})
    {
        ReleaseAll();
        Write("preferences.xml", bytes);
        Start();
    }
    EXPECT_EQ(Slurp("preferences.xml.bad"), "<first");
    EXPECT_EQ(Slurp("preferences.xml.bad2"), "<second");
    EXPECT_EQ(warnings.Take(), (std::vector<std::string>{
                                   Path("preferences.xml") + ": cut off; set aside as " + Path("preferences.xml.bad") +
                                       ", starting from the default settings",
                                   Path("preferences.xml") + ": cut off; set aside as " + Path("preferences.xml.bad2") +
                                       ", starting from the default settings",
                               }));

    ReleaseAll();
    std::filesystem::create_directories(Path("preferences.xml.bad3/inside"));
    for (int n = 4; n <= CPreferences::kMaxKeptCopies; ++n)
        Write("preferences.xml.bad" + std::to_string(n), "kept");
    Write("preferences.xml", "<third");
    CPreferences* preferences = Start();
    preferences->SetText("currentpuzzle", "puzzle1000");
    EXPECT_FALSE(preferences->Save());
    Shutdown();
    EXPECT_EQ(Slurp("preferences.xml"), "<third");
    EXPECT_EQ(Slurp("preferences.xml.bad"), "<first");
    EXPECT_EQ(Slurp("preferences.xml.bad" + std::to_string(CPreferences::kMaxKeptCopies)), "kept");
    EXPECT_EQ(warnings.Take(), (std::vector<std::string>{Path("preferences.xml") +
                                                         ": cut off; it could not be set aside, so settings will "
                                                         "not be saved"}));
}

// A file of the player's that cannot even be opened (its read permission
// taken away) was taken for a missing one: the defaults were saved over it,
// results and all, without a word. It is set aside like an unreadable one.
TEST_F(PreferencesTest, AFileThatCannotBeOpenedIsKeptAside)
{
    const std::string bytes = "<preferences puzzle1000=\"3,1.000000,11.345000,0,0\" unlocked=\"1005\"/>";
    Write("preferences.xml", bytes);
    ASSERT_EQ(chmod(Path("preferences.xml").c_str(), 0), 0);

    // What the player's own copy of the game does; empty when all went well.
    auto play = [&]() -> std::string {
        CWarningLines warnings;
        CPreferences* preferences = Start();
        const std::vector<std::string> expected = {Path("preferences.xml") + ": " + std::strerror(EACCES) +
                                                   "; set aside as " + Path("preferences.xml.bad") +
                                                   ", starting from the default settings"};
        if (warnings.Get() != expected)
            return "said: " + (warnings.Get().empty() ? std::string("nothing") : warnings.Get()[0]);
        if (std::filesystem::exists(std::filesystem::symlink_status(Path("preferences.xml"))))
            return "the file was not set aside";
        preferences->SetText("currentpuzzle", "puzzle1000");
        if (!preferences->Save() || Saved("currentpuzzle") != "puzzle1000")
            return "play did not save";
        return std::string();
    };

    const std::string failure = AsPlayer(play);
    EXPECT_EQ(failure, "");
    ASSERT_EQ(chmod(Path("preferences.xml.bad").c_str(), 0600), 0);
    EXPECT_EQ(Slurp("preferences.xml.bad"), bytes) << "the player's file was not kept";
}

// A text the writer cannot carry (a CDATA section holding ">", a double quote
// in text) is dropped with a line on stderr; everything else is saved, and
// saves go on working.
TEST_F(PreferencesTest, AnUnwritableValueIsDroppedAndTheRestSaved)
{
    CWarningLines warnings;
    Write("preferences.xml", "<preferences soundvolume=\"0.3\"><![CDATA[a > b]]>say \"hi\"<x/></preferences>");
    CPreferences* preferences = Start();
    ASSERT_TRUE(preferences->SetText("currentpuzzle", "puzzle1002"));
    EXPECT_TRUE(preferences->Save());
    EXPECT_EQ(Saved("currentpuzzle"), "puzzle1002");
    EXPECT_EQ(Saved("soundvolume"), "0.3");
    EXPECT_EQ(warnings.Take().size(), 2u);

    // Nothing is said twice, and a later save works as any other.
    ASSERT_TRUE(preferences->SetText("currentpuzzle", "puzzle1003"));
    EXPECT_TRUE(preferences->Save());
    EXPECT_EQ(Saved("currentpuzzle"), "puzzle1003");
    EXPECT_TRUE(warnings.Take().empty());
    EXPECT_FALSE(Exists("preferences.xml.bad"));
}

TEST_F(PreferencesTest, RefreshWritesPendingChangesBeforeItReloads)
{
    CPreferences* preferences = Start();
    preferences->SetText("currentpuzzle", "puzzle1002");
    preferences->SetFloat("soundvolume", 0.25f);
    ASSERT_TRUE(preferences->Refresh());
    EXPECT_EQ(preferences->GetText("currentpuzzle"), "puzzle1002");
    EXPECT_EQ(preferences->GetText("soundvolume"), "0.250000");
    EXPECT_FALSE(preferences->IsDirty());

    // When the save fails nothing is reloaded, so the change survives.
    std::filesystem::create_directories(Path("preferences.xml.tmp/inside"));
    preferences->SetText("currentpuzzle", "puzzle1003");
    EXPECT_FALSE(preferences->Refresh());
    EXPECT_EQ(preferences->GetText("currentpuzzle"), "puzzle1003");
    EXPECT_TRUE(preferences->IsDirty());

    // A plain Load, by contrast, drops unsaved changes and leaves it clean.
    preferences->Load();
    EXPECT_EQ(preferences->GetText("currentpuzzle"), "puzzle1002");
    EXPECT_FALSE(preferences->IsDirty());
}

TEST_F(PreferencesTest, TypedReadsWritesAndObjectsAgree)
{
    CPreference<float> music("musicvolume", 0.8f);
    CPreference<float> musicElsewhere("musicvolume", 0.3f); // same key, another module
    CPreference<bool> fonts("fonttransitions", true);
    CPreferences* preferences = Start();
    EXPECT_FLOAT_EQ(musicElsewhere.value, 0.8f); // the first object wrote the key

    preferences->SetFloat("musicvolume", 0.25f);
    EXPECT_FLOAT_EQ(music.value, 0.25f);
    EXPECT_FLOAT_EQ(musicElsewhere.value, 0.25f);

    const std::pair<const char*, bool> bools[] = {
        {"true", true}, {"TRUE", true}, {"True", true}, {"1", true}, {"2", true},
        {"-1", true},   {"0", false},   {"false", false}, {"yes", true}, {"on", true}, // no bool: the default
    };
    for (const auto& [text, expected] : bools)
    {
        preferences->SetText("fonttransitions", text);
        EXPECT_EQ(fonts.value, expected) << text;
        EXPECT_EQ(preferences->GetBool("fonttransitions", !expected), expected) << text;
    }

    // Defaults are written when absent and returned.
    EXPECT_FLOAT_EQ(preferences->GetFloat("shadowquality", 0.75f), 0.75f);
    EXPECT_EQ(preferences->GetText("shadowquality"), "0.750000");
    EXPECT_EQ(preferences->GetText("currentpuzzle", "puzzle1000"), "puzzle1000");
    EXPECT_EQ(preferences->GetText("currentpuzzle", "other"), "puzzle1000");
    preferences->SetText("currenthistory", "junk");
    EXPECT_FLOAT_EQ(preferences->GetFloat("currenthistory", 1.0f), 1.0f);

    // Keys and texts the file could not hold are refused, the file stays readable.
    EXPECT_FALSE(preferences->SetText("note", "say \"hi\""));
    EXPECT_FALSE(preferences->SetText("note", "a>b"));
    EXPECT_FALSE(preferences->SetText("", "x"));
    EXPECT_FALSE(preferences->SetText("two words", "x"));
    EXPECT_FALSE(preferences->SetBool("a/b", true));
    EXPECT_EQ(preferences->GetText("note"), "");
    ASSERT_TRUE(preferences->Save());
    EXPECT_EQ(Saved("currentpuzzle"), "puzzle1000");
}

TEST_F(PreferencesTest, ObjectsReadBeforeAnyLoadKeepTheirDefault)
{
    // No document yet: the object neither reads nor writes, and must not
    // recurse through the refresh of its own key.
    CPreference<bool> uploads("uploadcompressed", true);
    CPreference<float> shadows("shadowquality", 0.75f);
    uploads.Load();
    shadows.Load();
    EXPECT_TRUE(uploads.value);
    EXPECT_FLOAT_EQ(shadows.value, 0.75f);
    EXPECT_TRUE(CPreferences::Get()->GetBool("fullscreen", true));
    EXPECT_FALSE(CPreferences::Get()->IsDirty());
    EXPECT_FALSE(CPreferences::Get()->Save());
}

TEST_F(PreferencesTest, NumbersUseAPointWhateverTheLocale)
{
    Write("preferences.xml", "<preferences soundvolume=\"0.25\" />");
    CPreference<float> sound("soundvolume", 0.8f);
    const bool comma = UseCommaLocale();
    if (comma)
    {
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }

    CPreferences* preferences = Start();
    EXPECT_FLOAT_EQ(sound.value, 0.25f);
    preferences->SetFloat("musicvolume", 0.8f);
    EXPECT_EQ(preferences->GetText("musicvolume"), "0.800000");
    preferences->SetFloat("shadowquality", -1234.5f);
    EXPECT_EQ(preferences->GetText("shadowquality"), "-1234.500000");
    EXPECT_FLOAT_EQ(preferences->GetFloat("shadowquality", 0.0f), -1234.5f);
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma installed; checked in the C locale only";
}
} // namespace

// Files that once loaded but could never be saved again, or were written back
// thousands of times larger, or were set aside whole for one long value: each
// loads, takes a change, saves, and stays small and readable.
TEST(PreferencesDamageTest, WhatLoadsIsSavedSmallAndReadable)
{
    std::string nested = "<preferences soundvolume=\"0.3\">";
    for (int i = 0; i < 10000; ++i)
        nested += "<a>";
    for (int i = 0; i < 10000; ++i)
        nested += "</a>";
    nested += "</preferences>";
    std::string history = "<preferences result-puzzle1000=\"12\" currenthistory=\"22122111";
    for (int i = 0; i < 7253; ++i)
        history += i % 2 ? ",22122111" : ",33122111";
    history += "\" soundvolume=\"0.3\" />";
    const struct
    {
        const char* name;
        std::string bytes;
        const char* kept;  // a value of the file that must survive, or null
        bool said;         // something was set aside or dropped
    } cases[] = {
        {"a name that reads as markup", "<\n![CDATA[/>", nullptr, false},
        {"nested 10,000 deep", nested, nullptr, true},
        {"a move history of 7,253 stances", history, "result-puzzle1000", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CInstallDir dir("preferencesdamage");
        CWarningLines warnings;
        dir.Write("preferences.xml", c.bytes);
        CFileSystem::Get();
        CPreferences* preferences = CPreferences::Get();
        const std::string before = c.kept ? preferences->GetText(c.kept) : std::string();
        ASSERT_TRUE(preferences->SetText("currentpuzzle", "puzzle1002"));
        EXPECT_TRUE(preferences->Save());
        CPreferences::Factory(false);

        std::ifstream in(dir.File("preferences.xml"), std::ios::binary);
        const std::string saved(std::istreambuf_iterator<char>(in), {});
        EXPECT_LT(saved.size(), 4096u);
        CXmlHandle handle;
        ASSERT_TRUE(CXmlNode::LoadFile(handle, dir.File("preferences.xml"), CFileSystem::kLocAsIs));
        EXPECT_EQ(handle.Root()->GetAttribute("currentpuzzle"), "puzzle1002");
        if (c.kept)
        {
            EXPECT_EQ(before, "12");
            EXPECT_EQ(handle.Root()->GetAttribute(c.kept), "12");
            EXPECT_EQ(handle.Root()->GetAttribute("soundvolume"), "0.3");
            EXPECT_EQ(handle.Root()->GetAttribute("currenthistory"), "");
        }
        EXPECT_FALSE(std::filesystem::exists(dir.File("preferences.xml.tmp")));
        EXPECT_EQ(!warnings.Get().empty(), c.said) << "what was dropped or set aside is said";
    }
}

TEST(PreferencesDamageTest, AValueTooLongToReadBackIsRefused)
{
    CInstallDir dir("preferencesdamage");
    CFileSystem::Get();
    CPreferences* preferences = CPreferences::Get();
    EXPECT_TRUE(preferences->SetText("currenthistory", std::string(CPreferences::kMaxTextLength, '1')));
    EXPECT_FALSE(preferences->SetText("currenthistory", std::string(CPreferences::kMaxTextLength + 1, '1')));
    EXPECT_TRUE(preferences->Save());
    CPreferences::Factory(false);
    CXmlHandle handle;
    ASSERT_TRUE(CXmlNode::LoadFile(handle, dir.File("preferences.xml"), CFileSystem::kLocAsIs));
    EXPECT_EQ(handle.Root()->GetAttribute("currenthistory").size(), CPreferences::kMaxTextLength);
}
