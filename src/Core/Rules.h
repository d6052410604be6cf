// The store of tunable values: owns the "rules" document, knows every live
// CRule and refreshes them all whenever the document is loaded, and keeps a
// cache of floats looked up by key for code that declares no rule.
#pragma once

#include "Core/Base.h"
#include "Core/LinkList.h"
#include "Core/NumberReader.h"
#include "Core/Singleton.h"
#include "Core/XmlHandle.h"

#include <map>
#include <memory>
#include <string>

class CXmlNode;

// Told after every successful load of the rules document, for code that keeps
// values derived from rules.
class CRuleChange
{
public:
    CRuleChange();
    virtual ~CRuleChange() = default;
    CRuleChange(const CRuleChange&) = delete;
    CRuleChange& operator=(const CRuleChange&) = delete;

    virtual void OnRulesChanged() = 0;

private:
    friend class CRules;
    CLink m_link;
};

class CRules : public CBase, public CSingleton<CRules>
{
public:
    CRules();
    ~CRules() override;

    // Reads "rules" from the data directory. On success the new document
    // replaces the old one and every rule, listener and cached float is
    // refreshed, in that order. A document that does not parse, or holds a
    // number that is not one, lies beyond its type or is 0 where the game
    // needs more (see CheckAboveZero), fails. On failure nothing changes and
    // the previous document stays in force (with none yet, rules keep their
    // zero values and no further load is tried by readers); GetLoadError
    // says why.
    bool Load();

    // Why the last load failed, naming the file ("rules.xml: cut off"); empty
    // after a successful one. Without rules the game cannot be played.
    const std::string& GetLoadError() const { return m_loadError; }

    // A stable reference to the float of a key, read from the document on
    // first use (0 when absent) and refreshed by every successful Load.
    float& FindFloat(const std::string& key);

    // The document's root element, loading the document first when no load
    // was tried yet; null when there is none.
    CXmlNode* GetRoot();

private:
    friend class CRuleBase;
    friend class CRuleChange;

    void EnsureLoaded();
    // Reads every rule and cached float from the document through `numbers`.
    void Refresh(CNumberReader& numbers);
    static void ReadFloat(CNumberReader& numbers, CXmlNode& root, const std::string& key, float& value);
    // Every value of the document that begins as a number does must read as
    // numbers: rules read only when some screen opens would otherwise meet
    // "0x10" or "nan" long after the document was taken.
    static void CheckNumberShapes(CNumberReader& numbers, const CXmlNode& element);
    // The rules the game needs above zero (a step, a size, a reach) must be
    // written so: 0 or -0 there refuses the document.
    static void CheckAboveZero(CNumberReader& numbers, CXmlNode& root);

    CLinkList m_rules;
    CLinkList m_listeners;
    CXmlHandle m_document;
    bool m_tried = false; // a load was attempted: readers do not retry
    std::string m_loadError;
    std::map<std::string, float> m_floatCache;
    CNumberReader* m_loading = nullptr;      // while Load reads the numbers
    std::unique_ptr<CNumberReader> m_later;  // for rules made after a load
    std::unique_ptr<CNumberReader> m_refused; // the same while the rules are refused
};
