// Key names: the whole table against the platform's codes, the exact and
// case-sensitive match, the entity words, and the modifier words.
#include "Shell/Keyboard.h"

#include <SDL/SDL_keysym.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

TEST(KeyNames, TheTableNamesThePlatformsKeys)
{
    // 139 rows: the gesture keys come twice, once after "del" and once last.
    ASSERT_EQ(KeyNameCount(), 139);
    const CKeyName* table = KeyNameTable();
    EXPECT_STREQ(table[0].name, "back");
    EXPECT_STREQ(table[71].name, "gback");
    EXPECT_STREQ(table[137].name, "gback");
    EXPECT_STREQ(table[138].name, "gnext");

    // Every name is NUL-terminated within its 16 bytes, and every code names
    // one key only (the gesture pair apart).
    std::set<int> codes;
    int repeats = 0;
    for (int i = 0; i < KeyNameCount(); ++i)
    {
        EXPECT_LT(std::strlen(table[i].name), 16u) << i;
        if (!codes.insert(table[i].code).second)
            ++repeats;
    }
    EXPECT_EQ(repeats, 2);

    // The names against SDL 1.2's own key symbols.
    const struct
    {
        const char* name;
        int code;
    } cases[] = {{"back", SDLK_BACKSPACE}, {"tab", SDLK_TAB},       {"clr", SDLK_CLEAR},
                 {"ret", SDLK_RETURN},     {"pause", SDLK_PAUSE},   {"esc", SDLK_ESCAPE},
                 {" ", SDLK_SPACE},        {"!", SDLK_EXCLAIM},     {"&quot;", SDLK_QUOTEDBL},
                 {"#", SDLK_HASH},         {"$", SDLK_DOLLAR},      {"&amp;", SDLK_AMPERSAND},
                 {"'", SDLK_QUOTE},        {"(", SDLK_LEFTPAREN},   {"/", SDLK_SLASH},
                 {"0", SDLK_0},            {"9", SDLK_9},           {":", SDLK_COLON},
                 {";", SDLK_SEMICOLON},    {"&lt;", SDLK_LESS},     {"=", SDLK_EQUALS},
                 {"&gt;", SDLK_GREATER},   {"?", SDLK_QUESTION},    {"@", SDLK_AT},
                 {"[", SDLK_LEFTBRACKET},  {"\\", SDLK_BACKSLASH},  {"]", SDLK_RIGHTBRACKET},
                 {"^", SDLK_CARET},        {"_", SDLK_UNDERSCORE},  {"`", SDLK_BACKQUOTE},
                 {"a", SDLK_a},            {"z", SDLK_z},           {"del", SDLK_DELETE},
                 {"gback", 231},           {"gnext", 229},          {"kp0", SDLK_KP0},
                 {"kp9", SDLK_KP9},        {"kp.", SDLK_KP_PERIOD}, {"kp/", SDLK_KP_DIVIDE},
                 {"kp*", SDLK_KP_MULTIPLY}, {"kp-", SDLK_KP_MINUS}, {"kp+", SDLK_KP_PLUS},
                 {"kpenter", SDLK_KP_ENTER}, {"kp=", SDLK_KP_EQUALS}, {"up", SDLK_UP},
                 {"down", SDLK_DOWN},      {"right", SDLK_RIGHT},   {"left", SDLK_LEFT},
                 {"ins", SDLK_INSERT},     {"home", SDLK_HOME},     {"end", SDLK_END},
                 {"pgup", SDLK_PAGEUP},    {"pgdn", SDLK_PAGEDOWN}, {"f1", SDLK_F1},
                 {"f11", SDLK_F11},        {"f15", SDLK_F15},       {"numlock", SDLK_NUMLOCK},
                 {"capslock", SDLK_CAPSLOCK}, {"scrolllock", SDLK_SCROLLOCK}, {"rshift", SDLK_RSHIFT},
                 {"lshift", SDLK_LSHIFT},  {"rctrl", SDLK_RCTRL},   {"lctrl", SDLK_LCTRL},
                 {"ralt", SDLK_RALT},      {"lalt", SDLK_LALT},     {"rmeta", SDLK_RMETA},
                 {"lmeta", SDLK_LMETA},    {"lsuper", SDLK_LSUPER}, {"rsuper", SDLK_RSUPER},
                 {"mode", SDLK_MODE},      {"compose", SDLK_COMPOSE}, {"help", SDLK_HELP},
                 {"print", SDLK_PRINT},    {"sysreq", SDLK_SYSREQ}, {"break", SDLK_BREAK},
                 {"menu", SDLK_MENU},      {"power", SDLK_POWER},   {"euro", SDLK_EURO},
                 {"undo", SDLK_UNDO}};
    for (const auto& c : cases)
        EXPECT_EQ(LookupKeyName(c.name), c.code) << c.name;
}

TEST(KeyNames, OnlyTheExactNameIsKnown)
{
    // Case, other words for a key, bare characters XML cannot hold, blanks
    // and the empty name: all unknown (0).
    for (const char* name : {"F1", "Esc", "A", "enter", "return", "\"", "&", "<", ">", "", " f1", "f1 ", "f16",
                             "kp", "%", "space", "&quot"})
        EXPECT_EQ(LookupKeyName(name), 0) << "[" << name << "]";
    // A name with a NUL inside is no row's name either.
    EXPECT_EQ(LookupKeyName(std::string("f1\0x", 4)), 0);
}

TEST(KeyNames, ModifierWordsCombine)
{
    const struct
    {
        const char* list;
        uint16_t mask;
    } cases[] = {{"shift", 0x0003},     {"ctrl", 0x00C0},      {"alt", 0x0300},        {"cmd", 0x0C00},
                 {"shift,ctrl", 0x00C3}, {"ctrl, alt", 0x00C0}, {"shift,shift", 0x0003}, {"hyper", 0},
                 {"", 0},                {"Shift", 0},          {",ctrl,", 0x00C0},     {"shift,ctrl,alt,cmd", 0x0FC3}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseKeyModifiers(c.list), c.mask) << c.list;
    EXPECT_EQ(CKeyboard::Get()->ParseModifiers("alt"), 0x0300);
    EXPECT_EQ(CKeyboard::Get()->Lookup("esc"), 27);
    CKeyboard::Factory(false);
}
