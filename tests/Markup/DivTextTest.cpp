// Running text: words split at blanks, dictionary references, markup inside
// a text, the shared baseline, and the staggered reveal.
#include "MarkupTestSupport.h"

#include "../Graphics/FontFixture.h"
#include "Core/Dictionary.h"
#include "Core/Rules.h"
#include "Markup/DivText.h"
#include "Markup/DivWord.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Lays out small panes from markup strings and checks the word elements that a text makes of its
// content: where they stand, what they say and when they show. The block font at size 8 makes A
// and B 8 units wide each, so positions can be worked out by hand. Several tests change the shared
// dictionary and call Rebuild, then read the words from the pane again. Timing is checked twice:
// as the start and duration held by a word, and as the reveal read while a stepped clock runs.
class DivTextTest : public CFontFixture
{
protected:
    void SetUp() override
    {
        CFontFixture::SetUp();
        WriteBlocks();
        // Written before Load, so that the rules in force name the block font. The sizes expected
        // below rest on this font and size.
        install.Write("data/rules.xml", R"(<rules><default fontface="blocks" fontsize="8"/></rules>)");
        CRules::Get()->Load();
    }

    // The pane's first child, a text, after layout.
    static CDivText* TextOf(CDivPane* pane)
    {
        // A pane without children makes at() throw; a first child of another kind gives null.
        return dynamic_cast<CDivText*>(pane->GetChildren().at(0).Get());
    }

    // Takes direct children only and skips those that are not words, so words inside a nested text
    // do not appear in the result.
    static std::vector<std::string> Words(CDiv* text)
    {
        std::vector<std::string> words;
        for (const auto& child : text->GetChildren())
            if (auto* word = dynamic_cast<CDivWord*>(child.Get()))
                words.push_back(word->GetText());
        return words;
    }
};
} // namespace

TEST_F(DivTextTest, SplitsAtBlanksIntoWordsThatWrap)
{
    REQUIRE_GL();
    CRefPtr<CDivPane> pane = LayOut("<pane width=\"40\"><text content=\"  AB \t BA\r\n\n AAB  \"/></pane>");
    CDivText* text = TextOf(pane.Get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Words(text), (std::vector<std::string>{"AB", "BA", "AAB"}));
    const auto& words = text->GetChildren();
    EXPECT_EQ(words[0]->GetPosition(), Vector2<float>(0, 0));
    EXPECT_EQ(words[0]->GetSize(), Vector2<float>(16, 8));
    // The gap after a word belongs to that word: BA starts at AB's 16 units plus AB's own advance,
    // not at a fixed blank width.
    EXPECT_EQ(words[1]->GetPosition(), Vector2<float>(16 + words[0]->GetAdvanceAfter(), 0));
    // 24 more does not fit in 40: the third word starts the next line.
    EXPECT_EQ(words[2]->GetPosition(), Vector2<float>(0, 8));
}

TEST_F(DivTextTest, ExpandsDictionaryReferences)
{
    REQUIRE_GL();
    CDictionary::Get()->SetText("moves", "ABBA");
    CRefPtr<CDivPane> pane = LayOut("<pane width=\"100\"><text content=\"A %moves% B\"/></pane>");
    EXPECT_EQ(Words(TextOf(pane.Get())), (std::vector<std::string>{"A", "ABBA", "B"}));
    // The pane showed the text, so a change of it lays the pane out again.
    pane->Rebuild();
    // The inner line exists only while the layout is valid. It is checked here first, so that the
    // null below can only come from the SetText between them.
    ASSERT_NE(pane->GetInnerLine(), nullptr);
    CDictionary::Get()->SetText("moves", "BA");
    EXPECT_EQ(pane->GetInnerLine(), nullptr);
}

