// The one reader of numbers in the game's documents. A number is read
// strictly: decimal digits with an optional sign, fraction and exponent,
// blanks around it allowed; hex ("0x10"), "nan", "inf" and trailing letters
// are not numbers. Each number is checked against the range the code that
// uses it can take. A number that fails takes the caller's default, and the
// player is told in one line naming the file, the element and attribute, the
// value and what was used instead; a document says such a line once, however
// many of its numbers fail, so that one damaged document is one line.
#pragma once

#include "Core/LowerBound.h"
#include "Core/Vector.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CXmlNode;

// Strict parses, saying nothing. False for anything but one finite decimal
// number (an integer for the int form) that fits the type.
bool ParseStrictDouble(std::string_view text, double& value);
bool ParseStrictInt(std::string_view text, long long& value);

class CNumberReader
{
public:
    // Whether a failing number is said as a line (the game goes on with the
    // default) or only kept for the caller, who stops the game with it.
    enum class Mode
    {
        Say,
        Keep,
    };

    // A value as a line quotes it: long ones are cut and control bytes
    // escaped ("\x00"), so that a megabyte of damage is still one readable
    // line and a NUL in it cannot end the line early.
    static std::string Quoted(std::string_view text);

    // A lower end the number must lie above, not at: Above(0.0f) refuses 0
    // and -0 with the line "... is \"-0\", not above 0; using 25".
    template <class T>
    static constexpr CLowerBound<T> Above(T value)
    {
        return CLowerBound<T>::Above(value);
    }

    // Numbers of the file named as the lines name it ("ui/options.xml").
    explicit CNumberReader(std::string file, Mode mode = Mode::Say);
    // Numbers of the document `element` belongs to: the file is the name its
    // tree was loaded under (see DocumentFile).
    explicit CNumberReader(const CXmlNode& element, Mode mode = Mode::Say);

    // The attribute of `element`: absent or empty gives the default without
    // a word; anything but a number in [min, max] gives the default and a
    // line. Bools are "true"/"false" (any case) or an integer, 0 being false.
    float Float(const CXmlNode& element, const std::string& attribute, float fallback, CLowerBound<float> min,
                float max);
    int Int(const CXmlNode& element, const std::string& attribute, int fallback, CLowerBound<int> min, int max);
    bool Bool(const CXmlNode& element, const std::string& attribute, bool fallback);
    // As Int, for a setting a device takes up to a limit: a number outside
    // [min, max] takes the nearer end (which its line names) instead of the
    // default. A fraction is rounded; what is no number takes the default.
    int IntWithin(const CXmlNode& element, const std::string& attribute, int fallback, int min, int max);

    // The same for a text already taken from the document (a field of a
    // comma list, say); `what` names where it stands, for the line
    // ("<slider> \"range\"").
    float Float(std::string_view text, const std::string& what, float fallback, CLowerBound<float> min, float max);
    int Int(std::string_view text, const std::string& what, int fallback, CLowerBound<int> min, int max);
    bool Bool(std::string_view text, const std::string& what, bool fallback);

    // For a caller that does something else than take a default when a
    // number fails (drops the record that holds it, say): whether `text` is
    // a number in [min, max], into `value`, which is left alone otherwise.
    // The line ends with `instead` ("the record is dropped") where the reads
    // above say the default they used.
    bool CheckFloat(std::string_view text, const std::string& what, CLowerBound<float> min, float max,
                    const std::string& instead, float& value);
    bool CheckInt(std::string_view text, const std::string& what, CLowerBound<int> min, int max,
                  const std::string& instead, int& value);
    // The same for a comma list of up to four numbers, missing fields
    // repeating the one before: true when every field is a number in range.
    bool CheckFloat4(std::string_view text, const std::string& what, CLowerBound<float> min, float max,
                     const std::string& instead, Vector4<float>& value);
    // The same with a lower end for each field (a place may be anything where
    // its size must be above 0, say); a missing field meets its own end.
    bool CheckFloat4(std::string_view text, const std::string& what, const CLowerBound<float> (&min)[4], float max,
                     const std::string& instead, Vector4<float>& value);

