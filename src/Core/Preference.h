// A persisted user setting of type float or bool, named by its attribute key in
// the preferences document. It holds the code's default until the document is
// loaded; when the document lacks the key, the default is written into it, so a
// saved file lists every setting the game has asked for. A stored text that is
// no such value (a float outside kMinFloat to kMaxFloat, a bool neither
// "true", "false" nor a whole number) gives the default, which replaces it in
// the document, and one line for the file.
#pragma once

#include "Core/LinkList.h"

#include <string>

class CNumberReader;

class CPreferenceBase
{
public:
    // Joins the preferences' list (making CPreferences when missing); reads
    // nothing yet.
    explicit CPreferenceBase(const char* key);
    virtual ~CPreferenceBase() = default;
    CPreferenceBase(const CPreferenceBase&) = delete;
    CPreferenceBase& operator=(const CPreferenceBase&) = delete;

    // Reads the value from the document, or writes the current value there
    // when the key is absent.
    virtual void Load() = 0;

    const std::string& GetKey() const { return m_key; }

protected:
    // The key's text, or null when no document is loaded.
    const std::string* ReadText() const;
    // Stores `text` under the key, has every object of this key read it back
    // and marks the preferences dirty.
    void WriteText(const std::string& text) const;
    // Whether the document is loading: a value that fails is then kept for
    // the one line the file gets (see CPreferences::Load), not said at once.
    static bool Loading();
    // Counts the failure `reader` holds into that line while loading.
    void NoteFailure(const CNumberReader& reader) const;

private:
    friend class CPreferences;
    CLink m_link;
    std::string m_key;
};

template <class T>
class CPreference : public CPreferenceBase
{
public:
    // Every float the game keeps this way is a fraction: a volume, a quality.
    static constexpr float kMinFloat = 0.0f;
    static constexpr float kMaxFloat = 1.0f;

    CPreference(const char* key, T defaultValue) : CPreferenceBase(key), value(defaultValue), m_default(defaultValue) {}

    void Load() override;

    operator T() const { return value; }

    // Read directly by the code that declares the preference.
    T value;

private:
    const T m_default;
};

template <>
void CPreference<float>::Load();
template <>
void CPreference<bool>::Load();
