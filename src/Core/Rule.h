// Typed tunable values read from the rules document: CRule<T> names a key such
// as "puzzle/snapdistance" and holds its value, 0 (or empty) until the document
// gives one. Also the one way rule and preference texts are read and written:
// numbers always use "." as the decimal point, whatever the user's locale.
#pragma once

#include "Core/LinkList.h"
#include "Core/LowerBound.h"
#include "Core/String.h"
#include "Core/Vector.h"

#include <limits>
#include <string>

class CNumberReader;

// Decimal integer with optional leading blanks and sign; reading stops at the
// first character that does not fit ("12ab" is 12, "ab" is 0). Values beyond
// int are clamped.
int ParseDecimalInt(const char* text);
// Decimal floating-point number, read as far as it goes ("2.5cm" is 2.5, a
// word is 0), independent of the locale.
double ParseDecimalDouble(const char* text);
// The same narrowed to float; values beyond float's range become infinities.
float ParseDecimalFloat(const char* text);
// True for "true" in any letter case, otherwise for a non-zero decimal integer.
bool ParseBoolText(const char* text);
// Six decimals with a "." ("0.800000"), independent of the locale.
std::string FormatDecimal(double value);

// A value from a non-empty text of a document (a rule's, say), read through
// `numbers`, which checks each number against [min, max] and, on failure,
// keeps the value as it was and says or keeps the line that names `what`
// ("<puzzle> \"snapdistance\""). One overload per rule type; vectors are
// comma lists whose missing fields repeat the one before; a Vector4<float>
// text beginning with "#" is a hex colour.
void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, int& value,
                  CLowerBound<int> min = std::numeric_limits<int>::min(), int max = std::numeric_limits<int>::max());
void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, float& value,
                  CLowerBound<float> min = -std::numeric_limits<float>::max(),
                  float max = std::numeric_limits<float>::max());
void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, bool& value);
void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, CString& value);
void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, Vector2<int>& value,
                  CLowerBound<int> min = std::numeric_limits<int>::min(), int max = std::numeric_limits<int>::max());
void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, Vector2<float>& value,
                  CLowerBound<float> min = -std::numeric_limits<float>::max(),
                  float max = std::numeric_limits<float>::max());
void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, Vector3<float>& value,
                  CLowerBound<float> min = -std::numeric_limits<float>::max(),
                  float max = std::numeric_limits<float>::max());
void ReadRuleText(CNumberReader& numbers, const std::string& text, const std::string& what, Vector4<float>& value,
                  CLowerBound<float> min = -std::numeric_limits<float>::max(),
                  float max = std::numeric_limits<float>::max());

// How a line names a rule's key: "<puzzle> \"snapdistance\"".
std::string RuleWhere(const std::string& key);

class CRuleBase
{
public:
    // Joins the rules' list (making CRules when missing); reads nothing yet.
    explicit CRuleBase(const char* key);
    virtual ~CRuleBase() = default;
    CRuleBase(const CRuleBase&) = delete;
    CRuleBase& operator=(const CRuleBase&) = delete;

    // Takes the current value from the rules document (loading it first when
    // no load was tried yet).
    virtual void Load() = 0;

    const std::string& GetKey() const { return m_key; }

protected:
    enum class Found
    {
        NoDocument, // no root element: the value goes back to zero
        Nothing,    // the key is missing or empty: the value stays
        Text,
    };
    // The key's text in the rules document, loading the document when needed.
    Found ReadText(std::string& text) const;
    // The reader of the rules' numbers: while the document loads, one that
    // keeps its failure for the load to refuse the document with; after
    // that, one that says it.
    static CNumberReader& Numbers();

private:
    friend class CRules;
    CLink m_link;
    std::string m_key;
};

template <class T>
class CRule : public CRuleBase
{
public:
    explicit CRule(const char* key) : CRuleBase(key) {}

    void Load() override
    {
        std::string text;
        switch (ReadText(text))
        {
        case Found::NoDocument: value = T(); break;
        case Found::Nothing: break;
        case Found::Text: ReadRuleText(Numbers(), text, RuleWhere(GetKey()), value); break;
        }
    }

    operator const T&() const { return value; }

    // Read directly by the code that declares the rule.
    T value = T();
};