    // Comma lists whose missing fields repeat the one before (the first
    // falls back to `fallback`'s); every field is checked against [min, max].
    // A four-field text beginning with "#" is a colour of hex digits instead:
    // "#rrggbb" (alpha 1) or "#rrggbbaa", each pair a component / 255; any
    // other count of digits, or a character that is no hex digit, is damage.
    Vector2<float> Float2(const CXmlNode& element, const std::string& attribute, Vector2<float> fallback,
                          CLowerBound<float> min, float max);
    Vector3<float> Float3(const CXmlNode& element, const std::string& attribute, Vector3<float> fallback,
                          CLowerBound<float> min, float max);
    Vector4<float> Float4(const CXmlNode& element, const std::string& attribute, Vector4<float> fallback,
                          CLowerBound<float> min, float max);
    // The same with a lower end for each field (a colour may be black but
    // must show, its alpha above 0, say): a missing field meets its own end.
    Vector4<float> Float4(const CXmlNode& element, const std::string& attribute, Vector4<float> fallback,
                          const CLowerBound<float> (&min)[4], float max);
    // The lower ends of a colour that shows: any red, green and blue, an
    // alpha above 0; for what must be seen to be used (a knob, a button).
    static constexpr CLowerBound<float> kVisible[4] = {0.0f, 0.0f, 0.0f, CLowerBound<float>::Above(0.0f)};
    Vector2<int> Int2(const CXmlNode& element, const std::string& attribute, Vector2<int> fallback,
                      CLowerBound<int> min, int max);
    // A rectangle (x0, y0, x1, y1) read as Float4 reads it, for what takes
    // its size from it: one whose corners share a row or a column has no
    // area, and takes `fallback` with a line.
    Vector4<float> Rect(const CXmlNode& element, const std::string& attribute, Vector4<float> fallback,
                        CLowerBound<float> min, float max);

    // The same lists from a text already taken from the document (a rule's
    // value, say; an empty text gives the default without a word).
    Vector2<float> Float2(std::string_view text, const std::string& what, Vector2<float> fallback,
                          CLowerBound<float> min, float max);
    Vector3<float> Float3(std::string_view text, const std::string& what, Vector3<float> fallback,
                          CLowerBound<float> min, float max);
    Vector4<float> Float4(std::string_view text, const std::string& what, Vector4<float> fallback,
                          CLowerBound<float> min, float max);
    Vector4<float> Float4(std::string_view text, const std::string& what, Vector4<float> fallback,
                          const CLowerBound<float> (&min)[4], float max);
    Vector2<int> Int2(std::string_view text, const std::string& what, Vector2<int> fallback, CLowerBound<int> min,
                      int max);

    // Every field of a comma list of any length, in [min, max]; a field that
    // fails reads `fallback`. More than `maxCount` fields is damage too: the
    // first `maxCount` are kept. Absent or empty gives no fields.
    std::vector<float> FloatList(const CXmlNode& element, const std::string& attribute, float fallback,
                                 CLowerBound<float> min, float max, size_t maxCount);

    // Refuses a value that reads but cannot be used as it stands (a
    // direction of no length, say): kept and said as the reader's own
    // failures are, once per file.
    void Refuse(const CXmlNode& element, const std::string& attribute, const std::string& why,
                const std::string& instead);

    // Says the kept failure as Say mode would have (once per file per run),
    // for a loader that knows only at its end whether a line of its own
    // says more.
    void Say() const;

    // True once any number read through this reader failed.
    bool Failed() const { return !m_fault.empty(); }
    // The first failure as its line would say it ("rules.xml: ..."), empty
    // when none failed.
    const std::string& Fault() const { return m_fault; }
    // The first failure without the file's name before it, and without what
    // was used instead when `refused` (the caller takes nothing instead: the
    // document as a whole is refused); empty when none failed.
    std::string Reason(bool refused = false) const;
    const std::string& File() const { return m_file; }

    // How lines name `element`: "<name>", or "<name> \"attribute\"".
    static std::string Where(const CXmlNode& element, const std::string& attribute = std::string());
    // The file a node's document was loaded from, as lines name it: the
    // loaded name with ".xml" when it has no extension of its own; "a
    // document" when the tree was not loaded under a name.
    static std::string DocumentFile(const CXmlNode& node);

private:
    // The attribute's text, or null when it is absent or empty.
    static const std::string* FindAttribute(const CXmlNode& element, const std::string& attribute);
    // Reads up to N comma-separated fields of `text` into `values`, which
    // hold the defaults; see Float2.
    template <size_t N, class T>
    void Fields(std::string_view text, const std::string& what, T* values, const CLowerBound<T>* min, T max);
    // Whether `text`, "#" and hex digits, is a colour whose components lie
    // in [min, max], into `value`; see Float4.
    bool CheckColour(std::string_view text, const std::string& what, const CLowerBound<float>* min, float max,
                     const std::string& instead, Vector4<float>& value);
    // Records a failure and says it (once per file) in Say mode; `instead`
    // ends the line ("using 0").
    void Fail(const std::string& what, std::string_view text, const std::string& why, const std::string& instead);

    std::string m_file;
    Mode m_mode;
    std::string m_fault;
};
