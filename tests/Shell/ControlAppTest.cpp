// Key bindings and application commands: key presses through the game's own
// queue fire the bound commands (matched by key and modifier classes), the
// bindings table is read from the "keyboard" document (unknown keys left
// out and said once), edited by Bind, and the application commands quit,
// open the console, mute and unmute to the player's own volumes and reload.
#include "Shell/Console.h"
#include "Shell/ControlApp.h"
#include "Shell/Keyboard.h"
#include "Shell/Plovik.h"
#include "Core/Controls.h"
#include "Core/Game.h"
#include "Core/Preferences.h"
#include "Core/ScopeContext.h"
#include "InstallDir.h"
#include "Core/InterfaceValues.h"
#include "WarningLines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Writes down what reaches it behind the key bindings, and takes nothing.
struct CProbe : CControl
{
    std::vector<std::string> heard;
    bool HandleEvent(const CControlEvent& e) override
    {
        if (e.type == CControlEvent::kCommand)
            heard.push_back(e.command.name);
        else if (e.type == CControlEvent::kKeyDown)
            heard.push_back("key " + std::to_string(e.key.code));
        return false;
    }
};

class ControlAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(install.Path().empty());
        // A game left by another test knows another receiver order.
        CSingleton<CGame>::Factory(false);
        install.Write("data/game.xml",
                      R"(<game><control><receiver id="console" /><receiver id="app" /><receiver id="probe" />)"
                      R"(</control></game>)");
        CGame::Get()->AddControl("global", &probe, "probe");
    }
    void TearDown() override
    {
        CControlApp::Factory(false);
        CConsole::Factory(false);
        CKeyboard::Factory(false);
        CSingleton<CGame>::Factory(false);
    }

    CControlApp* Load(const std::string& keyboard)
    {
        install.Write("data/keyboard.xml", keyboard);
        return CControlApp::Get();
    }

    // A key press (or release) through the queue; what came out behind.
    std::vector<std::string> Press(int code, uint32_t modifiers, int type = CControlEvent::kKeyDown)
    {
        probe.heard.clear();
        CGame* game = CGame::Get();
        game->PostEvent(CControlEvent::Key(type, code, modifiers, 0));
        game->DispatchEvents();
        return probe.heard;
    }

    static std::vector<std::string> Heard(const char* what) { return std::vector<std::string>{what}; }

    CInstallDir install{"controlapp", [] {
                            CControlApp::Factory(false);
                            CConsole::Factory(false);
                        }};
    CProbe probe;
};

constexpr uint32_t kLeftShift = 0x0001, kRightShift = 0x0002, kLeftCtrl = 0x0040, kRightAlt = 0x0200,
                   kLeftMeta = 0x0400, kNumLock = 0x1000, kCapsLock = 0x2000;
} // namespace

TEST_F(ControlAppTest, KeysFireTheCommandsBoundToThem)
{
    Load(R"(<keyboard>
              <!-- comments and text are no bindings -->
              <plain key="a" />
              <shifted key="b" modifiers="shift" />
              <first key="c" />
              <second key="c" modifiers="ctrl" />
              <third key="c" modifiers="ctrl" />
              <averyverylongcommand key="d" />
              <both key="e" modifiers="ctrl,alt" />
            </keyboard>)");
    ASSERT_EQ(CControlApp::Get()->GetBindings().size(), 7u);
    const struct
    {
        int code;
        uint32_t modifiers;
        std::vector<std::string> heard;
    } cases[] = {
        // No modifiers named: none may be held, but the locks do not count.
        {'a', 0, Heard("plain")},
        {'a', kCapsLock | kNumLock, Heard("plain")},
        {'a', kLeftShift, Heard("key 97")},
        {'a', kLeftCtrl, Heard("key 97")},
        {'a', kRightAlt, Heard("key 97")},
        {'a', kLeftMeta, Heard("key 97")},
        // Either shift key, or both, and nothing more.
        {'b', kLeftShift, Heard("shifted")},
        {'b', kRightShift, Heard("shifted")},
        {'b', kLeftShift | kRightShift, Heard("shifted")},
        {'b', kLeftShift | kLeftCtrl, Heard("key 98")},
        {'b', 0, Heard("key 98")},
        // The same key with and without ctrl; the first of equal bindings.
        {'c', 0, Heard("first")},
        {'c', kLeftCtrl, Heard("second")},
        // Commands are cut to 13 characters on the way.
        {'d', 0, Heard("averyverylong")},
        {'e', kLeftCtrl | kRightAlt, Heard("both")},
        {'e', kLeftCtrl, Heard("key 101")},
        {'f', 0, Heard("key 102")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Press(c.code, c.modifiers), c.heard) << c.code << " " << c.modifiers;

    // A release posts nothing.
    EXPECT_TRUE(Press('a', 0, CControlEvent::kKeyUp).empty());
}

TEST_F(ControlAppTest, UnknownKeyNamesAreLeftUnboundAndSaidOnce)
{
    CWarningLines warnings;
    CControlApp* app = Load(R"(<keyboard><one key="F1" /><two /><three key="f1" /><one key="F1" /></keyboard>)");
    ASSERT_EQ(app->GetBindings().size(), 1u);
    EXPECT_EQ(app->GetBindings()[0].command, "three");
    EXPECT_EQ(app->GetBindings()[0].key, 282);
    // Keys the platform cannot name come with code 0: no binding takes them.
    EXPECT_EQ(Press(0, 0), Heard("key 0"));
    // One line for the document, naming the first key it cannot bind.
    const std::vector<std::string> said = warnings.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("keyboard.xml"), std::string::npos);
    EXPECT_NE(said[0].find("\"F1\""), std::string::npos);
}

