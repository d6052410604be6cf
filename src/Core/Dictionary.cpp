// The text dictionary and the current-translator hooks of CTranslates; see
// Dictionary.h and Broadcasts.h.
#include "Core/Dictionary.h"

#include "Core/FileSystem.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"

REGISTER_SINGLETON(CDictionary, "global", 50)

namespace
{
const char* const kTextNode = "__content";
} // namespace

void CTranslates::SetCurrent(CTranslates* translator)
{
    CDictionary::Get()->m_currentTranslator = translator;
}

void CTranslates::ClearCurrent()
{
    // Nothing to clear when there is no dictionary; do not make one for it.
    if (CDictionary* dictionary = CDictionary::Exists())
        dictionary->m_currentTranslator.Reset();
}

CDictionary::CDictionary()
{
    // The game goes on, showing keys where texts should be.
    std::string reason;
    if (!Load(&reason))
        Warning("no texts: text.xml: " + reason);
}

bool CDictionary::Load(std::string* reason)
{
    CXmlHandle document;
    if (!CXmlNode::LoadFile(document, "text", CFileSystem::kLocData, reason))
        return false;

    // The first element under the root is the language; text between the
    // elements is not an entry.
    CXmlNode* language = document.Root()->FirstChild();
    while (language && language->Name() == kTextNode)
        language = language->NextSibling();
    if (!language)
        return true;

    std::map<std::string, std::string> read;
    for (CXmlNode* entry = language->FirstChild(); entry; entry = entry->NextSibling())
    {
        if (entry->Name() == kTextNode)
            continue;
        std::string text;
        for (CXmlNode* child = entry->FirstChild(); child; child = child->NextSibling())
            if (child->Name() == kTextNode)
            {
                text = child->GetAttribute("content");
                break;
            }
        read[entry->Name()] = std::move(text); // a later entry of a key wins
    }
    for (auto& [key, text] : read)
        m_texts[key] = std::move(text);
    return true;
}

std::string CDictionary::GetText(const std::string& key)
{
    Budget budget;
    return TextOf(key, 0, budget);
}

std::string CDictionary::ExpandText(const std::string& text)
{
    Budget budget;
    return Expand(text, 0, budget);
}

std::string CDictionary::TextOf(const std::string& key, int depth, Budget& budget)
{
    if (key.empty())
        return std::string();
    if (key[0] == '%')
        return Expand(key, depth, budget); // a template, not a key
    const auto found = m_texts.find(key);
    if (found == m_texts.end())
        return Expand(key, depth, budget); // untranslated keys show themselves
    if (CTranslates* translator = m_currentTranslator.Get())
        translator->AddKey(key);
    // A copy: expanding may run providers that change the texts.
    const std::string text = found->second;
    return Expand(text, depth, budget);
}

std::string CDictionary::Expand(const std::string& text, int depth, Budget& budget)
{
    size_t percent = text.find('%');
    if (percent == std::string::npos)
        return text;

    std::string result = text.substr(0, percent);
    // Segments between "%" signs alternate reference, literal, reference...;
    // whatever follows the last "%" is copied as it is.
    bool reference = true;
    size_t start = percent + 1;
    for (;;)
    {
        const size_t next = text.find('%', start);
        if (next == std::string::npos)
        {
            result.append(text, start, std::string::npos);
            break;
        }
        const std::string segment = text.substr(start, next - start);
        if (reference)
            result += Resolve(segment, depth + 1, budget);
        else
            result += segment;
        reference = !reference;
        start = next + 1;
    }
    return result;
}

std::string CDictionary::Resolve(const std::string& name, int depth, Budget& budget)
{
    // Cycles in the texts end here instead of exhausting the stack.
    if (depth > kMaxDepth || budget.left <= 0)
        return "[" + name + "]";
    --budget.left;

    if (m_texts.count(name))
        return TextOf(name, depth, budget);
    std::string out;
    const size_t comma = name.find(',');
    if (comma == std::string::npos)
    {
        if (CallProvider(name, std::string(), out))
            return out;
    }
    else if (CallProvider(name.substr(0, comma), name.substr(comma + 1), out))
    {
        return out;
    }
    return "[" + name + "]";
}

bool CDictionary::CallProvider(const std::string& name, const std::string& argument, std::string& out)
{
    const auto found = m_providers.find(name);
    if (found == m_providers.end() || !found->second)
        return false;
    // Held for the call, in case the provider replaces itself.
    CRefPtr<CTextProvider> provider = found->second;
    provider->Provide(out, name, argument);
    return true;
}

void CDictionary::SetText(const std::string& key, const std::string& text)
{
    std::string& stored = m_texts[key];
    if (stored == text)
        return;
    stored = text;
    CTranslates::NotifyKey(key);
}

bool CDictionary::HasText(const std::string& key) const
{
    return m_texts.count(key) != 0;
}

void CDictionary::RegisterProvider(const std::string& name, CTextProvider* provider)
{
    m_providers[name] = provider;
}
