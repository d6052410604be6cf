// The XML tree: parsing rules, paths and attributes, the writer's layout,
// loads that fail without losing the previous document, and fuzzed input.
#include "Core/FileSystem.h"
#include "Core/MemoryStream.h"
#include "Core/XmlNode.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace
{
// The whole tree as text, independent of the writer: name, attributes in
// order, children in brackets.
std::string Dump(const CXmlNode* node)
{
    if (!node)
        return "(null)";
    std::string out = node->Name() + "{";
    for (const auto& [key, value] : node->Attributes())
        out += key + "=" + value + ";";
    out += "}";
    if (const CXmlNode* child = node->FirstChild())
    {
        out += "[";
        for (; child; child = child->NextSibling())
            out += Dump(child);
        out += "]";
    }
    return out;
}

// False when some name or value holds a character the writer cannot carry.
bool WritableTree(const CXmlNode* node)
{
    const char* const nameBreakers = " \t\r\n=\"<>/";
    if (node->Name().find_first_of(nameBreakers) != std::string::npos)
        return false;
    for (const auto& [key, value] : node->Attributes())
        if (key.empty() || key.find_first_of(nameBreakers) != std::string::npos ||
            value.find_first_of("\">") != std::string::npos)
            return false;
    for (const CXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        if (!WritableTree(child))
            return false;
    return true;
}

std::string Written(const CXmlNode& node, int indent = 0)
{
    CMemoryStream stream;
    EXPECT_TRUE(CXmlNode::Write(node, stream, indent));
    return stream.Text();
}

class XmlNodeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.Path().empty()); }

    std::string WriteFile(const std::string& name, const std::string& bytes) { return m_dir.Write(name, bytes); }

    // Parses from text, and from a file holding the same bytes; both must agree.
    bool ParseBoth(const std::string& text, CXmlHandle& handle)
    {
        CXmlHandle fromFile;
        const bool fileOk = CXmlNode::LoadFile(fromFile, WriteFile("doc.xml", text), CFileSystem::kLocAsIs);
        const bool textOk = CXmlNode::ParseText(handle, text, false);
        EXPECT_EQ(fileOk, textOk) << text;
        if (fileOk && textOk)
        {
            EXPECT_EQ(Dump(fromFile.Root()), Dump(handle.Root())) << text;
        }
        return textOk;
    }

    CTempDir m_dir{"xmlnodetest"};
};

