// The style language: declarations and their closing, colours, sides at a
// scale, inherited getters, keyword case, pane transitions by name.
#include "MarkupTestSupport.h"

#include "Core/XmlNode.h"
#include "Graphics/MaterialSet.h"
#include "InstallDir.h"
#include "Markup/PaneTransition.h"
#include "WarningLines.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
class DivStyleTest : public ::testing::Test
{
protected:
    CInstallDir install{"divstyletest", [] { CMaterialSet::Factory(false); }};

    static CRefPtr<CDiv> Styled(const std::string& style)
    {
        CRefPtr<CDiv> e = CRefPtr<CDiv>::Adopt(new CDiv());
        e->ParseStyle(style);
        return e;
    }
};
} // namespace

TEST_F(DivStyleTest, ColoursReadHexOrCommaLists)
{
    const struct
    {
        const char* style;
        Vector4<float> colour;
    } cases[] = {
        {"colour: 1,1,1;", {1, 1, 1, 1}},
        {"color: 1,0,0,0.5;", {1, 0, 0, 0.5f}},
        {"colour: #ff0000;", {1, 0, 0, 1}},
        {"colour: 1,0.5,0;", {1, 0.5f, 0, 0}},
        {"colour: 0.5;", {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Styled(c.style)->GetColour(), c.colour) << c.style;
    // At the root an unset colour is opaque black, an unset shadow none.
    EXPECT_EQ(Styled("")->GetColour(), Vector4<float>(0, 0, 0, 1));
    EXPECT_EQ(Styled("")->GetShadowColour(), Vector4<float>());
}

TEST_F(DivStyleTest, DeclarationsMustBeClosedAndNamesMatchExactly)
{
    CRefPtr<CDiv> e = Styled("font-size: 20; padding: 4; padding-left: 0; Font-Face: serif; font-face: sans");
    EXPECT_FLOAT_EQ(e->GetFontSize(), 20.0f);
    EXPECT_EQ(e->GetPadding(), Vector4<float>(0, 4, 4, 4));
    // The capitalised name is skipped; the unclosed last one is never read.
    EXPECT_NE(e->GetFontFace(), "serif");
    EXPECT_NE(e->GetFontFace(), "sans");
    e->SetScale(2.0f);
    EXPECT_EQ(e->GetPadding(), Vector4<float>(0, 8, 8, 8));
    EXPECT_EQ(e->GetMargin(), Vector4<float>());
}

// Text of no height and a box of no size show nothing and take no tap: 0 or
// -0 there keeps what was set before (unset: inherited, laid out), with a
// line; sides and paddings may well be 0.
TEST_F(DivStyleTest, SizesOfNothingAreRefused)
{
    CWarningLines lines;
    CRefPtr<CDiv> e = Styled("font-size: 20; width: 30; font-size: -0; width: 0; height: -0; padding: 0; left: -0;");
    EXPECT_FLOAT_EQ(e->GetFontSize(), 20.0f);
    EXPECT_EQ(e->GetExplicitSize().x, 30.0f);
    EXPECT_FALSE(CDiv::IsSet(e->GetExplicitSize().y));
    EXPECT_EQ(e->GetPadding(), Vector4<float>());
    ASSERT_EQ(lines.Get().size(), 1u);
    EXPECT_EQ(lines.Get()[0], "a style: \"style\" font-size is \"-0\", not above 0; using 20");

    CXmlHandle handle;
    ASSERT_TRUE(CXmlNode::ParseText(handle, "<div width=\"-0\" height=\"12\"/>", false));
    CRefPtr<CDiv> box = CRefPtr<CDiv>::Adopt(new CDiv());
    box->LoadAttributes(handle.Root());
    EXPECT_FALSE(CDiv::IsSet(box->GetExplicitSize().x));
    EXPECT_EQ(box->GetExplicitSize().y, 12.0f);
    ASSERT_EQ(lines.Get().size(), 2u);
    EXPECT_EQ(lines.Get()[1], "a document: <div> \"width\" is \"-0\", not above 0; left unset");
}

TEST_F(DivStyleTest, KeywordsIgnoreCaseButNotTrailingBlanks)
{
    EXPECT_EQ(Styled("text-align: CENTRE;")->GetHAlign(), CDiv::kAlignCentre);
    EXPECT_EQ(Styled("vertical-align: Bottom;")->GetVAlign(), CDiv::kAlignEnd);
    EXPECT_EQ(Styled("text-align: top;")->GetHAlign(), CDiv::kAlignStart);
    EXPECT_EQ(Styled("position: absolute;")->GetPositionMode(), CDiv::kPositionAbsolute);
    EXPECT_EQ(Styled("position: absolute ;")->GetPositionMode(), CDiv::kPositionStatic);
    EXPECT_EQ(Styled("font-style: ITALIC;")->GetFontStyle(), CDiv::kFontItalic);
    EXPECT_EQ(Styled("font-style: bold;")->GetFontStyle(), CDiv::kFontNormal);
    // Numbers may have blanks about them, but nothing else trails them.
    EXPECT_FLOAT_EQ(Styled("font-size: 12 ;")->GetFontSize(), 12.0f);
    EXPECT_NE(Styled("font-size: 12px;")->GetFontSize(), 12.0f);
}

TEST_F(DivStyleTest, ChildrenInheritWhatTheyDoNotSet)
{
    CRefPtr<CDiv> parent = Styled("font-size: 20; font-face: serif; colour: 1,0,0,1; glow-colour: 0,1,0,1;"
                                  "transition: 0.5; font-style: oblique; text-align: right;");
    parent->SetScale(1.5f);
    CRefPtr<CDiv> child = Styled("shadow-colour: 0,0,1,1;");
    parent->AddChild(child.Get());
    // The parent's size already carries its scale; the child's is not applied again.
    EXPECT_FLOAT_EQ(child->GetFontSize(), 30.0f);
    EXPECT_EQ(child->GetFontFace(), "serif");
    EXPECT_EQ(child->GetColour(), Vector4<float>(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(child->GetTransitionOut(), 0.5f);
    EXPECT_EQ(child->GetFontStyle(), CDiv::kFontOblique);
    EXPECT_EQ(child->GetHAlign(), CDiv::kAlignEnd);
    EXPECT_FLOAT_EQ(child->GetScale(), 1.5f);
    EXPECT_TRUE(parent->IsGlow());
    EXPECT_FALSE(child->IsGlow()); // its own shadow colour switched glow off
    // A disabled element takes its disabled colour.
    child->ParseStyle("disabled-colour: 0.5,0.5,0.5,1;");
    child->SetEnabled(false);
    EXPECT_EQ(child->GetColour(), Vector4<float>(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(DivStyleTest, PaneTransitionsAreFoundByNameInAnyCase)
{
    CRefPtr<CDiv> popper = Styled("pane-transition: pop;"), plainer = Styled("pane-transition: DEFAULT;");
    CPaneTransition* pop = popper->GetPaneTransition();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(typeid(*pop), typeid(CPaneTransitionPop));
    EXPECT_EQ(Styled("pane-transition: nothing;")->GetPaneTransition(), nullptr);
    CPaneTransition* plain = plainer->GetPaneTransition();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(typeid(*plain), typeid(CPaneTransition));
}

TEST_F(DivStyleTest, AShadowMaterialWithoutAColourMakesTheShadowWhite)
{
    CRefPtr<CDiv> e = Styled("shadow-material: paneshadow;");
    EXPECT_NE(e->GetShadowQuads().GetMaterial(), nullptr);
    EXPECT_EQ(e->GetShadowColour(), Vector4<float>(1, 1, 1, 1));
    EXPECT_EQ(Styled("shadow-colour: 0,0,0,0.5; shadow-material: x;")->GetShadowColour(),
              Vector4<float>(0, 0, 0, 0.5f));
}
