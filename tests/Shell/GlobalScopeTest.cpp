// The order in which the "global" scope is built at start-up: its singletons'
// factories run by priority and then by key, and what each one brings up with
// it. Shutdown releases them in the reverse order, so this order also decides
// that the application object (keyed "CEngine") outlives everything that
// draws and goes before the dictionary.
#include "Game/Startup.h"
#include "Shell/ControlApp.h"
#include "Shell/Debug.h"
#include "Shell/Gesture.h"
#include "Shell/Input.h"
#include "Shell/Keyboard.h"
#include "Shell/Plovik.h"
#include "Core/Delay.h"
#include "Core/Dictionary.h"
#include "Core/Game.h"
#include "Core/Preferences.h"
#include "Core/Singleton.h"
#include "Graphics/Border.h"
#include "Graphics/GlTestContext.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/OpenGL.h"
#include "Graphics/TextureSet.h"
#include "InstallDir.h"
#include "Puzzle/MoveMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
struct CProbe
{
    const char* name;
    bool (*exists)();
    void (*release)();
};

template <class T>
bool Exists()
{
    return CSingleton<T>::Exists() != nullptr;
}

template <class T>
void Release()
{
    CSingleton<T>::Factory(false);
}

#define FROG_PROBE(T) {#T, &Exists<T>, &Release<T>}

const CProbe kProbes[] = {
    FROG_PROBE(CDebug),   FROG_PROBE(CDelay),   FROG_PROBE(CDictionary), FROG_PROBE(CPlovik),      FROG_PROBE(CGame),
    FROG_PROBE(CInput),   FROG_PROBE(CMaterialSet), FROG_PROBE(CMoveMap),    FROG_PROBE(COpenGL),
    FROG_PROBE(CPreferences), FROG_PROBE(CTextureSet), FROG_PROBE(CBorder), FROG_PROBE(CGesture),
    FROG_PROBE(CControlApp),  FROG_PROBE(CKeyboard),
};

// One entry per factory run: the probed singletons that came to exist in it.
std::vector<std::string> s_steps;
std::set<std::string> s_seen;

void RecordStep()
{
    std::string made;
    for (const CProbe& probe : kProbes)
        if (probe.exists() && s_seen.insert(probe.name).second)
            made += (made.empty() ? "" : "+") + std::string(probe.name);
    s_steps.push_back(made);
}
} // namespace

TEST(GlobalScope, IsBuiltInTheOrderOfItsKeys)
{
    REQUIRE_GL();
    CInstallDir install("frogglobal");
    ASSERT_FALSE(install.Path().empty());
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The GL test context brings up a few of them; start from none.
    for (auto it = std::rbegin(kProbes); it != std::rend(kProbes); ++it)
        it->release();

    s_steps.clear();
    s_seen.clear();
    // The install holds no grid of pads: the start-up refuses to go on.
    CSingletonBase::SetProgressHook(&RecordStep);
    CSingletonBase::CreateScope("global");
    CSingletonBase::SetProgressHook(nullptr);
    EXPECT_EQ(CStartup::Refused(), "no puzzle grid: buttons.xml: missing");

    // The factories of priority 50 in key order, then the start-up (100),
    // which here stops at its check of the grid's documents, before it
    // builds the "frontend" and "maingame" scopes.
    // The key bindings register with the game and read their document (the
    // preferences come up with the file system), and the border (keyed to
    // come after the application object) brings the texture set: each is
    // then made a step early, and its own step makes nothing new.
    // The font cache makes nothing until asked for a font, and the buttons
    // (first by key) nothing until asked for a look. The options pane (60)
    // comes after every service and before the start-up.
    EXPECT_EQ(s_steps, (std::vector<std::string>{"", "CGame+CPreferences+CControlApp", "", "CDebug", "CDelay", "CDictionary", "CPlovik", "", "", "CGesture",
                                                  "CInput", "CKeyboard", "CMaterialSet", "CMoveMap", "COpenGL", "", "", "CTextureSet+CBorder", "", "", ""}));

    CSingletonBase::DestroyScope("global");
    unsetenv("SDL_VIDEODRIVER");
    for (const CProbe& probe : kProbes)
        EXPECT_FALSE(probe.exists()) << probe.name << " outlives the scope";
}
