// SuperFastHash over the bytes of a name, reading the name once, four bytes a
// step, without allocating.
#include "Core/HashName.h"

#include <cstring>

namespace
{

// Little-endian 16-bit read from bytes, so the result does not depend on the
// machine's byte order or alignment.
inline uint32_t Read16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

} // namespace

uint32_t HashName(const char* name)
{
    if (!name || !name[0])
        return 0;

    // Bytes are read as unsigned throughout: a sign-extended tail byte of 0x80
    // or above would give names with accented letters a different identifier.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
    const size_t length = std::strlen(name);
    uint32_t h = static_cast<uint32_t>(length);

    for (size_t groups = length >> 2; groups > 0; --groups, p += 4)
    {
        h += Read16(p);
        const uint32_t t = (Read16(p + 2) << 11) ^ h;
        h = (h << 16) ^ t;
        h += h >> 11;
    }

    switch (length & 3)
    {
    case 3:
        h += Read16(p);
        h ^= h << 16;
        h ^= static_cast<uint32_t>(p[2]) << 18;
        h += h >> 11;
        break;
    case 2:
        h += Read16(p);
        h ^= h << 11;
        h += h >> 17;
        break;
    case 1:
        h += p[0];
        h ^= h << 10;
        h += h >> 1;
        break;
    default:
        break;
    }

    h ^= h << 3;
    h += h >> 5;
    h ^= h << 4;
    h += h >> 17;
    h ^= h << 25;
    h += h >> 6;
    return h;
}

uint32_t HashName(const std::string& name)
{
    // Hashes up to the first zero byte, like the character-array form, so both
    // forms of one name always agree.
    return HashName(name.c_str());
}