TEST_F(ControlAppTest, AMissingOrBrokenDocumentLeavesNoBindings)
{
    for (const char* text : {"", "<keyboard><_quit key=\"q\""})
    {
        CWarningLines warnings;
        if (*text)
            install.Write("data/keyboard.xml", text);
        CControlApp* app = CControlApp::Get();
        EXPECT_TRUE(app->GetBindings().empty());
        EXPECT_TRUE(app->IsActive());
        const std::vector<std::string> said = warnings.Take();
        ASSERT_EQ(said.size(), 1u) << text;
        EXPECT_NE(said[0].find("keyboard.xml"), std::string::npos);
        EXPECT_EQ(Press('q', 0), Heard("key 113"));
        CControlApp::Factory(false);
    }
}

TEST_F(ControlAppTest, BindReplacesRemovesOrAppends)
{
    CControlApp* app = Load(R"(<keyboard><a key="a" /><b key="a" modifiers="shift" /><c key="c" /></keyboard>)");
    // Same key and classes (the other shift key): the command is replaced.
    app->Bind('a', kRightShift, "bb");
    // Empty command: removed, the rest keep their order.
    app->Bind('a', 0, "");
    // Nothing like it: appended.
    app->Bind('a', kLeftCtrl, "ctrl");
    std::vector<std::string> commands;
    for (const CControlApp::CBinding& binding : app->GetBindings())
        commands.push_back(binding.command);
    EXPECT_EQ(commands, (std::vector<std::string>{"bb", "c", "ctrl"}));
    EXPECT_EQ(app->GetBindings()[0].modifiers, 0x0003u);
    EXPECT_EQ(Press('a', kLeftShift), Heard("bb"));
    EXPECT_EQ(Press('a', 0), Heard("key 97"));
}

TEST_F(ControlAppTest, QuitConsoleAndUnknownCommands)
{
    CControlApp* app = Load("<keyboard />");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    CPlovik* plovik = CPlovik::Get();
    EXPECT_TRUE(plovik->running);
    EXPECT_TRUE(app->HandleEvent(CControlEvent::Command("_quit", "")));
    EXPECT_FALSE(plovik->running);
    CSingleton<CPlovik>::Factory(false);
    unsetenv("SDL_VIDEODRIVER");

    EXPECT_TRUE(app->HandleEvent(CControlEvent::Command("_console", "")));
    EXPECT_TRUE(CConsole::Get()->IsShown());
    EXPECT_TRUE(app->HandleEvent(CControlEvent::Command("_console", "")));
    EXPECT_FALSE(CConsole::Get()->IsShown());

    // Names are exact; the value plays no part.
    for (const char* name : {"_QUIT", "_rot045", "_rot09", "_rot0900", "back", "", "_mutes"})
        EXPECT_FALSE(app->HandleEvent(CControlEvent::Command(name, ""))) << name;
}