TEST_F(XmlNodeTest, ParsesElementsTextAndAttributePaths)
{
    CXmlHandle doc;
    ASSERT_TRUE(ParseBoth("<?xml version=\"1.0\"?>\n<!-- a comment -->\n"
                          "<a x=\"1\" y=\"two words\"><b/>hi<c z=\"3\"></c></a>\n",
                          doc));
    CXmlNode* a = doc.Root();
    EXPECT_EQ(Dump(a), "a{x=1;y=two words;}[b{}__content{content=hi;type=content;}c{z=3;}]");
    EXPECT_EQ(a->GetAttribute("c/z"), "3");
    CXmlNode* b = a->FindPath("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Cursor(), b);
    EXPECT_EQ(b->GetAttribute("/c/z"), "3"); // a leading "/" starts at the root
    EXPECT_EQ(b->GetAttribute("c/z"), "");
    EXPECT_EQ(a->FindPath("nothing"), nullptr);
    EXPECT_EQ(a->Cursor(), nullptr);
    EXPECT_EQ(a->GetAttribute("nothing/z"), "");
    EXPECT_EQ(b->FindNextSibling("c"), a->FindPath("c"));
    EXPECT_EQ(a->CursorToFirstChild(), b);
    EXPECT_EQ(b->Root(), a);
    EXPECT_EQ(doc.FindPath("c"), a->FindPath("c"));
    EXPECT_TRUE(doc.HasAttribute("c/z"));
    EXPECT_FALSE(CXmlHandle().HasAttribute("c/z"));
    EXPECT_EQ(CXmlHandle().FindPath("c"), nullptr);
}

TEST_F(XmlNodeTest, AttributeAndTextForms)
{
    struct Case
    {
        const char* text;
        const char* tree;
    };
    const Case cases[] = {
        {"<a x='1'/>", "a{x='1';}"},
        {"<a x=1 y = \"2\"/>", "a{x=1;y=2;}"},
        {"<a x></a>", "a{x=;}"}, // a name with no value takes what follows: here nothing
        {"<a x y=\"1\"></a>", "a{1=;x=y;}"},
        {"<a><b x/></b></a>", "a{}[b{x=/;}]"}, // even a "/", which leaves b open
        {"<a x=\"1\" x=\"2\"></a>", "a{x=2;}"},
        {"<a>&amp; &lt;</a>", "a{}[__content{content=&amp; &lt;;type=content;}]"},
        {"<a>\n  <b/>\n</a>", "a{}[b{}]"},
        {"<a> x <b/></a>", "a{}[__content{content= x ;type=content;}b{}]"},
        {"<a><![CDATA[1 > 0 <b>]]></a>", "a{}[__content{content=1 > 0 <b>;type=cdata;}]"},
        {"<a><![cdata[]]></a>", "a{}[__content{content=;type=cdata;}]"},
        {"<a><!-- x > y --><b/></a>", "a{}[b{}]"},
        {"<a><b></b ></a\n>", "a{}[b{}]"},
        {"<a v=\"x<b/y z\"/>", "a{v=x<b/y z;}"},
        {"<a \"ui/x\"=\"1\" \"y//\"=\"2\"/>", "a{ui/x=1;y//=2;}"}, // names are names, never paths
    };
    for (const Case& c : cases)
    {
        CXmlHandle doc;
        ASSERT_TRUE(ParseBoth(c.text, doc)) << c.text;
        EXPECT_EQ(Dump(doc.Root()), c.tree) << c.text;
    }
}

// A failed load says why and frees the tree it replaces: callers find an
// empty root, never the previous document as if it were this one.
TEST_F(XmlNodeTest, BrokenDocumentsFailWithAReasonAndAnEmptyRoot)
{
    const struct
    {
        std::string text;
        std::string reason;
        const char* fromFile = nullptr;  // when a file says more than the text
    } cases[] = {
        {"<a><b/", "cut off"},                                 // inside a tag
        {"<a x=\"1", "cut off"},                               // inside a value
        {"<a><b/>", "cut off"},                                // element left open
        {"<a><!-- never closed", "cut off"},                   // comment running to the end
        {"<a><!-- x > y", "cut off"},                          // the same across a ">"
        {"<a><![CDATA[never > closed", "cut off"},             // CDATA running to the end
        {"<a><![CDATA[x]]", "cut off"},                        // ... even when its text ends in "]]"
        {"<a/>text<", "cut off"},                              // a "<" at the very end
        {"<a/><b/>", "more than one top-level element"},
        // A closing tag must name the open element: what followed a wrong one
        // would land under the wrong parent.
        {"<cursor></cursorx>", "the closing tag </cursorx> does not match <cursor>"},
        {"<a><b></a></b>", "the closing tag </a> does not match <b>"},
        {"<a></>", "the closing tag </> does not match <a>"},
        {"<a/></x><y/>", "the closing tag </x> closes no open element"},
        {"<a></a></a>", "the closing tag </a> closes no open element"},
        {"<a></a\x01" + std::string(50, 'b') + ">",
         "the closing tag </a\\x01" + std::string(38, 'b') + "...> does not match <a>"},
        {"just text", "holds no element", "not XML"},
        {"\x7f" "ELF\x02\x01", "holds no element", "not XML"},
        {"", "holds no element", "empty"},
        {"<d>" + [] { std::string t; for (int i = 0; i < CXmlNode::kMaxDepth; ++i) t += "<n>"; return t; }(),
         "nested too deep"},
        {"<a>" + std::string(CStream::kMaxToken + 1, 'x') + "</a>", "a read failed or a token is too long"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 40));
        CXmlHandle doc;
        ASSERT_TRUE(CXmlNode::ParseText(doc, "<previous keep=\"yes\"><child/></previous>", false));
        CWeakPtr<CXmlNode> previous(doc.Root());
        std::string reason;
        EXPECT_FALSE(CXmlNode::ParseText(doc, c.text, false, &reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(Dump(doc.Root()), "{}");
        EXPECT_FALSE(previous);

        ASSERT_TRUE(CXmlNode::LoadFile(doc, WriteFile("ok.xml", "<previous keep=\"yes\"/>"), CFileSystem::kLocAsIs));
        previous = doc.Root();
        reason.clear();
        const std::string bad = WriteFile("bad.xml", c.text);
        EXPECT_FALSE(CXmlNode::LoadFile(doc, bad, CFileSystem::kLocAsIs, &reason));
        EXPECT_EQ(reason, c.fromFile ? std::string(c.fromFile) : c.reason);
        EXPECT_EQ(Dump(doc.Root()), "{}");
        EXPECT_EQ(doc.Name(), bad);
        EXPECT_FALSE(previous);
    }

    // A directory where the document should be.
    CXmlHandle doc;
    std::filesystem::create_directory(m_dir.File("dir.xml"));
    std::string reason;
    EXPECT_FALSE(CXmlNode::LoadFile(doc, m_dir.File("dir.xml"), CFileSystem::kLocAsIs, &reason));
    EXPECT_EQ(reason, "not a file");

    // A token exactly at the limit is still fine.
    const std::string value(CStream::kMaxToken - 10, 'v');
    ASSERT_TRUE(ParseBoth("<a v=\"" + value + "\"/>", doc));
    EXPECT_EQ(doc.Root()->GetAttribute("v"), value);
}

TEST_F(XmlNodeTest, MissingFileGivesAnEmptyRootNamedAfterTheDocument)
{
    CXmlHandle doc;
    ASSERT_TRUE(CXmlNode::ParseText(doc, "<old/>", false));
    const std::string name = m_dir.File("preferences");
    std::string reason;
    EXPECT_FALSE(CXmlNode::LoadFile(doc, name, CFileSystem::kLocAsIs, &reason));
    EXPECT_EQ(reason, "missing");
    ASSERT_NE(doc.Root(), nullptr);
    EXPECT_EQ(Dump(doc.Root()), CFileSystem::FileName(name).insert(0, m_dir.Path() + "/") + "{}");
    EXPECT_EQ(doc.Name(), name);

    CXmlHandle loaded = CXmlNode::Load(name, CFileSystem::kLocAsIs);
    EXPECT_EQ(loaded.Root()->Name(), name);
}

TEST_F(XmlNodeTest, ResetLeavesAnEmptyUnnamedRoot)
{
    CXmlHandle doc;
    ASSERT_TRUE(CXmlNode::ParseText(doc, "<old a=\"1\"><b/></old>", false));
    CXmlNode* child = doc.Root()->FirstChild();
    CWeakPtr<CXmlNode> watch(child);
    doc.Reset();
    ASSERT_NE(doc.Root(), nullptr);
    EXPECT_EQ(doc.Root()->Name(), "");
    EXPECT_EQ(doc.Root()->FirstChild(), nullptr);
    EXPECT_EQ(doc.Name(), "");
    EXPECT_FALSE(watch); // the old tree is gone
}

TEST_F(XmlNodeTest, KeepDocumentHoldsEveryTopLevelNode)
{
    CXmlHandle doc;
    ASSERT_TRUE(CXmlNode::ParseText(doc, "<a/>text<b/>", true));
    EXPECT_EQ(Dump(doc.Root()), "{}[a{}__content{content=text;type=content;}b{}]");
    ASSERT_TRUE(CXmlNode::ParseText(doc, "", true));
    EXPECT_EQ(Dump(doc.Root()), "{}");
    EXPECT_FALSE(CXmlNode::ParseText(doc, "<a>", true));
}

TEST_F(XmlNodeTest, SetAttributeCreatesElementsOnce)
{
    CXmlNode root("rules");
    root.SetAttribute("ui/startpane", "main");
    root.SetAttribute("ui/other", "1");
    root.SetAttribute("top", "");
    EXPECT_EQ(Dump(&root), "rules{top=;}[ui{other=1;startpane=main;}]");
    EXPECT_FALSE(root.HasAttribute("top")); // empty counts as absent
    EXPECT_TRUE(root.HasAttribute("ui/startpane"));

    // Unlike a lookup, a leading "/" names a child with an empty name (made
    // once), wherever it is asked from; it never reaches the root.
    CXmlNode* ui = root.FindPath("ui");
    ui->SetAttribute("/startpane", "other");
    ui->SetAttribute("/x", "1");
    EXPECT_EQ(root.GetAttribute("ui/startpane"), "main");
    EXPECT_EQ(Dump(ui), "ui{other=1;startpane=main;}[{startpane=other;x=1;}]");

    root.RemoveAttribute("top");
    root.RemoveAttribute("nothing");
    EXPECT_EQ(root.Attributes().count("top"), 0u);
}

TEST_F(XmlNodeTest, ChildrenCanBeWalkedAndCounted)
{
    CXmlHandle doc;
    ASSERT_TRUE(CXmlNode::ParseText(doc, "<hint><step/>text<step/><other/></hint>", false));
    std::string names;
    for (CXmlNode& child : doc.Root()->Children())
        names += child.Name() + ";";
    EXPECT_EQ(names, "step;__content;step;other;");
    EXPECT_EQ(doc.Root()->CountChildren(), 4u);
    EXPECT_EQ(doc.Root()->CountElements(), 3u);

    const CXmlNode* leaf = doc.Root()->FindPath("other");
    EXPECT_EQ(leaf->CountChildren(), 0u);
    EXPECT_EQ(leaf->Children().begin(), leaf->Children().end());
}

TEST_F(XmlNodeTest, DeletingNodesNullsWeakPointers)
{
    CXmlHandle doc;
    ASSERT_TRUE(CXmlNode::ParseText(doc, "<a><b><c/></b><d/></a>", false));
    CXmlNode* a = doc.Root();
    CWeakPtr<CXmlNode> c = a->FindPath("b/c");
    CWeakPtr<CXmlNode> d = a->FindPath("d");
    ASSERT_TRUE(c);
    delete a->FindPath("b");
    EXPECT_FALSE(c);
    EXPECT_TRUE(d);
    EXPECT_EQ(a->Cursor(), nullptr); // the cursor pointed into the deleted part
    EXPECT_EQ(Dump(a), "a{}[d{}]");
    doc.Release();
    EXPECT_FALSE(d);
}

TEST_F(XmlNodeTest, WriterLayout)
{
    CXmlNode root("root");
    CXmlNode* seven = root.AddChild("seven");
    CXmlNode* eight = root.AddChild("eight");
    for (int i = 0; i < 7; ++i)
        seven->SetAttribute(std::string(1, static_cast<char>('g' - i)), std::to_string(i));
    for (int i = 0; i < 8; ++i)
        eight->SetAttribute(std::string(1, static_cast<char>('a' + i)), std::to_string(i));
    eight->AddChild("leaf");

    EXPECT_EQ(Written(root, 2),
              "  <root>\n"
              "    <seven a=\"6\" b=\"5\" c=\"4\" d=\"3\" e=\"2\" f=\"1\" g=\"0\" />\n"
              "    <eight\n"
              "        a=\"0\"\n        b=\"1\"\n        c=\"2\"\n        d=\"3\"\n"
              "        e=\"4\"\n        f=\"5\"\n        g=\"6\"\n        h=\"7\">\n"
              "      <leaf />\n"
              "    </eight>\n"
              "  </root>\n");
}

TEST_F(XmlNodeTest, WrittenDocumentsReadBackToTheSameTree)
{
    const std::string text =
        "<prefs a=\"1\" b=\"\" c=\"x y\"><p1 score=\"3\" moves=\"12\"/>"
        "  text with  spaces\n<inner><![CDATA[a <b/ c]]><deep><deeper k=\"v\"/></deep></inner>"
        "<many a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" i=\"9\"/></prefs>";
    CXmlHandle doc;
    ASSERT_TRUE(CXmlNode::ParseText(doc, text, false));

    CXmlHandle again;
    ASSERT_TRUE(CXmlNode::ParseText(again, Written(*doc.Root()), false));
    EXPECT_EQ(Dump(again.Root()), Dump(doc.Root()));

    // Names that would read back as a CDATA section, a comment or a
    // processing instruction if written bare, and a quoted name whose
    // closing tag holds its first word.
    for (const char* odd : {"<\n![CDATA[/>", "<\n!x><y/></!x>", "<\"a b\"><c/></a>"})
    {
        CXmlHandle first;
        ASSERT_TRUE(CXmlNode::ParseText(first, odd, false)) << odd;
        CXmlHandle second;
        ASSERT_TRUE(CXmlNode::ParseText(second, Written(*first.Root()), false)) << Written(*first.Root());
        EXPECT_EQ(Dump(second.Root()), Dump(first.Root()));
    }

    // Through a file, saved and loaded by location code.
    const std::string path = m_dir.File("saved");
    ASSERT_TRUE(CXmlNode::Save(doc, path, CFileSystem::kLocAsIs));
    CXmlHandle loaded;
    ASSERT_TRUE(CXmlNode::LoadFile(loaded, path, CFileSystem::kLocAsIs));
    EXPECT_EQ(Dump(loaded.Root()), Dump(doc.Root()));
    EXPECT_EQ(loaded.Name(), path);
}

TEST_F(XmlNodeTest, SaveReportsFailures)
{
    CXmlHandle doc;
    EXPECT_FALSE(CXmlNode::Save(doc, m_dir.File("empty"), CFileSystem::kLocAsIs)); // no tree
    ASSERT_TRUE(CXmlNode::ParseText(doc, "<a/>", false));
    EXPECT_FALSE(CXmlNode::Save(doc, m_dir.File("x"), CFileSystem::kLocInstallThenData));
    EXPECT_FALSE(CXmlNode::Save(doc, m_dir.File("x"), 7));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path()));
    EXPECT_FALSE(CXmlNode::Save(doc, m_dir.File("no/such/dir"), CFileSystem::kLocAsIs));
    if (std::filesystem::exists("/dev/full"))
    {
        EXPECT_FALSE(CXmlNode::Save(doc, "/dev/full", CFileSystem::kLocAsIs));
    }
}

