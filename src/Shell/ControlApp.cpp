// Key bindings and the application commands; see ControlApp.h.
#include "Shell/ControlApp.h"

#include "Shell/Console.h"
#include "Shell/Keyboard.h"
#include "Shell/Plovik.h"
#include "Shell/ScreenRotate.h"
#include "Audio/Audio.h"
#include "Core/Broadcasts.h"
#include "Core/FileSystem.h"
#include "Core/Game.h"
#include "Core/NumberReader.h"
#include "Core/Preferences.h"
#include "Core/Rule.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"
#include "Graphics/MaterialSet.h"
#include "Core/InterfaceValues.h"

#include <cstdlib>
#include <cstring>

REGISTER_SINGLETON(CControlApp, "global", 50)

namespace
{
constexpr uint32_t kClasses[] = {kModifierShift, kModifierCtrl, kModifierAlt, kModifierCmd};

// Whether two masks hold the same modifier classes, each class present when
// either of its keys is.
bool SameClasses(uint32_t a, uint32_t b)
{
    for (uint32_t mask : kClasses)
        if (((a & mask) != 0) != ((b & mask) != 0))
            return false;
    return true;
}

// A stored volume to give back; `fallback` when there is none, and, with
// the file's line, when it is no volume (a hand-edited "nan" or "1e308").
float StoredVolume(const std::string& key, float fallback)
{
    CPreferences* preferences = CPreferences::Get();
    const std::string text = preferences->GetText(key);
    if (text.empty())
        return fallback;
    CNumberReader reader(preferences->GetFile());
    return reader.Float(text, "<preferences> \"" + key + "\"", fallback, 0.0f, 1.0f);
}
} // namespace

CControlApp::CControlApp()
{
    Register("global", "app");
}

CControlApp::~CControlApp() = default;

CBase* CControlApp::Init()
{
    CXmlHandle document;
    std::string reason;
    if (!CXmlNode::LoadFile(document, "keyboard", CFileSystem::kLocData, &reason) || !document.Root())
    {
        Warning("no key bindings: keyboard.xml: " + reason);
        return this;
    }
    LoadBindings(*document.Root());
    return this;
}

void CControlApp::LoadBindings(CXmlNode& root)
{
    CKeyboard* keyboard = CKeyboard::Get();
    for (CXmlNode* element = root.FirstChild(); element; element = element->NextSibling())
    {
        if (element->Name() == "__content")
            continue;
        const std::string& name = element->GetAttribute("key");
        const int32_t key = keyboard->Lookup(name);
        if (key == 0)
        {
            // Once for the document: a damaged one would otherwise say a line
            // for every binding.
            WarningOnce("keyboard.xml unbound",
                        "keyboard.xml: no key named \"" + name + "\" for \"" + element->Name() + "\": left unbound");
            continue;
        }
        CBinding binding;
        binding.key = key;
        binding.modifiers = keyboard->ParseModifiers(element->GetAttribute("modifiers"));
        binding.command = element->Name();
        m_bindings.push_back(binding);
    }
}

void CControlApp::Bind(int32_t key, uint32_t modifiers, const std::string& command)
{
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it)
    {
        if (it->key != key || !SameClasses(it->modifiers, modifiers))
            continue;
        if (command.empty())
            m_bindings.erase(it);
        else
            it->command = command;
        return;
    }
    CBinding binding;
    binding.key = key;
    binding.modifiers = modifiers;
    binding.command = command;
    m_bindings.push_back(binding);
}

const CControlApp::CBinding* CControlApp::FindBinding(int32_t key, uint32_t modifiers) const
{
    for (const CBinding& binding : m_bindings)
        if (binding.key == key && SameClasses(binding.modifiers, modifiers))
            return &binding;
    return nullptr;
}

bool CControlApp::OnKey(const CControlEvent& e)
{
    if (e.type != CControlEvent::kKeyDown)
        return false;
    const CBinding* binding = FindBinding(e.key.code, e.key.modifiers);
    if (!binding)
        return false;
    CGame::Get()->PostCommand(binding->command.c_str());
    return true;
}

bool CControlApp::OnCommand(const CControlEvent& e)
{
    const char* name = e.command.name;
    if (std::strcmp(name, "_quit") == 0)
    {
        CPlovik::Get()->running = false;
    }
    else if (std::strcmp(name, "_fullscreen") == 0)
    {
        CPlovik* app = CPlovik::Get();
        app->SetVideoMode(!app->fullscreen, Vector2<int>::Max);
    }
    else if (std::strcmp(name, "_mute") == 0)
    {
        ToggleMute();
    }
    else if (std::strcmp(name, "_console") == 0)
    {
        CConsole::Get()->Toggle();
    }
    else if (std::strcmp(name, "_refresh") == 0)
    {
        CResizes::BroadcastResize();
        CMaterialSet::Get()->Reload();
        // Unsaved settings are written first, or reading the file again would
        // lose them.
        CPreferences::Get()->Refresh();
    }
    else if (std::strncmp(name, "_rot", 4) == 0 && (std::strcmp(name + 4, "000") == 0 ||
                                                    std::strcmp(name + 4, "090") == 0 ||
                                                    std::strcmp(name + 4, "180") == 0 ||
                                                    std::strcmp(name + 4, "270") == 0))
    {
        CScreenRotate::Get()->Rotate(static_cast<float>(std::atoi(name + 4)));
    }
    else
    {
        return false;
    }
    return true;
}

void CControlApp::ToggleMute()
{
    CPreferences* preferences = CPreferences::Get();
    // A missing volume is written as 0 and counts as sound off, so this
    // press turns sound on. (The game registers the volume with its default
    // at start-up, so only a document that lost the key gets here.)
    const float music = preferences->GetFloat("musicvolume", 0.0f);
    int muted = 0;
    if (music > 0.0f)
    {
        preferences->SetFloat("mutedmusicvolume", music);
        preferences->SetFloat("mutedsoundvolume", preferences->GetFloat("soundvolume", CAudio::kDefaultVolume));
        preferences->SetFloat("musicvolume", 0.0f);
        preferences->SetFloat("soundvolume", 0.0f);
        muted = 1;
    }
    else
    {
        // Unmuting must be heard: a kept music volume of nothing (or none
        // kept) comes back at the default.
        float keptMusic = StoredVolume("mutedmusicvolume", CAudio::kDefaultVolume);
        if (!(keptMusic > 0.0f))
            keptMusic = CAudio::kDefaultVolume;
        const float keptSound = StoredVolume("mutedsoundvolume", CAudio::kDefaultVolume);
        preferences->SetFloat("musicvolume", keptMusic);
        preferences->SetFloat("soundvolume", keptSound >= 0.0f ? keptSound : CAudio::kDefaultVolume);
    }
    CInterfaceValues::Set("muteon", muted);
    CInterfaceValues::Set("muteoff", 1 - muted);
}
