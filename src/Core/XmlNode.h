// One element of an XML document tree, and the document operations: load,
// parse, write and save. Elements have a name, string attributes and ordered
// children; text is kept as children named "__content" (attributes "content"
// and "type", which is "content" or "cdata"). Lookups take paths of element
// names separated by "/", ending in an attribute name for attribute lookups.
#pragma once

#include "Core/LinkList.h"
#include "Core/WeakPtr.h"
#include "Core/XmlHandle.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

class CStream;

class CXmlNode : public CWatched
{
public:
    // Ordered byte-wise by name, which is the order the writer uses.
    using AttributeMap = std::map<std::string, std::string, std::less<>>;

    // Documents nested deeper than this many elements are refused on load:
    // every walk of a tree by its readers may then recurse safely.
    static constexpr int kMaxDepth = 48;

    explicit CXmlNode(const std::string& name = std::string());
    // Leaves the parent's children and deletes the subtree; weak pointers to
    // any deleted node read null afterwards.
    ~CXmlNode();
    CXmlNode(const CXmlNode&) = delete;
    CXmlNode& operator=(const CXmlNode&) = delete;

    const std::string& Name() const { return m_name; }
    const AttributeMap& Attributes() const { return m_attributes; }

    // Navigation.
    CXmlNode* Parent() const { return m_parent.Get(); }
    CXmlNode* Root();
    CXmlNode* FirstChild() const;
    CXmlNode* NextSibling() const;
    // The first following sibling with exactly this name, or null.
    CXmlNode* FindNextSibling(const std::string& name) const;
    // The first child, also stored as the cursor.
    CXmlNode* CursorToFirstChild();
    // Walks the children in order: for (CXmlNode& child : node.Children()).
    class CChildren;
    CChildren Children() const;
    // All children, text nodes included; and the element children alone.
    size_t CountChildren() const;
    size_t CountElements() const;
    // Where the last path lookup from this node ended (null when it failed).
    CXmlNode* Cursor() const { return m_cursor.Get(); }

    // The element named by a path: "a/b" is the first child b of the first
    // child a; a leading "/" (or an empty segment) starts again at the root.
    // Stores the result as the cursor.
    CXmlNode* FindPath(const std::string& path);

    // Appends a new last child.
    CXmlNode* AddChild(const std::string& name);

    // The attribute named by a path whose last segment is the attribute name;
    // a shared empty string when there is none.
    const std::string& GetAttribute(const std::string& path);
    // True when GetAttribute gives a non-empty value.
    bool HasAttribute(const std::string& path);
    // Stores a value, creating missing elements on the way. Unlike the
    // lookups, a leading "/" does not mean the root: the empty first segment
    // names a child with an empty name, made when missing.
    void SetAttribute(const std::string& path, const std::string& value);
    // Removes this node's own attribute of that name (not a path).
    void RemoveAttribute(const std::string& name) { m_attributes.erase(name); }

    // A handle loaded with LoadFile (which may have failed; see there).
    static CXmlHandle Load(const std::string& name, int code, std::string* reason = nullptr);

    // Loads the document `name` found by the location code (CFileSystem),
    // replacing the handle's tree whatever the outcome. A missing file leaves
    // an empty root named `name` and gives false. A file that does not parse
    // into exactly one top-level element (cut short, elements left open, an
    // over-long token, several top-level nodes, nested deeper than kMaxDepth,
    // a closing tag that does not match the open element) gives false and an
    // empty, unnamed root. On failure `reason`, when given, says why in a few
    // words: "missing", "not a file", "empty", "not XML" (no markup at its
    // start), "cut off", "nested too deep", ... Callers that must keep a
    // previous document load into a handle of their own and move it over on
    // success.
    static bool LoadFile(CXmlHandle& handle, const std::string& name, int code, std::string* reason = nullptr);
    // True when the first byte past blanks (and a UTF-8 byte order mark) of
    // the file at `path` is "<" (or it cannot be read): a document that
    // fails to parse is otherwise no markup at all.
    static bool StartsLikeMarkup(const std::string& path);
    // The name a closing tag of the element `name` holds, as the writer
    // writes it: a quoted name's first word.
    static std::string_view ClosingName(std::string_view name);
    // Why the closing tag of `closing` is refused where `open` is the open
    // element (null: none is open), in the words the loaders' reasons use.
    static std::string ClosingMismatch(std::string_view closing, const std::string* open);

    // Parses markup held in `text`, exactly as the same bytes in a file. With
    // `keepDocument` the unnamed document node (holding every top-level node)
    // becomes the root; otherwise the one top-level element does. A failure
    // leaves an empty, unnamed root and the reason, as LoadFile does.
    static bool ParseText(CXmlHandle& handle, const std::string& text, bool keepDocument,
                          std::string* reason = nullptr);

    // Writes the handle's tree to the file named by the location code (code
    // kLocAsIs writes to `name` itself, e.g. a temporary file). False when
    // there is no tree, the code refuses to save, or any write fails.
    static bool Save(const CXmlHandle& handle, const std::string& name, int code);

    // Writes a node and its subtree, indented by `indent` spaces, two more per
    // level; attributes in name order, each on a line of its own from 8 on.
    // False when the stream refuses the bytes.
    static bool Write(const CXmlNode& node, CStream& stream, int indent);

private:
    // Reads the stream, one chunk up to each ">", into `document`. False when
    // the input breaks off inside a tag, comment or CDATA section, holds a
    // token too long for the stream, closes an element by another name (or
    // one that is not open), or ends with elements still open.
    // `reason` says why on failure.
    static bool Parse(CStream& stream, CXmlNode& document, std::string& reason);
    // Puts a parsed document node (owned by the caller until then) into the
    // handle when it is acceptable; see LoadFile and ParseText.
    static bool Install(CXmlHandle& handle, CXmlNode* document, const std::string& name, bool keepDocument,
                        std::string& reason);

    CXmlNode* FindChild(std::string_view name) const;
    CXmlNode* FindPathView(std::string_view path);
    const std::string& GetAttributeView(std::string_view path);
    void SetAttributeView(std::string_view path, const std::string& value);

    CWeakPtr<CXmlNode> m_parent;
    std::string m_name;
    CLinkList m_children;
    CLink m_sibling;  // in the parent's m_children
    AttributeMap m_attributes;
    CWeakPtr<CXmlNode> m_cursor;
};

// The children of a node, in order, as a range for a for loop. The walk reads
// a child's next sibling when it moves on, so the child it stands on must
// outlive that step.
class CXmlNode::CChildren
{
public:
    class CIterator
    {
    public:
        explicit CIterator(CXmlNode* node) : m_node(node) {}
        CXmlNode& operator*() const { return *m_node; }
        CXmlNode* operator->() const { return m_node; }
        CIterator& operator++()
        {
            m_node = m_node->NextSibling();
            return *this;
        }
        bool operator!=(const CIterator& other) const { return m_node != other.m_node; }
        bool operator==(const CIterator& other) const { return m_node == other.m_node; }

    private:
        CXmlNode* m_node;
    };

    explicit CChildren(CXmlNode* first) : m_first(first) {}
    CIterator begin() const { return CIterator(m_first); }
    CIterator end() const { return CIterator(nullptr); }

private:
    CXmlNode* m_first;
};

inline CXmlNode::CChildren CXmlNode::Children() const
{
    return CChildren(FirstChild());
}
