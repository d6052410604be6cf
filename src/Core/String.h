// CString: the engine's case-insensitive string. It stores and behaves like a
// std::string, but every comparison with it ignores ASCII case, so it orders
// the keys of name registries and holds text-valued rules.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

class CString : public std::string
{
public:
    CString() = default;
    // A null pointer gives the empty string.
    CString(const char* text) : std::string(text ? text : "") {}
    CString(const std::string& text) : std::string(text) {}
    CString(std::string&& text) : std::string(std::move(text)) {}

    // True when the texts are equal ignoring case and of equal length; a null
    // text reads as empty.
    bool EqualsNoCase(const char* text) const;

    // Case-insensitive three-way comparison: the characters of the shorter text
    // decide first, then the shorter text orders first. Null reads as empty.
    static int CompareNoCase(const char* a, size_t aLength, const char* b, size_t bLength);
    static int CompareNoCase(const std::string& a, const std::string& b);
    static int CompareNoCase(const std::string& a, const char* b);
};

// Hasher for unordered containers of CString: texts that differ only in case
// hash alike, as they compare equal.
struct CStringHasher
{
    size_t operator()(const CString& text) const;
};

// Every comparison that has a CString on either side ignores case, also against
// std::string and character arrays (without these the std::string operators
// would be chosen and compare case-sensitively).
#define FROG_CSTRING_COMPARISON(op)                                                                              \
    inline bool operator op(const CString& a, const CString& b) { return CString::CompareNoCase(a, b) op 0; }    \
    inline bool operator op(const CString& a, const std::string& b) { return CString::CompareNoCase(a, b) op 0; } \
    inline bool operator op(const std::string& a, const CString& b) { return CString::CompareNoCase(a, b) op 0; } \
    inline bool operator op(const CString& a, const char* b) { return CString::CompareNoCase(a, b) op 0; }        \
    inline bool operator op(const char* a, const CString& b) { return 0 op CString::CompareNoCase(b, a); }

FROG_CSTRING_COMPARISON(==)
FROG_CSTRING_COMPARISON(!=)
FROG_CSTRING_COMPARISON(<)
FROG_CSTRING_COMPARISON(>)
FROG_CSTRING_COMPARISON(<=)
FROG_CSTRING_COMPARISON(>=)

#undef FROG_CSTRING_COMPARISON
