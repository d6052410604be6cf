// Tag-by-tag XML reading; see XmlReader.h.
#include "Core/XmlReader.h"

#include "Core/FileSystem.h"
#include "Core/XmlNode.h"

namespace
{
const std::string kEmpty;

bool EndsWith(const std::string& text, size_t from, const char* tail, size_t minLength)
{
    const size_t n = std::char_traits<char>::length(tail);
    return text.size() - from >= minLength && text.compare(text.size() - n, n, tail) == 0;
}
} // namespace

CXmlReader::CXmlReader(const std::string& name)
{
    Open(name);
}

CXmlReader::~CXmlReader()
{
    m_stream.Close();
}

void CXmlReader::Open(const std::string& name)
{
    m_stream.Close();
    m_opened = false;
    m_end = false;
    m_open.clear();
    m_mismatch.clear();
    const std::string path = CFileSystem::Get()->ResolveLoadPath(name, CFileSystem::kLocData);
    m_path = path;
    // What stands there is judged before it is opened: a directory opens,
    // and a named pipe would hold the opening until some writer came.
    m_unreadable = path.empty() ? nullptr : CFileSystem::UnreadableKind(path);
    if (!path.empty() && !m_unreadable)
        m_opened = m_stream.Open(path, CFileStream::kOpenRead);
    if (!m_opened)
    {
        SetEnd();
        return;
    }
    ReadTag();
}

std::string CXmlReader::Problem() const
{
    if (m_unreadable)
        return m_unreadable;
    if (!m_opened)
        return "missing";
    // Random bytes and other text run to the end like a document cut off, or
    // stumble on a "</" of their own; its first bytes tell them apart.
    if (!CXmlNode::StartsLikeMarkup(m_path))
        return "not XML";
    if (!m_mismatch.empty())
        return m_mismatch;
    if (m_stream.Failed())
        return "a read failed or a token is too long";
    return "cut off";
}

void CXmlReader::SetEnd()
{
    m_end = true;
    m_tag.clear();
    m_name.clear();
    m_nameEnd = 0;
    m_attributes.clear();
    m_parsed = false;
}

bool CXmlReader::ReadChunk(std::string& out)
{
    bool delimited = false;
    return m_stream.ReadUntil(out, '>', &delimited) && delimited;
}

bool CXmlReader::SkipUntil(const std::string& first, size_t from, const char* tail)
{
    // The opening chunk may already hold the whole item; the shortest complete
    // forms ("<!---->", "<??>", "<![CDATA[]]>") set the minimum lengths.
    const size_t minLength = tail[0] == '-' ? 6 : tail[0] == '?' ? 3 : 11;
    if (EndsWith(first, from, tail, minLength))
        return true;
    // A ">" inside the item split it; read on to the chunk that closes it.
    while (ReadChunk(m_chunk))
        if (EndsWith(m_chunk, 0, tail, std::char_traits<char>::length(tail)))
            return true;
    return false;
}

bool CXmlReader::ReadTag()
{
    m_name.clear();
    m_nameEnd = 0;
    m_attributes.clear();
    m_parsed = false;
    while (!m_end)
    {
        if (!ReadChunk(m_tag))
            break;
        const size_t lt = m_tag.find('<');
        if (lt == std::string::npos)
            continue; // loose text that held a ">"
        const size_t start = lt + 1;
        if (m_tag.compare(start, 3, "!--") == 0)
        {
            if (!SkipUntil(m_tag, lt, "--"))
                break;
            continue;
        }
        if (m_tag.compare(start, 1, "?") == 0)
        {
            if (!SkipUntil(m_tag, lt, "?"))
                break;
            continue;
        }
        if (m_tag.compare(start, 8, "![CDATA[") == 0)
        {
            if (!SkipUntil(m_tag, lt, "]]"))
                break;
            continue;
        }
        if (m_tag.compare(start, 1, "!") == 0)
            continue; // a document type declaration
        const size_t slash = m_tag.compare(start, 1, "/") == 0 ? 1 : 0;
        size_t end = m_tag.find_first_of(" /\t\r\n", start + slash);
        if (end == std::string::npos)
            end = m_tag.size();
        if (end == start + slash)
            continue; // "<>", "</>" or "< x": nothing that names an element
        m_name.assign(m_tag, start, end - start);
        m_nameEnd = end;
        if (!IsClosing())
        {
            if (!IsSelfClosing())
                m_open.push_back(m_name);
            return true;
        }
        // What follows a closing tag of another name would be read as the
        // wrong element's content: the walk ends here, as at a cut.
        const std::string_view closing = std::string_view(m_name).substr(1);
        if (m_open.empty() || closing != m_open.back())
        {
            m_mismatch = CXmlNode::ClosingMismatch(closing, m_open.empty() ? nullptr : &m_open.back());
            break;
        }
        m_open.pop_back();
        return true;
    }
    SetEnd();
    return false;
}

