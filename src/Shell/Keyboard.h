// Key names: the words by which the "keyboard" document names keys and
// modifier keys, turned into the platform's key codes (SDL 1.2 key symbols,
// what key records carry) and modifier masks (SDL 1.2's modifier bits).
// Names are compared exactly: "f1" is a key, "F1" is not. The characters
// that XML cannot hold bare are named by their entity words ("&amp;" is the
// ampersand key), as the document reader keeps entities as they stand.
#pragma once

#include "Core/Base.h"
#include "Core/Singleton.h"

#include <cstdint>
#include <string>

// One row of the key-name table.
struct CKeyName
{
    int32_t code;
    char name[16];
};

// The modifier masks of the four modifier classes; a class is present in a
// mask when either of its bits (left or right key) is set.
constexpr uint32_t kModifierShift = 0x0003;
constexpr uint32_t kModifierCtrl = 0x00C0;
constexpr uint32_t kModifierAlt = 0x0300;
constexpr uint32_t kModifierCmd = 0x0C00;

// The code of the first row named exactly `name`; 0 when none is (the empty
// name included).
int32_t LookupKeyName(const std::string& name);
// Comma-separated words "shift", "ctrl", "alt", "cmd", or-ed together; other
// words (other case, blanks around them, empty) add nothing.
uint16_t ParseKeyModifiers(const std::string& list);

// The table, in its fixed order.
const CKeyName* KeyNameTable();
int KeyNameCount();

// The conversions as a "global" singleton, for code that fetches services
// that way; it holds no state.
class CKeyboard : public CBase, public CSingleton<CKeyboard>
{
public:
    int32_t Lookup(const std::string& name) const { return LookupKeyName(name); }
    uint16_t ParseModifiers(const std::string& list) const { return ParseKeyModifiers(list); }
};
