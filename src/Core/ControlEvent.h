// CControlEvent: the fixed 32-byte record in which every pointer action, key
// and named command travels from the device or the game code to the input
// receivers. Records are copied by value into per-scope queues.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

struct CControlEvent
{
    enum Type : int32_t
    {
        kMove = 0,
        kPress = 1,
        kRelease = 2,
        kKeyDown = 3,
        kKeyUp = 4,
        kCommand = 5,
    };

    // Button bits of `held` and `changed`: the mouse buttons 1 to 5; a touch is
    // the left button.
    enum Button : uint8_t
    {
        kLeft = 1,
        kMiddle = 2,
        kRight = 4,
        kWheelUp = 8,
        kWheelDown = 16,
    };

    // Longest command name or value; each is always followed by a NUL.
    static constexpr int kTextLength = 13;

    struct CPointer
    {
        float x;         // view coordinates
        float y;
        uint8_t held;    // buttons held after the event
        uint8_t changed; // the button that went down or up
    };

    struct CKey
    {
        int32_t code;       // the platform's key symbol
        uint32_t modifiers; // one bit per modifier key held
        uint16_t unicode;   // character of the key; 0 in key-up records
    };

    struct CCommand
    {
        char name[kTextLength + 1];
        char value[kTextLength + 1];
    };

    int32_t type;
    union
    {
        CPointer pointer;
        CKey key;
        CCommand command;
    };

    static CControlEvent Pointer(int32_t type, float x, float y, uint8_t held, uint8_t changed)
    {
        CControlEvent e = Blank(type);
        e.pointer.x = x;
        e.pointer.y = y;
        e.pointer.held = held;
        e.pointer.changed = changed;
        return e;
    }

    static CControlEvent Key(int32_t type, int32_t code, uint32_t modifiers, uint16_t unicode)
    {
        CControlEvent e = Blank(type);
        e.key.code = code;
        e.key.modifiers = modifiers;
        e.key.unicode = unicode;
        return e;
    }

    // Name and value are cut to 13 characters, never rejected; null reads as
    // empty.
    static CControlEvent Command(const char* name, const char* value)
    {
        CControlEvent e = Blank(kCommand);
        CopyText(e.command.name, name);
        CopyText(e.command.value, value);
        return e;
    }

    bool IsCommand(const char* name) const
    {
        return type == kCommand && std::strcmp(command.name, name ? name : "") == 0;
    }

private:
    static CControlEvent Blank(int32_t type)
    {
        CControlEvent e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        return e;
    }

    static void CopyText(char (&target)[kTextLength + 1], const char* text)
    {
        int i = 0;
        for (; text && i < kTextLength && text[i]; ++i)
            target[i] = text[i];
        for (; i <= kTextLength; ++i)
            target[i] = '\0';
    }
};

static_assert(sizeof(CControlEvent) == 32, "the input record is 32 bytes");
static_assert(offsetof(CControlEvent, command) == 4, "payload follows the type");
static_assert(std::is_trivially_copyable<CControlEvent>::value, "records are copied as bytes");