bool CXmlReader::Enter()
{
    if (m_end || IsClosing() || IsSelfClosing())
        return false;
    return ReadTag() && !IsClosing();
}

bool CXmlReader::FindChild(const std::string& name)
{
    if (!Enter())
        return false;
    do
    {
        if (m_name == name)
            return true;
    } while (NextSibling());
    return false;
}

bool CXmlReader::NextSibling()
{
    if (m_end)
        return false;
    if (!IsClosing() && !IsSelfClosing())
    {
        // Only tags of the element's own name can close it; a self-closing
        // one of that name inside opens nothing.
        m_skipName = m_name;
        size_t depth = 1;
        while (depth > 0)
        {
            if (!ReadTag())
                return false;
            if (IsClosing())
            {
                if (m_name.compare(1, std::string::npos, m_skipName) == 0)
                    --depth;
            }
            else if (!IsSelfClosing() && m_name == m_skipName)
            {
                ++depth;
            }
        }
    }
    return ReadTag() && !IsClosing();
}

bool CXmlReader::FindTag(const std::string& name)
{
    while (NextSibling())
        if (m_name == name)
            return true;
    return false;
}

const CXmlReader::Attributes& CXmlReader::ParseAttributes()
{
    if (!m_parsed)
    {
        m_attributes.clear();
        if (!m_end && !IsClosing())
            ParseInto(m_attributes);
        m_parsed = true;
    }
    return m_attributes;
}

const std::string& CXmlReader::GetAttribute(const std::string& name)
{
    const Attributes& attributes = ParseAttributes();
    const auto it = attributes.find(name);
    return it == attributes.end() ? kEmpty : it->second;
}

void CXmlReader::ParseInto(Attributes& out) const
{
    static const char* const kSpace = " \t\n\r";
    static const char* const kNameStop = " \t\n\r\"/>=";
    static const char* const kValueStop = " \t\n\r/>=";
    const std::string& t = m_tag;
    size_t p = m_nameEnd;
    for (;;)
    {
        const size_t nameStart = t.find_first_not_of(kNameStop, p);
        if (nameStart == std::string::npos)
            return;
        size_t nameEnd = t.find_first_of(kNameStop, nameStart);
        if (nameEnd == std::string::npos)
            nameEnd = t.size();
        std::string& value = out[t.substr(nameStart, nameEnd - nameStart)];
        value.clear(); // a later duplicate wins

        // A name without "=" has no value; the next word is another name.
        p = t.find_first_not_of(kSpace, nameEnd);
        if (p == std::string::npos || t[p] != '=')
            continue;
        p = t.find_first_not_of(kSpace, p + 1);
        if (p == std::string::npos)
            return;
        if (t[p] == '"')
        {
            const size_t close = t.find('"', p + 1);
            if (close == std::string::npos)
                return; // an unterminated value stays empty
            value.assign(t, p + 1, close - p - 1);
            p = close + 1;
        }
        else
        {
            // Unquoted single tokens are accepted; the last one runs to the
            // end of the tag.
            size_t close = t.find_first_of(kValueStop, p);
            if (close == std::string::npos)
                close = t.size();
            value.assign(t, p, close - p);
            p = close;
        }
    }
}