TEST_F(XmlNodeTest, DeepNestingIsRefusedAndOverflowsNeitherWriterNorDestructor)
{
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<n>";
    for (int i = 0; i < depth; ++i)
        text += "</n>";
    CXmlHandle doc;
    std::string reason;
    EXPECT_FALSE(CXmlNode::ParseText(doc, text, false, &reason));
    EXPECT_EQ(reason, "nested too deep");

    // Exactly at the bound it reads.
    text.clear();
    for (int i = 0; i < CXmlNode::kMaxDepth; ++i)
        text += "<n>";
    for (int i = 0; i < CXmlNode::kMaxDepth; ++i)
        text += "</n>";
    EXPECT_TRUE(CXmlNode::ParseText(doc, text, false));

    // A tree built deeper in code is written in space linear in its size
    // (indentation stops growing) and deleted without recursion.
    doc.Reset(new CXmlNode("n"), "deep");
    CXmlNode* node = doc.Root();
    for (int i = 1; i < depth; ++i)
        node = node->AddChild("n");
    EXPECT_LT(Written(*doc.Root()).size(), static_cast<size_t>(depth) * 250u);
    doc.Release();

    // An attribute name made of slashes must not send a lookup up and down
    // the tree once per slash.
    const std::string slashes(32000, '/');
    ASSERT_TRUE(CXmlNode::ParseText(doc, "<a \"x" + slashes + "\"=\"1\" \"y/" + slashes + "z\"=\"2\"/>", false));
    EXPECT_EQ(doc.Root()->Attributes().size(), 2u);
    EXPECT_EQ(doc.Root()->FirstChild(), nullptr);
}

