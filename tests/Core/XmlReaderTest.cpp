// Tests of the tag-by-tag XML reader: navigation, attributes, skipped items,
// and documents that are missing, unbalanced or cut off.
#include "Core/XmlReader.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

class XmlReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.Path().empty()); }

    std::string Path() const { return m_dir.File("doc.xml"); }

    // Writes the document; the reader finds it by its path.
    std::string Write(const std::string& text)
    {
        FILE* f = std::fopen(Path().c_str(), "wb");
        EXPECT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return Path();
    }

    CTempDir m_dir{"xmlreader"};
};

TEST_F(XmlReaderTest, FindsChildrenAndSiblingsByName)
{
    CXmlReader reader(Write("<movemap>\n"
                            "  <reach from=\"10203040\" foot0=\"a,b\" rest=\"1,2\"/>\n"
                            "  <reach from=\"11223344\"/>\n"
                            "  <other from=\"x\"/>\n"
                            "</movemap>\n"));
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.GetName(), "movemap");
    ASSERT_TRUE(reader.FindChild("reach"));
    EXPECT_EQ(reader.GetAttribute("from"), "10203040");
    EXPECT_EQ(reader.GetAttribute("foot0"), "a,b");
    EXPECT_EQ(reader.GetAttribute("foot1"), "");
    EXPECT_EQ(reader.GetAttribute("foot1"), ""); // asking twice adds nothing
    EXPECT_EQ(reader.ParseAttributes().size(), 3u);
    ASSERT_TRUE(reader.FindTag("reach"));
    EXPECT_EQ(reader.GetAttribute("from"), "11223344");
    EXPECT_FALSE(reader.FindTag("reach"));
    EXPECT_FALSE(reader.FindTag("reach"));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.GetAttribute("from"), "");
}

TEST_F(XmlReaderTest, EnterOnSelfClosingReadsNothing)
{
    CXmlReader reader(Write("<root><a/><b><c/></b><d/></root>"));
    ASSERT_TRUE(reader.Enter());
    EXPECT_EQ(reader.GetName(), "a");
    EXPECT_FALSE(reader.Enter());
    EXPECT_EQ(reader.GetName(), "a");
    ASSERT_TRUE(reader.NextSibling());
    EXPECT_EQ(reader.GetName(), "b");
    ASSERT_TRUE(reader.NextSibling());
    EXPECT_EQ(reader.GetName(), "d");
    EXPECT_FALSE(reader.FindChild("x"));
}

TEST_F(XmlReaderTest, SkipsWholeElementsWithNestedNamesakes)
{
    // The inner <a> must not close the outer one; a self-closing <a/> inside
    // opens nothing that would need closing.
    CXmlReader reader(Write("<root><a><a><b/></a><a/><b/></a><b id=\"after\"/></root>"));
    ASSERT_TRUE(reader.FindChild("a"));
    ASSERT_TRUE(reader.FindTag("b"));
    EXPECT_EQ(reader.GetAttribute("id"), "after");
}

TEST_F(XmlReaderTest, WalkContinuesAfterTheChildrenEnd)
{
    // Counting the children of "hint" must not lose "frog" right behind it.
    CXmlReader reader(Write("<puzzle><hint><step/><step/><step/></hint><frog species=\"tree\"/></puzzle>"));
    ASSERT_TRUE(reader.FindChild("hint"));
    int steps = 0;
    if (reader.Enter())
        for (++steps; reader.NextSibling(); ++steps)
        {
        }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(reader.GetName(), "/hint");
    ASSERT_TRUE(reader.FindTag("frog"));
    EXPECT_EQ(reader.GetAttribute("species"), "tree");
    EXPECT_FALSE(reader.NextSibling());
    EXPECT_EQ(reader.GetName(), "/puzzle");

    // An element entered with no children leaves the walk at its own level.
    CXmlReader empty(Write("<r><e></e><f/></r>"));
    ASSERT_TRUE(empty.FindChild("e"));
    EXPECT_FALSE(empty.Enter());
    EXPECT_TRUE(empty.FindTag("f"));
}

TEST_F(XmlReaderTest, ParsesAttributeForms)
{
    CXmlReader reader(Write("<root>\n<e a=\"1\"\tb = \"two words\"\r\n c=bare d=\"\" a=\"3\" last=tail>"
                            "</e></root>"));
    ASSERT_TRUE(reader.Enter());
    const CXmlReader::Attributes expected = {
        {"a", "3"}, {"b", "two words"}, {"c", "bare"}, {"d", ""}, {"last", "tail"}};
    EXPECT_EQ(reader.ParseAttributes(), expected);

    // Attribute parsing starts behind the tag's own name, not at an earlier
    // occurrence of it in text before the tag.
    CXmlReader text(Write("<root>e x=\"no\" <e x=\"yes\"/></root>"));
    ASSERT_TRUE(text.FindChild("e"));
    EXPECT_EQ(text.GetAttribute("x"), "yes");
}