TEST_F(DivTextTest, TextHoldingTagsIsLaidOutAsMarkup)
{
    REQUIRE_GL();
    // Laid out before this test gives the reference its text; the Rebuild after SetText is what
    // brings the markup in.
    CRefPtr<CDivPane> pane = LayOut("<pane width=\"100\"><text content=\"%tagged%\"/></pane>");
    CDictionary::Get()->SetText("tagged", "AB <div id=\"inner\" height=\"3\">BA</div>");
    pane->Rebuild();
    CDivText* text = TextOf(pane.Get());
    // The loose "AB" is wrapped in a text of its own and the div becomes its sibling, which makes
    // two children.
    ASSERT_EQ(text->GetChildren().size(), 2u);
    EXPECT_NE(dynamic_cast<CDivText*>(text->GetChildren()[0].Get()), nullptr);
    EXPECT_NE(pane->FindById("inner"), nullptr);
    // Markup that does not parse is shown as words.
    CDictionary::Get()->SetText("tagged", "A <b B");
    pane->Rebuild();
    EXPECT_EQ(Words(TextOf(pane.Get())), (std::vector<std::string>{"A", "<b", "B"}));
}

TEST_F(DivTextTest, WordsOfDifferentSizesShareTheBaseline)
{
    REQUIRE_GL();
    CRefPtr<CDivPane> pane = LayOut(R"(<pane width="100"><text content="AB"/>
        <text content="BA" style="font-size:16;"/></pane>)");
    CDivWord* small = static_cast<CDivWord*>(pane->GetChildren()[0]->GetChildren()[0].Get());
    CDivWord* large = static_cast<CDivWord*>(pane->GetChildren()[1]->GetChildren()[0].Get());
    // The small word reports the height of the whole line, 16 from the larger font, rather than
    // its own 8.
    EXPECT_FLOAT_EQ(small->GetLineHeight(), 16.0f);
    // The base line lies at the top plus (height - descent) of each word.
    const float smallBase = small->GetDrawPosition().y + small->GetHeight() - small->GetDescent();
    const float largeBase = large->GetDrawPosition().y + large->GetHeight() - large->GetDescent();
    EXPECT_FLOAT_EQ(smallBase, largeBase);
}

TEST_F(DivTextTest, TheTransitionMapStaggersTheWords)
{
    REQUIRE_GL();
    const struct
    {
        const char* map;
        const char* content;
        // Expected start of each word, as a share of the whole transition. For "0.2,0.5,0.5,0" the
        // span is 0.5 from 0.2 on and a word lasts half of it, 0.25, so the last word starts at
        // 0.2 + 0.5 - 0.25 = 0.45. Four words over a span of 1 with duration 0.25 start 0.75 / 3 =
        // 0.25 apart. A single word has no gap to divide and starts at the beginning; an empty map
        // starts all words together.
        std::vector<float> starts;
        float duration;
    } cases[] = {
        {"", "A B A B", {0, 0, 0, 0}, 1.0f},
        {"0,1,0.25,0", "A B A B", {0, 0.25f, 0.5f, 0.75f}, 0.25f},
        {"0,1,0.5,0", "A", {0}, 0.5f},
        {"0.2,0.5,0.5,0", "A B", {0.2f, 0.45f}, 0.25f},
    };
    for (const auto& c : cases)
    {
        CRefPtr<CDivPane> pane = LayOut(std::string("<pane width=\"100\"><text transitionmap=\"") + c.map +
                                        "\" content=\"" + c.content + "\"/></pane>");
        const auto& words = TextOf(pane.Get())->GetChildren();
        ASSERT_EQ(words.size(), c.starts.size()) << c.map;
        for (size_t i = 0; i < words.size(); ++i)
        {
            auto* word = static_cast<CDivWord*>(words[i].Get());
            EXPECT_NEAR(word->GetStart(), c.starts[i], 1e-5f) << c.map << " word " << i;
            EXPECT_FLOAT_EQ(word->GetDuration(), c.duration) << c.map;
        }
    }
    // Jitter moves each start by at most half the jitter times the span,
    // never out of [0, start + span - duration].
    for (int round = 0; round < 20; ++round)
    {
        CRefPtr<CDivPane> pane =
            LayOut("<pane width=\"100\"><text transitionmap=\"0,1,0.25,0.2\" content=\"A B A B\"/></pane>");
        const auto& words = TextOf(pane.Get())->GetChildren();
        for (size_t i = 0; i < words.size(); ++i)
        {
            const float start = static_cast<CDivWord*>(words[i].Get())->GetStart();
            // The limits bite at both ends: the first word, due at 0, can only move later, and the
            // last, due at 0.75, only earlier. In between, a start may stray by 0.2 * 1 / 2 = 0.1.
            EXPECT_GE(start, 0.0f);
            EXPECT_LE(start, 0.75f);
            EXPECT_LE(std::abs(start - 0.25f * static_cast<float>(i)), 0.1f + 1e-5f);
        }
    }
}