// Every prefix of a small document and a few hundred random mutations of it:
// none may crash or hang, a failure leaves an empty root and a reason, and
// whatever parses writes back to the same tree.
TEST_F(XmlNodeTest, FuzzedDocumentsNeverCrash)
{
    const std::string seed =
        "<?xml version=\"1.0\"?><!-- c > d --><root a=\"1\" b='2' c=3 d>"
        "<x/>text<![CDATA[ <x> ]]><y k=\"v\"><z/></y></root>";
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const char alphabet[] = "<>/=\"'!-?[]CDATA xyz\n";

    std::vector<std::string> inputs;
    for (size_t n = 0; n <= seed.size(); ++n)
        inputs.push_back(seed.substr(0, n));
    for (int i = 0; i < 400; ++i)
    {
        std::string s = seed;
        const int edits = 1 + next() % 4;
        for (int e = 0; e < edits && !s.empty(); ++e)
        {
            const size_t at = next() % s.size();
            switch (next() % 4)
            {
            case 0: s[at] = alphabet[next() % (sizeof alphabet - 1)]; break;
            case 1: s.erase(at, 1 + next() % 8); break;
            case 2: s.insert(at, 1, alphabet[next() % (sizeof alphabet - 1)]); break;
            default: s[at] = static_cast<char>(next()); break;
            }
        }
        if (next() % 3 == 0)
            s.resize(next() % (s.size() + 1));
        inputs.push_back(s);
    }

    for (const std::string& input : inputs)
    {
        for (bool keep : {false, true})
        {
            CXmlHandle doc;
            ASSERT_TRUE(CXmlNode::ParseText(doc, "<prev/>", false));
            std::string reason;
            if (!CXmlNode::ParseText(doc, input, keep, &reason))
            {
                EXPECT_EQ(Dump(doc.Root()), "{}") << input;
                EXPECT_FALSE(reason.empty()) << input;
                continue;
            }
            ASSERT_NE(doc.Root(), nullptr);
            if (keep)
                continue; // an unnamed document node has no markup of its own
            CXmlHandle again;
            const std::string written = Written(*doc.Root());
            // Values holding a double quote or ">" cannot be written faithfully.
            if (!WritableTree(doc.Root()))
                continue;
            if (CXmlNode::ParseText(again, written, false))
            {
                EXPECT_EQ(Dump(again.Root()), Dump(doc.Root())) << input;
            }
        }
    }
}
} // namespace
