// XML element tree: navigation, attribute paths, the parser and the writer.
#include "Core/XmlNode.h"

#include "Core/FileStream.h"
#include "Core/FileSystem.h"
#include "Core/MemoryStream.h"
#include "Core/Warning.h"

#include <algorithm>
#include <cctype>
#include <memory>


namespace
{
const std::string s_empty;

// A quoted name in a loaded document may hold blanks, "=", "<" or "/";
// written bare it would make the saved file unreadable, so it is written
// quoted, as it was read.
constexpr const char* kNameBreaks = " \t\r\n<=/";

// A name as a reason shows it: long ones cut, control bytes escaped.
std::string ShownName(std::string_view name)
{
    constexpr size_t kMaxShown = 40;
    return OneLine(name.substr(0, kMaxShown)) + (name.size() > kMaxShown ? "..." : "");
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool EndsWith(const std::string& s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool StartsWithNoCase(const std::string& s, size_t pos, std::string_view prefix)
{
    if (s.size() - pos < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[pos + i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

void AddText(CXmlNode& parent, const std::string& text, const char* type)
{
    CXmlNode* node = parent.AddChild("__content");
    node->SetAttribute("content", text);
    node->SetAttribute("type", type);
}

// The next token of a tag. Separators are blanks, "<" and "="; a quoted token
// runs to the next double quote (or the end of the chunk) and may hold
// anything else; a "/" starts a token or ends one. Empty at the end.
std::string NextToken(const std::string& chunk, size_t& pos)
{
    const size_t size = chunk.size();
    while (pos < size && (IsBlank(chunk[pos]) || chunk[pos] == '<' || chunk[pos] == '='))
        ++pos;
    if (pos >= size)
        return std::string();
    if (chunk[pos] == '"')
    {
        const size_t start = ++pos;
        const size_t quote = chunk.find('"', start);
        pos = quote == std::string::npos ? size : quote + 1;
        return chunk.substr(start, (quote == std::string::npos ? size : quote) - start);
    }
    const size_t start = pos;
    for (; pos < size; ++pos)
    {
        const char c = chunk[pos];
        if (c == '>' || c == '<' || c == '=' || c == '"' || IsBlank(c) || (c == '/' && pos > start))
            break;
    }
    return chunk.substr(start, pos - start);
}

// Indentation stops growing past the depth a document may have: a deep tree
// (built in code, or written from a subtree) is written in time and space
// linear in its size.
void AppendSpaces(std::string& out, int count)
{
    if (count > 0)
        out.append(static_cast<size_t>(std::min(count, 2 * CXmlNode::kMaxDepth)), ' ');
}
} // namespace

bool CXmlNode::Parse(CStream& stream, CXmlNode& document, std::string& reason)
{
    static const char* const kCutOff = "cut off";
    CXmlNode* current = &document;
    int depth = 0; // of `current` below the document
    bool inComment = false;
    std::string chunk;
    bool delimited = false;
    while (stream.ReadUntil(chunk, '>', &delimited))
    {
        if (inComment)
        {
            if (!delimited)
            {
                reason = kCutOff;
                return false;
            }
            if (EndsWith(chunk, "--") || EndsWith(chunk, "?"))
                inComment = false;
            continue;
        }

        const size_t lt = chunk.find('<');
        if (lt == std::string::npos)
            continue; // text not followed by a tag is dropped
        if (!delimited)
        {
            reason = kCutOff;
            return false;
        }

        for (size_t i = 0; i < lt; ++i)
        {
            if (!IsBlank(chunk[i]))
            {
                AddText(*current, chunk.substr(0, lt), "content");
                break;
            }
        }

        if (StartsWithNoCase(chunk, lt, "<![CDATA["))
        {
            // The section may hold ">": join chunks until one ends in "]]".
            std::string text = chunk.substr(lt + 9);
            while (!EndsWith(text, "]]"))
            {
                if (!stream.ReadUntil(chunk, '>', &delimited) || !delimited)
                {
                    reason = stream.Failed() ? "a read failed or a token is too long" : kCutOff;
                    return false;
                }
                text += '>';
                text += chunk;
            }
            text.resize(text.size() - 2);
            AddText(*current, text, "cdata");
            continue;
        }

        size_t pos = lt;
        int state = 0; // 0 expects an element name, 1 an attribute name, 2 a value
        std::string attribute;
        for (bool first = true;; first = false)
        {
            std::string token = NextToken(chunk, pos);
            if (first && (token.compare(0, 3, "!--") == 0 || token.compare(0, 1, "?") == 0))
            {
                // Comment or processing instruction; it may run past this ">".
                if (!EndsWith(chunk, "--") && !EndsWith(chunk, "?"))
                    inComment = true;
                break;
            }
            if (state != 2 && token.empty())
                break;
            if (state == 0)
            {
                if (token[0] == '/')
                {
                    // A closing tag that names another element would put
                    // what follows under the wrong parent without a word.
                    const std::string_view closing = std::string_view(token).substr(1);
                    if (current == &document || closing != ClosingName(current->m_name))
                    {
                        reason = ClosingMismatch(closing, current == &document ? nullptr : &current->m_name);
                        return false;
                    }
                    current = current->Parent();
                    --depth;
                }
                else
                {
                    if (++depth > kMaxDepth)
                    {
                        reason = "nested too deep";
                        return false;
                    }
                    current = current->AddChild(token);
                    state = 1;
                }
            }
            else if (state == 1)
            {
                if (token[0] == '/')
                {
                    current = current->Parent();
                    --depth;
                    state = 0;
                }
                else
                {
                    attribute = std::move(token);
                    state = 2;
                }
            }
            else
            {
                // Stored under the name as written: a name is never a path, so
                // a quoted name holding "/" cannot reach other elements.
                current->m_attributes.insert_or_assign(attribute, std::move(token));
                state = 1;
            }
        }
    }
    if (stream.Failed())
    {
        reason = "a read failed or a token is too long";
        return false;
    }
    if (inComment || current != &document)
    {
        reason = kCutOff;
        return false;
    }
    return true;
}

CXmlNode::CXmlNode(const std::string& name) : m_name(name)
{
    m_sibling.SetTarget(this);
}

CXmlNode::~CXmlNode()
{
    if (!m_parent.Get())
        CXmlHandle::Forget(this);
    m_sibling.Unlink();
    m_parent.Reset();
    // Delete the subtree leaf by leaf rather than recursively: a hostile
    // document may nest deeper than the stack would allow.
    CXmlNode* node = this;
    for (;;)
    {
        if (CLink* first = node->m_children.First())
        {
            node = static_cast<CXmlNode*>(first->Target());
            continue;
        }
        if (node == this)
            break;
        CXmlNode* parent = node->Parent();
        delete node;
        node = parent;
    }
}

CXmlNode* CXmlNode::Root()
{
    CXmlNode* node = this;
    while (CXmlNode* parent = node->Parent())
        node = parent;
    return node;
}

CXmlNode* CXmlNode::FirstChild() const
{
    const CLink* first = m_children.First();
    return first ? static_cast<CXmlNode*>(first->Target()) : nullptr;
}

CXmlNode* CXmlNode::NextSibling() const
{
    const CXmlNode* parent = Parent();
    if (!parent)
        return nullptr;
    const CLink* next = parent->m_children.After(&m_sibling);
    return next ? static_cast<CXmlNode*>(next->Target()) : nullptr;
}

CXmlNode* CXmlNode::FindNextSibling(const std::string& name) const
{
    for (CXmlNode* node = NextSibling(); node; node = node->NextSibling())
        if (node->m_name == name)
            return node;
    return nullptr;
}

size_t CXmlNode::CountChildren() const
{
    size_t count = 0;
    for (const CXmlNode* node = FirstChild(); node; node = node->NextSibling())
        ++count;
    return count;
}

size_t CXmlNode::CountElements() const
{
    size_t count = 0;
    for (const CXmlNode* node = FirstChild(); node; node = node->NextSibling())
        if (node->m_name != "__content")
            ++count;
    return count;
}

CXmlNode* CXmlNode::CursorToFirstChild()
{
    CXmlNode* first = FirstChild();
    m_cursor = first;
    return first;
}

CXmlNode* CXmlNode::FindChild(std::string_view name) const
{
    for (CXmlNode* node = FirstChild(); node; node = node->NextSibling())
        if (node->m_name == name)
            return node;
    return nullptr;
}

CXmlNode* CXmlNode::FindPath(const std::string& path)
{
    return FindPathView(path);
}

CXmlNode* CXmlNode::FindPathView(std::string_view path)
{
    CXmlNode* result = nullptr;
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos)
    {
        result = FindChild(path);
    }
    else if (slash == 0)
    {
        result = Root()->FindPathView(path.substr(1));
    }
    else if (CXmlNode* step = FindChild(path.substr(0, slash)))
    {
        result = step->FindPathView(path.substr(slash + 1));
    }
    m_cursor = result;
    return result;
}

CXmlNode* CXmlNode::AddChild(const std::string& name)
{
    CXmlNode* child = new CXmlNode(name);
    child->m_parent = this;
    m_children.PushBack(&child->m_sibling);
    return child;
}

const std::string& CXmlNode::GetAttribute(const std::string& path)
{
    return GetAttributeView(path);
}

const std::string& CXmlNode::GetAttributeView(std::string_view path)
{
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos)
    {
        const auto it = m_attributes.find(path);
        return it == m_attributes.end() ? s_empty : it->second;
    }
    if (slash == 0)
        return Root()->GetAttributeView(path.substr(1));
    CXmlNode* element = FindPathView(path.substr(0, slash));
    return element ? element->GetAttributeView(path.substr(slash + 1)) : s_empty;
}

bool CXmlNode::HasAttribute(const std::string& path)
{
    return !GetAttributeView(path).empty();
}

void CXmlNode::SetAttribute(const std::string& path, const std::string& value)
{
    SetAttributeView(path, value);
}

void CXmlNode::SetAttributeView(std::string_view path, const std::string& value)
{
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos)
    {
        m_attributes.insert_or_assign(std::string(path), value);
        return;
    }
    // No root jump here, unlike the lookups: an empty first segment names a
    // child with an empty name, made when missing, as every other segment does.
    const std::string_view segment = path.substr(0, slash);
    CXmlNode* child = FindChild(segment);
    if (!child)
        child = AddChild(std::string(segment));
    child->SetAttributeView(path.substr(slash + 1), value);
}

bool CXmlNode::Install(CXmlHandle& handle, CXmlNode* document, const std::string& name, bool keepDocument,
                       std::string& reason)
{
    std::unique_ptr<CXmlNode> owned(document);
    if (keepDocument)
    {
        handle.Reset(owned.release(), name);
        return true;
    }
    // Exactly one top-level node, and it must be an element.
    CXmlNode* only = document->FirstChild();
    if (!only || only->NextSibling() || only->m_name == "__content")
    {
        reason = only && only->NextSibling() ? "more than one top-level element" : "holds no element";
        return false;
    }
    only->m_sibling.Unlink();
    only->m_parent.Reset();
    handle.Reset(only, name);
    return true;
}

std::string_view CXmlNode::ClosingName(std::string_view name)
{
    return name.substr(0, name.find_first_of(kNameBreaks));
}

std::string CXmlNode::ClosingMismatch(std::string_view closing, const std::string* open)
{
    const std::string tag = "the closing tag </" + ShownName(closing) + ">";
    if (!open)
        return tag + " closes no open element";
    return tag + " does not match <" + ShownName(*open) + ">";
}

bool CXmlNode::StartsLikeMarkup(const std::string& path)
{
    CFileStream stream;
    if (!stream.Open(path, CFileStream::kOpenRead))
        return true;
    char bytes[256];
    const size_t got = stream.Read(bytes, sizeof bytes);
    size_t i = got >= 3 && std::string_view(bytes, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (i < got && IsBlank(bytes[i]))
        ++i;
    return i == got || bytes[i] == '<';
}

CXmlHandle CXmlNode::Load(const std::string& name, int code, std::string* reason)
{
    CXmlHandle handle;
    LoadFile(handle, name, code, reason);
    return handle;
}

bool CXmlNode::LoadFile(CXmlHandle& handle, const std::string& name, int code, std::string* reason)
{
    // The old tree goes first, whatever the outcome: a failed load must not
    // leave a caller reading the previous document as if it were this one.
    handle.Reset(new CXmlNode, name);
    std::string why;
    const std::string path = CFileSystem::Get()->ResolveLoadPath(name, code);
    CFileStream stream;
    // What stands there is judged before it is opened: a named pipe would
    // hold the opening until some writer came.
    if (const char* kind = path.empty() ? nullptr : CFileSystem::UnreadableKind(path))
    {
        why = kind;
    }
    else if (path.empty() || !stream.Open(path, CFileStream::kOpenRead))
    {
        // Readers then find an empty root named after the document and use
        // their defaults; the preferences start from there.
        handle.Reset(new CXmlNode(name), name);
        why = "missing";
    }
    else
    {
        std::unique_ptr<CXmlNode> document(new CXmlNode);
        if (Parse(stream, *document, why) && Install(handle, document.release(), name, false, why))
            return true;
        if (!StartsLikeMarkup(path))
            why = "not XML";
    }
    if (reason)
        *reason = why;
    return false;
}

bool CXmlNode::ParseText(CXmlHandle& handle, const std::string& text, bool keepDocument, std::string* reason)
{
    handle.Reset();
    CMemoryStream stream = CMemoryStream::Borrowing(text);
    std::unique_ptr<CXmlNode> document(new CXmlNode);
    std::string why;
    if (Parse(stream, *document, why) && Install(handle, document.release(), std::string(), keepDocument, why))
        return true;
    if (reason)
        *reason = why;
    return false;
}

bool CXmlNode::Save(const CXmlHandle& handle, const std::string& name, int code)
{
    if (!handle.Root())
        return false;
    const std::string path = CFileSystem::Get()->ResolveSavePath(name, code);
    if (path.empty())
        return false;
    CFileStream stream;
    if (!stream.Open(path, CFileStream::kOpenWrite))
        return false;
    const bool written = Write(*handle.Root(), stream, 0);
    // Data still buffered is written by the close, so its result counts too.
    const bool closed = stream.Close();
    return written && closed;
}

namespace
{
void AppendName(std::string& out, const std::string& name)
{
    // A name starting "!" or "?" would read back as a declaration or a
    // processing instruction ("<![CDATA[" opens a section).
    if (name.find_first_of(kNameBreaks) == std::string::npos && name.compare(0, 1, "!") != 0 &&
        name.compare(0, 1, "?") != 0)
    {
        out += name;
        return;
    }
    out += '"';
    out += name;
    out += '"';
}

void AppendOpening(std::string& out, const CXmlNode& node, int indent)
{
    AppendSpaces(out, indent);
    out += '<';
    AppendName(out, node.Name());
    std::string separator = " ";
    if (node.Attributes().size() >= 8)
    {
        separator = "\n    ";
        AppendSpaces(separator, indent);
    }
    for (const auto& [key, value] : node.Attributes())
    {
        out += separator;
        AppendName(out, key);
        out += "=\"";
        out += value;
        out += '"';
    }
    out += node.FirstChild() ? ">\n" : " />\n";
}

void AppendClosing(std::string& out, const CXmlNode& node, int indent)
{
    AppendSpaces(out, indent);
    out += "</";
    // A quoted name's later words would open new elements, so only its
    // first word is written, and that is what the reader matches.
    out += CXmlNode::ClosingName(node.Name());
    out += ">\n";
}
} // namespace

bool CXmlNode::Write(const CXmlNode& node, CStream& stream, int indent)
{
    // Walks the subtree without recursion (documents may nest deeply) into
    // one text, written at once.
    std::string out;
    const CXmlNode* current = &node;
    int depth = indent;
    for (;;)
    {
        AppendOpening(out, *current, depth);
        if (const CXmlNode* child = current->FirstChild())
        {
            current = child;
            depth += 2;
            continue;
        }
        for (;;)
        {
            if (current == &node)
                return stream.Write(out.data(), out.size());
            if (const CXmlNode* next = current->NextSibling())
            {
                current = next;
                break;
            }
            current = current->Parent();
            depth -= 2;
            AppendClosing(out, *current, depth);
        }
    }
}
