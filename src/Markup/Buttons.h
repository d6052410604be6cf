// CButtons: the looks of every button and one enable flag per action name.
// Looks live in the "buttons" document, one element per button type under
// the root; the placing element names its type and CButtons::ParseDefinition
// fills a CButtonRecord from both. The enable map lets the game grey out an
// action ("back", "redo") on every button that carries it at once.
#pragma once

#include "Core/Base.h"
#include "Core/Singleton.h"
#include "Core/XmlHandle.h"

#include <cstdint>
#include <map>
#include <string>

class CButtonRecord;
class CXmlNode;

class CButtons : public CBase, public CSingleton<CButtons>
{
public:
    CButtons() = default;

    // Reads the document unless it was read already; false when it did not
    // load, which leaves no types. With somewhere to put the reason, saying
    // it is left to the caller (the start-up stops the game on it);
    // otherwise it is said here, once.
    bool Load(std::string* reason = nullptr);
    // The definition element of that type, or null. The document is loaded
    // on the first call.
    CXmlNode* FindNode(const std::string& type);
    // 1 when the map has no entry for the action.
    int IsActionEnabled(const std::string& action) const;
    void SetActionEnabled(const std::string& action, int flag);
    // Fills the record from the placing element and its type's definition.
    void ParseDefinition(CButtonRecord& record, CXmlNode* element);

    // Forgets the document, so the next lookup reads it again (tests).
    void Reload()
    {
        m_document.Release();
        m_loaded = m_failed = false;
        m_reason.clear();
    }

private:
    std::map<std::string, int32_t> m_enabled;
    CXmlHandle m_document;
    bool m_loaded = false;
    bool m_failed = false;
    // Why the document did not load.
    std::string m_reason;
};