TEST_F(ControlAppTest, MuteKeepsThePlayersVolumes)
{
    CControlApp* app = Load("<keyboard><_mute key=\"m\" /></keyboard>");
    CPreferences* preferences = CPreferences::Get();
    preferences->SetFloat("musicvolume", 0.5f);
    preferences->SetFloat("soundvolume", 0.25f);

    // Through the key and the queue: the command comes back to the receiver.
    EXPECT_TRUE(Press('m', 0).empty());
    EXPECT_FLOAT_EQ(preferences->GetFloat("musicvolume", -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(preferences->GetFloat("soundvolume", -1.0f), 0.0f);
    EXPECT_EQ(CInterfaceValues::Get("muteon", -1), 1);
    EXPECT_EQ(CInterfaceValues::Get("muteoff", -1), 0);

    // The mute outlives the program: unmuting after a restart gives the
    // player's volumes back.
    ASSERT_TRUE(preferences->Save());
    ReleaseFileSingletons();
    CFileSystem::Get(); // loads the preferences, as at start-up
    EXPECT_TRUE(app->HandleEvent(CControlEvent::Command("_mute", "")));
    preferences = CPreferences::Get();
    EXPECT_FLOAT_EQ(preferences->GetFloat("musicvolume", -1.0f), 0.5f);
    EXPECT_FLOAT_EQ(preferences->GetFloat("soundvolume", -1.0f), 0.25f);
    EXPECT_EQ(CInterfaceValues::Get("muteon", -1), 0);
    EXPECT_EQ(CInterfaceValues::Get("muteoff", -1), 1);

    // Sound effects left off while the music plays come back off.
    preferences->SetFloat("soundvolume", 0.0f);
    app->ToggleMute();
    app->ToggleMute();
    EXPECT_FLOAT_EQ(preferences->GetFloat("musicvolume", -1.0f), 0.5f);
    EXPECT_FLOAT_EQ(preferences->GetFloat("soundvolume", -1.0f), 0.0f);
}

TEST_F(ControlAppTest, MuteWithoutKeptVolumesIsAlwaysHeardAgain)
{
    CControlApp* app = Load("<keyboard />");
    CPreferences* preferences = CPreferences::Get();

    // No volume stored: it counts as sound off, so the first press turns
    // sound on at 0.8 and the second mutes.
    app->ToggleMute();
    EXPECT_FLOAT_EQ(preferences->GetFloat("musicvolume", -1.0f), 0.8f);
    EXPECT_FLOAT_EQ(preferences->GetFloat("soundvolume", -1.0f), 0.8f);
    EXPECT_EQ(CInterfaceValues::Get("muteon", -1), 0);
    EXPECT_EQ(CInterfaceValues::Get("muteoff", -1), 1);
    app->ToggleMute();
    EXPECT_FLOAT_EQ(preferences->GetFloat("musicvolume", -1.0f), 0.0f);
    EXPECT_EQ(CInterfaceValues::Get("muteon", -1), 1);
    app->ToggleMute();
    EXPECT_FLOAT_EQ(preferences->GetFloat("musicvolume", -1.0f), 0.8f);

    // Silenced some other way (a slider at 0), with nothing kept: unmuting
    // must still be heard.
    preferences->SetFloat("musicvolume", 0.0f);
    preferences->SetText("mutedmusicvolume", "0");
    app->ToggleMute();
    EXPECT_FLOAT_EQ(preferences->GetFloat("musicvolume", -1.0f), 0.8f);
    EXPECT_EQ(CInterfaceValues::Get("muteoff", -1), 1);

    // Kept volumes that are none (edited by hand) come back at the default
    // too, with the file's line: the sound's "1e308" was "inf" once set.
    CWarningLines warnings;
    preferences->SetFloat("musicvolume", 0.0f);
    preferences->SetText("mutedmusicvolume", "nan");
    preferences->SetText("mutedsoundvolume", "1e308");
    app->ToggleMute();
    EXPECT_FLOAT_EQ(preferences->GetFloat("musicvolume", -1.0f), 0.8f);
    EXPECT_FLOAT_EQ(preferences->GetFloat("soundvolume", -1.0f), 0.8f);
    EXPECT_EQ(warnings.Take(), std::vector<std::string>{preferences->GetFile() +
                                                        ": <preferences> \"mutedmusicvolume\" is \"nan\", not a "
                                                        "number; using 0.8"});
}

TEST_F(ControlAppTest, RefreshKeepsUnsavedSettings)
{
    CControlApp* app = Load("<keyboard />");
    CPreferences* preferences = CPreferences::Get();
    ASSERT_TRUE(preferences->SetText("currentpuzzle", "puzzle1234"));
    ASSERT_TRUE(preferences->IsDirty());
    EXPECT_TRUE(app->HandleEvent(CControlEvent::Command("_refresh", "")));
    EXPECT_EQ(preferences->GetText("currentpuzzle"), "puzzle1234");
    EXPECT_FALSE(preferences->IsDirty());
    std::ifstream saved(CPreferences::SavePath());
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("puzzle1234"), std::string::npos);
}