TEST_F(DivTextTest, WordsAppearInTurnAndLeaveInReverse)
{
    REQUIRE_GL();
    CSteppedClock clock;
    // Loaded directly because LayOut would rebuild before the stepped scheduler is set.
    CRefPtr<CDivPane> pane = CDivPane::Load(
        "<pane width=\"100\" style=\"transition:1;\"><text transitionmap=\"0,1,0.5,0\" content=\"A B\"/></pane>");
    pane->SetScheduler(clock.scheduler.Get());
    pane->Rebuild();
    const auto& words = TextOf(pane.Get())->GetChildren();
    // Plain pointers into the pane's tree, so the pane must outlive them and must not be rebuilt
    // while they are used.
    auto* first = static_cast<CDivWord*>(words[0].Get());
    auto* second = static_cast<CDivWord*>(words[1].Get());
    // Reads both words after every 50 ms step. A transition moves on when it is read, and by a
    // limited amount each time, so one read after a long wait would leave it behind the clock.
    auto run = [&](int ms) {
        for (; ms > 0; ms -= 50)
        {
            clock.Advance(50);
            first->GetReveal();
            second->GetReveal();
        }
    };
    // The words start at 0 and 0.5 and last 0.5 each. At 0.3 s the first is partly shown and the
    // second has not begun; 800 ms more passes the end of both.
    run(300);
    EXPECT_GT(first->GetReveal(), 0.0f);
    EXPECT_LE(second->GetReveal(), 0.0f);
    run(800);
    EXPECT_GE(first->GetReveal(), 1.0f);
    EXPECT_GE(second->GetReveal(), 1.0f);
    pane->StartTransition(false);
    // On the way out the last word goes first: after 0.3 s the second is already fading while the
    // first is still whole.
    run(300);
    EXPECT_GE(first->GetReveal(), 1.0f);
    EXPECT_LT(second->GetReveal(), 1.0f);
}

TEST_F(DivTextTest, APaneThatDoesNotFollowTextChangesKeepsItsFirstTexts)
{
    REQUIRE_GL();
    // The win card stays up while the next puzzle loads behind it, and a
    // view change lays it out again: it must go on showing the puzzle won.
    const struct
    {
        const char* live;
        std::vector<std::string> after;
    } cases[] = {
        {"", {"A", "BA"}},
        {"true", {"A", "BA"}},
        {"false", {"A", "AB"}},
    };
    for (const auto& c : cases)
    {
        // Set again for each case, since the round before left "BA" behind.
        CDictionary::Get()->SetText("title", "AB");
        CRefPtr<CDivPane> pane = LayOut(std::string("<pane width=\"100\" livetranslate=\"") + c.live +
                                        "\"><text content=\"A %title%\"/></pane>");
        EXPECT_EQ(Words(TextOf(pane.Get())), (std::vector<std::string>{"A", "AB"})) << c.live;
        CDictionary::Get()->SetText("title", "BA");
        pane->OnViewChanged();
        // The new layout is forced in every case, so the old word in the "false" case shows that
        // the pane kept its text, not that it skipped the layout.
        pane->Rebuild();
        EXPECT_EQ(Words(TextOf(pane.Get())), c.after) << c.live;
    }
}
