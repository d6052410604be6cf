// CControlApp: the application's own receiver (id "app" in "global"). It
// turns key presses into commands through the bindings of the "keyboard"
// document, and it carries out the application commands, whose names begin
// with "_": quit, full screen, mute, console, refresh and the four screen
// orientations. The commands reach it from its own bindings, from interface
// markup and from any code that posts them.
//
// A binding matches a key record by its key and by each modifier class
// (shift, ctrl, alt, cmd): a class the binding names must be held (either
// key of it), a class it does not name must not be; the lock keys take no
// part. The first binding that matches wins.
#pragma once

#include "Core/Base.h"
#include "Core/Control.h"
#include "Core/Singleton.h"

#include <cstdint>
#include <string>
#include <vector>

class CXmlNode;

class CControlApp : public CBase, public CControl, public CSingleton<CControlApp>
{
public:
    struct CBinding
    {
        int32_t key = 0;
        // Built from the four class masks of Keyboard.h only.
        uint32_t modifiers = 0;
        std::string command;
    };

    // Registers the receiver; the bindings come with Init.
    CControlApp();
    ~CControlApp() override;

    // Reads the "keyboard" document from the data directory. A missing or
    // broken document leaves no bindings and says so on stderr.
    CBase* Init() override;
    // Appends one binding per child element of `root`: the element's name is
    // the command, "key" the key name and "modifiers" the comma-separated
    // modifier words. An element without a known key is left out and said
    // once on stderr: binding it to code 0 would fire on every key the
    // platform cannot name.
    void LoadBindings(CXmlNode& root);

    // Replaces the command of the binding with the same key and modifier
    // classes, removes that binding when the command is empty, or appends a
    // new one.
    void Bind(int32_t key, uint32_t modifiers, const std::string& command);
    // The first binding that a press of `key` with `modifiers` held fires;
    // null when none does.
    const CBinding* FindBinding(int32_t key, uint32_t modifiers) const;
    const std::vector<CBinding>& GetBindings() const { return m_bindings; }

    // Posts the command of the matching binding; false when none matches.
    bool OnKey(const CControlEvent& e) override;
    // Carries out the application commands (names compared exactly); false
    // for any other name.
    bool OnCommand(const CControlEvent& e) override;

    // Sound off when the music is on, else back on: muting keeps the
    // player's music and sound volumes (under "mutedmusicvolume" and
    // "mutedsoundvolume", so a mute survives a restart) and unmuting gives
    // them back. Interface panes hear of it through "muteon" and "muteoff".
    void ToggleMute();

private:
    std::vector<CBinding> m_bindings;
};
