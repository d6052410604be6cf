// The console line: shown and hidden by "_console" (its key bound to that
// command closes it again), typed characters from the platform's translation,
// keys swallowed while shown and passed on while hidden, and the line drawn
// in the top left corner in the default face; the debug overlay's labels
// print in that face too.
#include "Graphics/FontFixture.h"

#include "Shell/Console.h"
#include "Shell/ControlApp.h"
#include "Shell/Keyboard.h"
#include "Shell/Debug.h"
#include "Core/Controls.h"
#include "Core/Game.h"
#include "Core/Rules.h"
#include "Graphics/Font.h"
#include "Graphics/Foundry.h"
#include "Graphics/View.h"

#include <string>

namespace
{
class ConsoleTest : public CFontFixture
{
protected:
    void SetUp() override
    {
        CFontFixture::SetUp();
        CConsole::Factory(false);
    }
    void TearDown() override
    {
        CConsole::Factory(false);
        CFontFixture::TearDown();
    }

    static CControlEvent Key(int code, uint16_t unicode)
    {
        return CControlEvent::Key(CControlEvent::kKeyDown, code, 0, unicode);
    }
};
} // namespace

TEST_F(ConsoleTest, CollectsTypedCharactersAndSwallowsEveryKey)
{
    CConsole* console = CConsole::Get();
    EXPECT_FALSE(console->IsShown());
    console->Toggle();
    EXPECT_TRUE(console->IsShown());
    EXPECT_TRUE(console->IsActive());
    EXPECT_TRUE(console->IsRegistered());

    struct
    {
        int code;
        uint16_t unicode;
    } const keys[] = {{'a', 'a'}, {'b', 'B'}, {' ', ' '}, {'c', 'c'}, {13, 13}, {8, 8},
                      {9, 9},     {273, 0},   {'e', 0xE9}};
    for (const auto& k : keys)
        EXPECT_TRUE(console->HandleEvent(Key(k.code, k.unicode)));
    EXPECT_EQ(console->GetLine(), "aB c\xC3\xA9");
    // Releases never reach it.
    EXPECT_FALSE(console->HandleEvent(CControlEvent::Key(CControlEvent::kKeyUp, 'x', 0, 0)));

    // Hidden, it lets go; the line survives.
    console->Toggle();
    EXPECT_FALSE(console->IsActive());
    EXPECT_FALSE(console->IsRegistered());
    EXPECT_EQ(console->GetLine(), "aB c\xC3\xA9");
}

TEST_F(ConsoleTest, ItsKeyOpensAndClosesItThroughTheBinding)
{
    install.Write("data/keyboard.xml", R"(<keyboard><_console key="`" /></keyboard>)");
    CControlApp* app = CControlApp::Get();
    CConsole* console = CConsole::Get();
    EXPECT_FALSE(app->HandleEvent(Key('a', 'a')));
    EXPECT_TRUE(app->HandleEvent(Key('`', '`')));
    EXPECT_TRUE(app->HandleEvent(CControlEvent::Command("_console", "")));
    EXPECT_TRUE(console->IsShown());

    // Open, the console takes every key but its own, which goes on to the
    // binding and closes it; with ctrl held it is another key and is typed.
    EXPECT_TRUE(console->HandleEvent(Key('a', 'a')));
    EXPECT_TRUE(console->HandleEvent(CControlEvent::Key(CControlEvent::kKeyDown, '`', kModifierCtrl & 0x40, '`')));
    EXPECT_FALSE(console->HandleEvent(Key('`', '`')));
    EXPECT_EQ(console->GetLine(), "a`");
    EXPECT_TRUE(app->HandleEvent(CControlEvent::Command("_console", "")));
    EXPECT_FALSE(console->IsShown());
    CControlApp::Factory(false);
}

TEST_F(ConsoleTest, DrawsTheLineTopLeftInTheDefaultFace)
{
    WriteBlocks();
    install.Write("data/rules.xml", R"(<rules><default fontface="blocks" /></rules>)");
    ClearScreen(0x000000);
    CConsole* console = CConsole::Get();
    console->Toggle();
    console->HandleEvent(Key('A', 'A'));
    console->HandleEvent(Key('B', 'B'));
    {
        CView screen = CView::PushScreen();
        console->Draw();
    }
    // 13 pixels a line: "AB" is black, 26 wide from x 16, in rows 29 to 41
    // (the base-line alignment lifts the line from 32 by 3.25), on a pale
    // halo that reaches about a glyph beyond it and no further.
    EXPECT_EQ(Pixel(18, 35), 0u);
    EXPECT_EQ(Pixel(40, 35), 0u);
    for (const auto& halo : {std::make_pair(14, 35), std::make_pair(44, 35), std::make_pair(30, 27)})
        EXPECT_GT(Pixel(halo.first, halo.second) >> 8 & 0xff, 0x80u) << halo.first << "," << halo.second;
    EXPECT_EQ(Pixel(60, 35), 0u);
    console->Toggle();
}

TEST_F(ConsoleTest, DebugLabelsArePrintedInTheDefaultFace)
{
    WriteBlocks();
    install.Write("data/rules.xml", R"(<rules><default fontface="blocks" /></rules>)");
    CDebug* debug = CDebug::Get();
    debug->AddLabel(Vector2<float>(10, 20), "AB", 1.0f);
    {
        CView screen = CView::PushScreen();
        debug->Draw();
    }
    CRefPtr<CFont> font = CFoundry::Get()->GetFont("blocks", CFont::kRegular);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetCachedPrintCount(), 1u);
    EXPECT_EQ(font->GetPrint("AB")->GetScale(), 1.0f / font->GetLineHeight());
    CDebug::Factory(false);
}
