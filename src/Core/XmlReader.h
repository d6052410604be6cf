// Reads a large XML document tag by tag without building a tree: the move
// table's document holds thousands of elements of which each is needed once,
// so only the current tag (its text, name and, on request, its attributes) is
// ever held.
//
// Positions: the reader stands on an opening tag (an element, possibly
// self-closing), on a closing tag (the end of an element's content: the walk
// continues among that element's siblings), or at the end of the input.
// Declarations, comments, CDATA and loose text are passed over.
#pragma once

#include "Core/FileStream.h"

#include <map>
#include <string>
#include <vector>

class CXmlReader
{
public:
    using Attributes = std::map<std::string, std::string>;

    // Opens the document and reads its first tag.
    explicit CXmlReader(const std::string& name);
    ~CXmlReader();
    CXmlReader(const CXmlReader&) = delete;
    CXmlReader& operator=(const CXmlReader&) = delete;

    // Finds the document as every document is found (data root + "/" + name +
    // ".xml", else the name itself) and reads its first tag. A missing
    // document leaves the reader at its end.
    void Open(const std::string& name);
    // True when the document's file was opened.
    bool IsOpen() const { return m_opened; }
    // Why a walk that should have gone on stands at the end, in a few words,
    // as the tree loader says them: "missing", "not a file", "empty", "not
    // XML", "a read failed or a token is too long", "cut off", or that a
    // closing tag did not match the open element (the walk ends there).
    std::string Problem() const;

    // Reads the next tag of any kind; false at the end of the input, and at a
    // closing tag that does not match the open element.
    bool ReadTag();
    // Steps into the current element; true when now on its first child.
    bool Enter();
    // Steps into the current element and on to its first child of that name.
    bool FindChild(const std::string& name);
    // Passes over the current element and its content; true when now on the
    // next sibling. False when the siblings end: the reader then stands on the
    // parent's closing tag, so a further NextSibling or FindTag continues among
    // the parent's own siblings.
    bool NextSibling();
    // Moves through the following siblings to the next one of that name.
    bool FindTag(const std::string& name);

    // The current tag's attribute, or the empty text; valid until the next
    // tag is read.
    const std::string& GetAttribute(const std::string& name);
    // All attributes of the current tag (parsed once per tag).
    const Attributes& ParseAttributes();

    // The current tag's name; a closing tag's keeps its leading "/"; empty at
    // the end.
    const std::string& GetName() const { return m_name; }
    bool AtEnd() const { return m_end; }
    bool IsSelfClosing() const { return !m_tag.empty() && m_tag.back() == '/'; }
    bool IsClosing() const { return !m_name.empty() && m_name[0] == '/'; }

private:
    // Reads one chunk up to ">". False at the end, on an error and for a chunk
    // cut off by the end of the input (a truncated tag is no tag).
    bool ReadChunk(std::string& out);
    // Reads on until a chunk ends with `tail` (the rest of a comment,
    // declaration or CDATA section); `first` is already read.
    bool SkipUntil(const std::string& first, size_t from, const char* tail);
    void ParseInto(Attributes& out) const;
    void SetEnd();

    CFileStream m_stream;
    std::string m_tag;       // raw text up to ">", any text before "<" included
    std::string m_name;
    std::string m_skipName;  // the element NextSibling is passing over
    std::string m_chunk;     // scratch for skipped chunks
    // The names of the elements open around the current tag, outermost
    // first; a closing tag must name the last.
    std::vector<std::string> m_open;
    std::string m_mismatch;  // why a closing tag was refused
    size_t m_nameEnd = 0;    // where the name ends in m_tag
    bool m_opened = false;
    const char* m_unreadable = nullptr;  // what stands there instead of a file
    std::string m_path;                  // the file opened, for Problem
    bool m_end = true;
    bool m_parsed = false;
    Attributes m_attributes;
};
