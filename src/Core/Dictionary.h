// The text dictionary: every text the game shows, by key, read from the "text"
// document and settable at run time. A text may embed other texts by name
// between "%" signs, expanded when it is fetched; named providers may compute
// such values. Translators (CTranslates) that showed a key hear when it changes.
#pragma once

#include "Core/Base.h"
#include "Core/Broadcasts.h"
#include "Core/RefPtr.h"
#include "Core/Singleton.h"
#include "Core/WeakPtr.h"

#include <map>
#include <string>

// Computes the text of a "%name%" or "%name,argument%" reference.
class CTextProvider : public CBase
{
public:
    virtual void Provide(std::string& out, const std::string& name, const std::string& argument) = 0;
};

class CDictionary : public CBase, public CSingleton<CDictionary>
{
public:
    // References nest at most this deep; a deeper one (a cycle in the texts)
    // shows as "[name]", like a missing one.
    static constexpr int kMaxDepth = 16;
    // At most this many references are resolved for one fetch, so texts that
    // refer to each other many times over still give a finite text quickly.
    static constexpr int kMaxReferences = 4096;

    // Loads the "text" document.
    CDictionary();

    // Reads the entries of the first element under the document's root
    // (element name = key, its first text = the text), adding and replacing.
    // A missing or unreadable document changes nothing and gives false, with
    // the reason in `reason` when given.
    bool Load(std::string* reason = nullptr);

    // The expanded text of a key: empty for an empty key, the key itself when
    // missing (a key beginning with "%" is taken as a text, not looked up).
    // A key found while a translator is current is recorded on it.
    std::string GetText(const std::string& key);
    // Expands the "%" references of a text that did not come from a key.
    std::string ExpandText(const std::string& text);
    // Stores a text; when it differs from the stored one, every translator
    // that recorded the key is told, in construction order.
    void SetText(const std::string& key, const std::string& text);
    bool HasText(const std::string& key) const;
    void RegisterProvider(const std::string& name, CTextProvider* provider);

    CTranslates* GetCurrentTranslator() const { return m_currentTranslator.Get(); }

private:
    friend class CTranslates;

    // Counts the references resolved during one fetch.
    struct Budget
    {
        int left = kMaxReferences;
    };
    std::string TextOf(const std::string& key, int depth, Budget& budget);
    std::string Expand(const std::string& text, int depth, Budget& budget);
    std::string Resolve(const std::string& name, int depth, Budget& budget);
    bool CallProvider(const std::string& name, const std::string& argument, std::string& out);

    std::map<std::string, std::string> m_texts;
    std::map<std::string, CRefPtr<CTextProvider>> m_providers;
    CWeakPtr<CTranslates> m_currentTranslator;
};
