// Free text functions shared by the document readers: the comma-list field
// reader, the hex colour reader and small search and copy helpers, plus the bit
// count the texture code uses. Each takes a zero-terminated character array or
// a std::string (a CString too); a null pointer reads as empty unless a function
// says otherwise. Indices are signed, -1 meaning "not found"; searches stop at
// the first zero byte, also in a std::string.
#pragma once

#include "Core/Vector.h"

#include <cstdint>
#include <string>

// True when equal ignoring case; false when either side is null.
bool StringEqualNoCase(const char* a, const char* b);
bool StringEqualNoCase(const std::string& a, const char* b);

// Field n (from 0) of a comma-separated list, or null when the text has fewer
// than n + 1 fields. Fields are not trimmed and there is no quoting. The last
// field is returned as a pointer into the caller's text (valid as long as that
// text is); any other field is copied into one shared static string, valid only
// until the next call that copies a field. Not reentrant.
const char* StringGetField(const char* text, unsigned n);
const char* StringGetField(const std::string& text, unsigned n);

// Colour from hex digits without the leading "#": rrggbb or rrggbbaa (with
// fewer than seven characters alpha is opaque). Digits are read in pairs from
// the end; a character that is not a hex digit counts as 0; short forms are
// not expanded and leading characters beyond eight are ignored.
Vector4<float> ParseHexColour(const char* digits);
Vector4<float> ParseHexColour(const std::string& digits);

// The text without its first character; empty for a null or empty text.
std::string StringAfterFirstChar(const char* text);
std::string StringAfterFirstChar(const std::string& text);

// A copy; empty for null.
std::string StringFromCStr(const char* text);

// count characters from offset, clipped to the text: an offset past the end or
// a negative count gives the empty text, a negative offset reads as 0.
std::string StringSub(const char* text, int offset, int count);
std::string StringSub(const std::string& text, int offset, int count);

// Index of the first occurrence of needle at or after start, or -1.
int StringFind(const char* text, const char* needle, int start = 0);
int StringFind(const std::string& text, const char* needle, int start = 0);
int StringFind(const std::string& text, const std::string& needle, int start = 0);

// First index at or after start whose character is not in set, or -1 when that
// index is the end of the text.
int StringSpan(const char* text, const char* set, int start = 0);
int StringSpan(const std::string& text, const char* set, int start = 0);

// First index at or after start whose character is in set, or -1.
int StringFindFirstOf(const char* text, const char* set, int start = 0);
int StringFindFirstOf(const std::string& text, const char* set, int start = 0);

// Last index at or before position whose character is in set (the whole text
// when position is -1, or past the end), or -1.
int StringFindLastOf(const char* text, const char* set, int position = -1);
int StringFindLastOf(const std::string& text, const char* set, int position = -1);

// printf into a std::string of any length; empty for a null format or a
// formatting error.
std::string StringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lower-case copy (byte by byte with tolower); null reads as empty.
std::string StringToLower(const char* text);
std::string StringToLower(const std::string& text);

// Replaces every occurrence of search in target, left to right; inserted text
// is never searched again. An empty (or null) search leaves target unchanged;
// a null replacement reads as empty. Returns target.
std::string& StringReplaceAll(std::string& target, const char* search, const char* replacement);
std::string& StringReplaceAll(std::string& target, const std::string& search, const std::string& replacement);

// The text with &, <, > and " written as entities, so that a writer never
// emits broken markup whatever a title holds.
std::string StringEscapeMarkup(const std::string& text);

// Bits needed to index n values: 1 for n below 2, otherwise the bit length of
// n - 1 (2 -> 1, 3 and 4 -> 2, 5 -> 3, up to 32).
int BitsFor(uint32_t n);