TEST_F(XmlReaderTest, PassesOverDeclarationsCommentsAndText)
{
    CXmlReader reader(Write("<?xml version=\"1.0\"?>\n<!DOCTYPE m>\n"
                            "<!-- a > b -- c -->\n<m>text > more<!----><![CDATA[ x > y ]]>"
                            "<reach from=\"1\"/><?pi a > b?><reach from=\"2\"/></m>"));
    EXPECT_EQ(reader.GetName(), "m");
    ASSERT_TRUE(reader.FindChild("reach"));
    EXPECT_EQ(reader.GetAttribute("from"), "1");
    ASSERT_TRUE(reader.FindTag("reach"));
    EXPECT_EQ(reader.GetAttribute("from"), "2");
}

TEST_F(XmlReaderTest, MissingDocumentIsAtItsEnd)
{
    CXmlReader reader(m_dir.File("absent"));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.Enter());
    EXPECT_FALSE(reader.FindChild("reach"));
    EXPECT_FALSE(reader.NextSibling());
    EXPECT_FALSE(reader.FindTag("reach"));
    EXPECT_EQ(reader.GetAttribute("from"), "");
}

// A walk that runs into the end says why as the tree loader would: what
// stands there, or what the bytes are.
TEST_F(XmlReaderTest, AWalkCutShortSaysWhy)
{
    std::filesystem::create_directory(m_dir.File("folder.xml"));
    const struct
    {
        const char* file;  // null: the text written as the document
        std::string text;
        const char* problem;
    } cases[] = {
        {"absent", "", "missing"},
        {"folder.xml", "", "not a file"},
        {nullptr, "", "empty"},
        {nullptr, "\x01\x02 > no markup <", "not XML"},
        {nullptr, "\xEF\xBB\xBF  <r><e a=\"1\">", "cut off"},
        {nullptr, "<r><e a=\"" + std::string(70000, 'x') + "\" /></r>", "a read failed or a token is too long"},
        // A closing tag of another name ends the walk where it stands.
        {nullptr, "<cursor><e/></cursorx>", "the closing tag </cursorx> does not match <cursor>"},
        {nullptr, "<m><reach from=\"1\"></m><reach/></m>", "the closing tag </m> does not match <reach>"},
        {nullptr, "<m></m></m>", "the closing tag </m> closes no open element"},
        {nullptr, "\x97 bytes <a> of no </b> markup", "not XML"},
    };
    for (const auto& c : cases)
    {
        CXmlReader reader(c.file ? m_dir.File(c.file) : Write(c.text));
        while (reader.ReadTag())
        {
        }
        EXPECT_EQ(reader.Problem(), c.problem) << c.text.substr(0, 20);
    }
}

TEST_F(XmlReaderTest, CutOffAndUnbalancedDocumentsEndWithFalse)
{
    // Every prefix of a document, and a few broken ones, must end the walk
    // with false in a bounded number of steps; a tag cut off by the end of
    // the input is no tag.
    const std::string whole = "<m><reach from=\"1\" foot0=\"2\"/><g><reach/></g>"
                              "<!-- c --><reach from=\"3\"></reach></m>";
    std::vector<std::string> documents = {"<m><a><b></m>", "<m><reach", "<m></x></y>", "<<<>>>", ""};
    for (size_t n = 0; n <= whole.size(); ++n)
        documents.push_back(whole.substr(0, n));
    for (const std::string& document : documents)
    {
        SCOPED_TRACE(document);
        CXmlReader reader(Write(document));
        int steps = 0;
        if (reader.FindChild("reach"))
            while (reader.FindTag("reach") && steps < 100)
                ++steps;
        EXPECT_LT(steps, 100);
        EXPECT_FALSE(reader.FindTag("reach"));
    }

    CXmlReader cut(Write("<m><reach from=\"1\"/><reach from=\"2\""));
    ASSERT_TRUE(cut.FindChild("reach"));
    EXPECT_FALSE(cut.FindTag("reach"));
    EXPECT_TRUE(cut.AtEnd());

    // Skipping an element stops at a wrong closing tag inside it: the
    // element after it is not taken for a sibling.
    CXmlReader wrong(Write("<m><reach from=\"1\"><g></reach></g><reach from=\"2\"/></m>"));
    ASSERT_TRUE(wrong.FindChild("reach"));
    EXPECT_FALSE(wrong.FindTag("reach"));
    EXPECT_TRUE(wrong.AtEnd());
    EXPECT_EQ(wrong.Problem(), "the closing tag </reach> does not match <g>");
}

} // namespace
