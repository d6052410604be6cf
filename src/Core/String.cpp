// Case-insensitive comparison of CString.
#include "Core/String.h"

#include <cstring>

namespace
{

// ASCII-only, and independent of the locale, so that key order never changes
// with the user's settings.
inline unsigned char LowerAscii(char c)
{
    // Unsigned, so bytes above 127 order after ASCII instead of turning negative where char is
    // signed.
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

} // namespace

int CString::CompareNoCase(const char* a, size_t aLength, const char* b, size_t bLength)
{
    const size_t common = aLength < bLength ? aLength : bLength;
    for (size_t i = 0; i < common; ++i)
    {
        const unsigned char ca = LowerAscii(a[i]);
        const unsigned char cb = LowerAscii(b[i]);
        // The first differing byte decides, whatever the lengths: "Ab" against "aC" compares b
        // with c and gives -1.
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // The common part matched, so length decides: "Pond" against "ponds" gives -1.
    if (aLength == bLength)
        return 0;
    return aLength < bLength ? -1 : 1;
}

int CString::CompareNoCase(const std::string& a, const std::string& b)
{
    return CompareNoCase(a.data(), a.size(), b.data(), b.size());
}

int CString::CompareNoCase(const std::string& a, const char* b)
{
    if (!b)
        b = "";
    return CompareNoCase(a.data(), a.size(), b, std::strlen(b));
}

bool CString::EqualsNoCase(const char* text) const
{
    return CompareNoCase(*this, text) == 0;
}

size_t CStringHasher::operator()(const CString& text) const
{
    // FNV-1a over the lower-cased bytes.
    size_t h = static_cast<size_t>(14695981039346656037ull);
    for (char c : text)
    {
        // Must fold case exactly as CompareNoCase does; otherwise keys that compare equal could
        // land in different buckets and an unordered container would miss them.
        h ^= LowerAscii(c);
        h *= static_cast<size_t>(1099511628211ull);
    }
    return h;
}
