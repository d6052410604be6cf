// Fuzz target of the XML tree: arbitrary bytes through ParseText (with and
// without the document node) and through LoadFile from a file, then the tree
// walked, looked up, written out and read back. Text and file must agree, and
// what is written must read back as the same tree.
#include "FuzzTarget.h"

#include "Core/FileSystem.h"
#include "Core/MemoryStream.h"
#include "Core/XmlNode.h"

#include <cstdlib>
#include <vector>

namespace
{
// Visits every node without recursion (a deep document must not need a deep
// stack here) and tries the lookups a loader makes.
void Exercise(CXmlNode& root, bool roundTrip)
{
    std::vector<CXmlNode*> pending{&root};
    // Values are written as they are: one holding a double quote or ">" (text
    // and CDATA can) cannot be read back whole, by design; nor can an element
    // whose name a reader takes for a comment, declaration or CDATA section.
    bool writable = true;
    while (!pending.empty())
    {
        CXmlNode* node = pending.back();
        pending.pop_back();
        const std::string& element = node->Name();
        writable = writable && (element.empty() || (element[0] != '!' && element[0] != '?'));
        for (const auto& [name, value] : node->Attributes())
            writable = writable && value.find_first_of("\">") == std::string::npos;
        for (const auto& [name, value] : node->Attributes())
            if (!name.empty() && name.find('/') == std::string::npos && node->GetAttribute(name) != value)
                std::abort(); // an attribute not found under its own name
        for (CXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        {
            if (child->Parent() != node)
                std::abort();
            pending.push_back(child);
        }
    }
    root.FindPath(root.Name());
    if (CXmlNode* first = root.CursorToFirstChild())
    {
        root.FindPath(first->Name() + "/" + first->Name());
        root.GetAttribute(first->Name() + "/content");
        first->FindNextSibling(first->Name());
    }

    CMemoryStream out;
    if (!CXmlNode::Write(root, out, 0))
        std::abort();
    if (!roundTrip || !writable)
        return;
    // What the game writes of an element it must read back, unchanged.
    CXmlHandle again;
    CMemoryStream rewritten;
    if (!CXmlNode::ParseText(again, out.Text(), false) || !CXmlNode::Write(*again.Root(), rewritten, 0) ||
        rewritten.Text() != out.Text())
        std::abort();
}
} // namespace

FROG_FUZZ_TARGET(XmlNode)
{
    const std::string text = Fuzz::Text(data, size);

    CXmlHandle kept;
    if (CXmlNode::ParseText(kept, text, true) && kept.Root())
        Exercise(*kept.Root(), false);

    CXmlHandle parsed;
    const bool fromText = CXmlNode::ParseText(parsed, text, false);
    if (fromText && parsed.Root())
        Exercise(*parsed.Root(), true);

    // The same bytes as a document file, found by name as the game finds its own.
    const std::string& dir = Fuzz::UseScratchInstall();
    const std::string path = Fuzz::WriteFile(dir + "data/fuzz-xmlnode.xml", data, size);
    if (path.empty())
        return 0;
    CXmlHandle loaded;
    const bool fromFile = CXmlNode::LoadFile(loaded, "fuzz-xmlnode", CFileSystem::kLocData);
    std::remove(path.c_str());
    if (fromFile != fromText)
        std::abort();
    if (fromFile)
    {
        CMemoryStream a, b;
        CXmlNode::Write(*parsed.Root(), a, 0);
        CXmlNode::Write(*loaded.Root(), b, 0);
        if (a.Text() != b.Text())
            std::abort();
    }
    return 0;
}
