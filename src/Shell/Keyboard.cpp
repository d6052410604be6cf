// The key-name table and the modifier words; see Keyboard.h.
#include "Shell/Keyboard.h"

#include "Core/StringUtil.h"

#include <cstring>
#include <vector>

// Turns key names into key codes and modifier words into a bit mask. The name lookup and both
// table accessors go through one table, built on first use and left unchanged from then on, so a
// row pointer handed out stays good while the program runs. Parsing modifiers does not touch the
// table.
REGISTER_SINGLETON(CKeyboard, "global", 50)

namespace
{
// Built once, in the order lookups walk: where a name appears twice (the
// handheld's "gback" and "gnext" gesture keys) the first row answers, and
// both rows give the same code anyway.
std::vector<CKeyName> BuildTable()
{
    std::vector<CKeyName> rows;
    const auto add = [&rows](int32_t code, const char* name) {
        // The name starts zero-filled and at most 15 bytes are copied, so it stays terminated; a
        // longer name would be cut and no longer match its full spelling.
        CKeyName row{code, {}};
        std::strncpy(row.name, name, sizeof row.name - 1);
        rows.push_back(row);
    };
    // Names take consecutive codes, so their order is the mapping and `count` must equal the
    // array's length; nothing checks it.
    const auto addRun = [&add](int32_t first, const char* const* names, int count) {
        for (int i = 0; i < count; ++i)
            add(first + i, names[i]);
    };
    const auto addCharacters = [&add](char first, char last) {
        for (char c = first; c <= last; ++c)
        {
            const char name[2] = {c, '\0'};
            add(static_cast<unsigned char>(c), name);
        }
    };

    add(8, "back");
    add(9, "tab");
    add(12, "clr");
    add(13, "ret");
    add(19, "pause");
    add(27, "esc");
    add(32, " ");
    add(33, "!");
    add(34, "&quot;");
    add(35, "#");
    add(36, "$");
    add(38, "&amp;");
    add(39, "'");
    addCharacters('(', '/');
    addCharacters('0', '9');
    add(58, ":");
    add(59, ";");
    add(60, "&lt;");
    add(61, "=");
    add(62, "&gt;");
    add(63, "?");
    add(64, "@");
    // Codes 65 to 90 get no row, so "a" gives 97 but "A" gives 0.
    addCharacters('[', '`');
    addCharacters('a', 'z');
    add(127, "del");
    add(231, "gback");
    add(229, "gnext");
    static const char* const keypad[] = {"kp0", "kp1", "kp2", "kp3", "kp4",     "kp5", "kp6", "kp7", "kp8",
                                         "kp9", "kp.", "kp/", "kp*", "kp-", "kp+", "kpenter", "kp="};
    // Seventeen names fill 256 to 272, so "kpenter", at index 15, is 271 and the next run starts
    // at 273.
    addRun(256, keypad, 17);
    static const char* const moves[] = {"up", "down", "right", "left", "ins", "home", "end", "pgup", "pgdn"};
    addRun(273, moves, 9);
    static const char* const functions[] = {"f1", "f2",  "f3",  "f4",  "f5",  "f6",  "f7", "f8",
                                            "f9", "f10", "f11", "f12", "f13", "f14", "f15"};
    addRun(282, functions, 15);
    static const char* const locks[] = {"numlock", "capslock", "scrolllock"};
    addRun(300, locks, 3);
    static const char* const modifiers[] = {"rshift", "lshift", "rctrl", "lctrl",  "ralt",
                                            "lalt",   "rmeta",  "lmeta", "lsuper", "rsuper"};
    addRun(303, modifiers, 10);
    static const char* const others[] = {"mode",   "compose", "help",  "print", "sysreq",
                                         "break",  "menu",    "power", "euro",  "undo"};
    // Ends at 322, the highest code CInput has room for.
    addRun(313, others, 10);
    add(231, "gback");
    add(229, "gnext");
    return rows;
}

const std::vector<CKeyName>& Table()
{
    static const std::vector<CKeyName> table = BuildTable();
    return table;
}
} // namespace

const CKeyName* KeyNameTable()
{
    return Table().data();
}

int KeyNameCount()
{
    return static_cast<int>(Table().size());
}

int32_t LookupKeyName(const std::string& name)
{
    if (name.empty())
        return 0;
    // No row has code 0, so 0 can stand for "not found".
    for (const CKeyName& row : Table())
        if (name == row.name)
            return row.code;
    return 0;
}

uint16_t ParseKeyModifiers(const std::string& list)
{
    uint16_t mask = 0;
    // Only a null field ends this loop.
    for (unsigned i = 0;; ++i)
    {
        const char* field = StringGetField(list, i);
        if (!field)
            break;
        if (std::strcmp(field, "shift") == 0)
            mask |= kModifierShift;
        else if (std::strcmp(field, "ctrl") == 0)
            mask |= kModifierCtrl;
        else if (std::strcmp(field, "alt") == 0)
            mask |= kModifierAlt;
        else if (std::strcmp(field, "cmd") == 0)
            mask |= kModifierCmd;
    }
    // "shift,ctrl" gives 0x0003 | 0x00C0 = 0x00C3; all four words give 0x0FC3, which fits 16 bits.
    return mask;
}
