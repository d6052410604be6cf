// Fuzz target of the "keyboard" document: arbitrary bytes written as the
// scratch data directory's "keyboard", read by the real key bindings, and
// every binding pressed: each must hold a named key and only class masks,
// and a press may post nothing but its binding's command.
#include "FuzzTarget.h"

#include "Shell/ControlApp.h"
#include "Shell/Keyboard.h"
#include "Core/Controls.h"
#include "Core/Game.h"
#include "Core/ScopeContext.h"
#include "Core/Warning.h"

#include <cstdlib>
#include <string>

namespace
{
void Quiet(const std::string&) {}
} // namespace

FROG_FUZZ_TARGET(Keyboard)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    if (Fuzz::WriteFile(dir + "data/keyboard.xml", data, size).empty())
        return 0;
    SetWarningSink(&Quiet);
    CControlApp::Factory(false);
    CControlApp* app = CControlApp::Get();
    constexpr uint32_t kClasses = kModifierShift | kModifierCtrl | kModifierAlt | kModifierCmd;
    CControls* queue = CGame::Get()->GetCurrentContext()->GetOrCreateControls();
    for (const CControlApp::CBinding& binding : app->GetBindings())
    {
        if (binding.key == 0 || (binding.modifiers & ~kClasses) != 0)
            std::abort();
        const size_t before = queue->CountQueued();
        if (!app->HandleEvent(CControlEvent::Key(CControlEvent::kKeyDown, binding.key, binding.modifiers, 0)))
            std::abort();
        if (queue->CountQueued() != before + 1)
            std::abort();
    }
    // The commands posted are left undelivered: some would end the program.
    CSingleton<CGame>::Factory(false);
    CControlApp::Factory(false);
    SetWarningSink(nullptr);
    return 0;
}
