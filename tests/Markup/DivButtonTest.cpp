// Buttons in a pane, driven the way the game drives them: pointer records
// posted to the game, delivered to the pane as a receiver, on a stepped
// clock; the element an "affects" button tints; a hidden button that takes
// no taps; and each look of a button read back from a real GL.
#include "Graphics/MaterialFixture.h"
#include "InstallDir.h"
#include "MarkupTestSupport.h"

#include "Shell/Input.h"
#include "Core/Control.h"
#include "Core/ControlEvent.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Graphics/View.h"
#include "Markup/ButtonRecord.h"
#include "Markup/Buttons.h"
#include "Markup/DivButton.h"
#include "Markup/DivPane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One face in four looks, a texel column each: red, green, blue, grey.
// The frames of no duration switch at once; "slow" walks 100 ms a frame.
const char* const kButtons = R"(<buttons>
  <face radius="1">
    <frames>
      <a material="strip" uvs="0,0,0.25,1" duration="0" />
      <b material="strip" uvs="0.25,0,0.5,1" duration="0" />
      <c material="strip" uvs="0.5,0,0.75,1" duration="0" />
      <d material="strip" uvs="0.75,0,1,1" duration="0" />
    </frames>
    <state><active frame="0" /><hover frame="1" /><pressed frame="2" /><inactive frame="3" /></state>
  </face>
  <slow radius="1">
    <frames><a duration="100" /><b duration="100" /><c duration="100" /><d duration="100" /></frames>
    <state><active frame="0" /><hover frame="1" /><pressed frame="2" /><inactive frame="3" /></state>
  </slow>
</buttons>)";

class CListener : public CControl
{
public:
    bool OnCommand(const CControlEvent& e) override
    {
        heard.push_back(std::string(e.command.name) + "=" + e.command.value);
        return true;
    }
    std::vector<std::string> heard;
};

// Scale 0.3: a button of radius 1 is a 40-pixel box.
constexpr float kScale = 0.3f;

class DivButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        install.Write("data/buttons.xml", kButtons);
        install.Write("data/game.xml",
                      "<game><control><receiver id=\"test\" /><receiver id=\"ui\" /></control></game>");
        CFrameClock::SetTicks(5000);
        CButtonRecord::ClearArbitration();
        listener.Register("global", "test");
    }
    void TearDown() override
    {
        pane.Reset();
        CButtonRecord::ClearArbitration();
        CButtons::Factory(false);
        CSingleton<CGame>::Factory(false);
    }

    void Open(const std::string& markup)
    {
        pane = LayOut(markup, kScale);
        pane->Register("global", "ui");
    }

    CDivButton& Button(const char* id) { return *static_cast<CDivButton*>(pane->FindById(id)); }

    // Posts a pointer record and delivers it with everything it posts.
    std::vector<std::string> Post(int type, float x, float y, uint8_t held, uint8_t changed)
    {
        CGame::Get()->PostEvent(CControlEvent::Pointer(type, x, y, held, changed));
        CGame::Get()->DispatchEvents();
        std::vector<std::string> heard;
        heard.swap(listener.heard);
        return heard;
    }

    CInstallDir install{"divbutton", [] { CButtons::Factory(false); }};
    CListener listener;
    CRefPtr<CDivPane> pane;
};
} // namespace

TEST_F(DivButtonTest, HoverPressAndActionThroughPointerRecords)
{
    Open("<pane width=\"400\" modal=\"1\"><button id=\"go\" type=\"slow\" action=\"go\" attributes=\"7\" /></pane>");
    CDivButton& button = Button("go");
    EXPECT_NEAR(button.GetResolvedSize().x, 40.0f, 1e-3f);
    EXPECT_NEAR(button.GetResolvedSize().y, 40.0f, 1e-3f);
    CButtonRecord& record = button.GetRecord();
    EXPECT_NEAR(record.GetPosition().x, 20.0f, 1e-3f);
    EXPECT_NEAR(record.GetPosition().y, 20.0f, 1e-3f);

    // At rest first: each frame of the walk then lasts its 100 ms.
    record.Update();
    EXPECT_EQ(record.state, CButtonRecord::kActive);
    // Over it: the hover look, its frame at once.
    EXPECT_TRUE(Post(CControlEvent::kMove, 20, 20, 0, 0).empty());
    EXPECT_EQ(record.state, CButtonRecord::kHover);
    EXPECT_EQ(record.currentFrame, 1u);
    // Pressed inside: held and armed; the pressed frame follows when the
    // hover frame's time is up.
    EXPECT_TRUE(Post(CControlEvent::kPress, 21, 21, 1, 1).empty());
    EXPECT_EQ(record.state, CButtonRecord::kPressed);
    EXPECT_EQ(record.currentFrame, 1u);
    CFrameClock::Advance(99);
    record.Update();
    EXPECT_EQ(record.currentFrame, 1u);
    CFrameClock::Advance(1);
    record.Update();
    EXPECT_EQ(record.currentFrame, 2u);
    // Dragged off and back on before letting go: still pressed.
    Post(CControlEvent::kMove, 100, 20, 1, 0);
    EXPECT_EQ(record.state, CButtonRecord::kActive);
    Post(CControlEvent::kMove, 22, 22, 1, 0);
    EXPECT_EQ(record.state, CButtonRecord::kPressed);
    // Released inside: the action is posted once, with the attributes.
    EXPECT_EQ(Post(CControlEvent::kRelease, 22, 22, 0, 1), std::vector<std::string>{"go=7"});
    EXPECT_EQ(record.state, CButtonRecord::kHover);
    // Moved away, the button walks back to rest, a frame each 100 ms.
    Post(CControlEvent::kMove, 100, 20, 0, 0);
    EXPECT_EQ(record.state, CButtonRecord::kActive);
    CFrameClock::Advance(100);
    record.Update();
    CFrameClock::Advance(100);
    record.Update();
    EXPECT_EQ(record.currentFrame, 0u);
    // Pressed beside it and released on it: nothing.
    Post(CControlEvent::kPress, 100, 20, 1, 1);
    Post(CControlEvent::kMove, 20, 20, 1, 0);
    EXPECT_TRUE(Post(CControlEvent::kRelease, 20, 20, 0, 1).empty());
}

TEST_F(DivButtonTest, AnAffectedTextFollowsTheButton)
{
    Open("<pane width=\"400\" modal=\"1\"><div id=\"label\" style=\"colour: 0.2,0.4,0.6,1;\" />"
         "<button id=\"go\" type=\"face\" action=\"go\" affects=\"label\" /></pane>");
    CDivButton& button = Button("go");
    CDiv* label = pane->FindById("label");
    const Vector2<float> centre(button.GetRecord().GetPosition().x, button.GetRecord().GetPosition().y);
    Post(CControlEvent::kMove, centre.x, centre.y, 0, 0);
    const Vector4<float> hovered = label->GetColour();
    EXPECT_NEAR(hovered.x, 0.05f, 1e-5f); // (0.2 - 0.5) * 1.5 + 0.5
    EXPECT_NEAR(hovered.y, 0.35f, 1e-5f);
    EXPECT_NEAR(hovered.z, 0.65f, 1e-5f);
    EXPECT_FLOAT_EQ(hovered.w, 1.0f);
    CButtons::Get()->SetActionEnabled("go", 0);
    button.GetRecord().Update();
    button.Update(0.05f);
    EXPECT_FLOAT_EQ(label->GetColour().w, 0.25f);
    EXPECT_FLOAT_EQ(label->GetColour().x, 0.2f);
}

TEST_F(DivButtonTest, OfTwoButtonsInOnePlaceOnlyTheShownOneActs)
{
    Open("<pane width=\"400\" modal=\"1\"><div style=\"position: absolute; left: 0; top: 0;\">"
         "<button id=\"hushon\" type=\"face\" action=\"unmute\" /></div>"
         "<div style=\"position: absolute; left: 0; top: 0;\">"
         "<button id=\"hushoff\" type=\"face\" action=\"mute\" /></div></pane>");
    pane->FindById("hushon")->SetVisible(false);
    const Vector3<float> at = Button("hushoff").GetRecord().GetPosition();
    EXPECT_EQ(Button("hushon").GetRecord().GetPosition(), at);
    Post(CControlEvent::kMove, at.x, at.y, 0, 0);
    Post(CControlEvent::kPress, at.x, at.y, 1, 1);
    EXPECT_EQ(Post(CControlEvent::kRelease, at.x, at.y, 0, 1), std::vector<std::string>{"mute="});
}

class DivButtonPixelTest : public CMaterialFixture
{
protected:
    void TearDown() override
    {
        CButtonRecord::ClearArbitration();
        CButtons::Factory(false);
        CMaterialFixture::TearDown();
    }
};

TEST_F(DivButtonPixelTest, EachLookDrawsItsFrame)
{
    // Four texels of each colour, so the middle of a frame samples its own.
    std::vector<uint32_t> texels;
    for (int row = 0; row < 4; ++row)
        for (uint32_t texel : {0xff0000ffu, 0x00ff00ffu, 0x0000ffffu, 0x808080ffu})
            texels.insert(texels.end(), 4, texel);
    WriteTexture("strip", 16, 4, texels);
    install.Write("data/buttons.xml", kButtons);
    CXmlHandle instance;
    ASSERT_TRUE(CXmlNode::ParseText(instance, "<button type=\"face\" action=\"look\" position=\"32,32,0\" />", false));
    CButtonRecord record;
    CButtons::Get()->ParseDefinition(record, instance.Root());
    record.scale = 16.0f;

    struct Case
    {
        const char* look;
        uint32_t pixel;
    };
    const Case cases[] = {{"active", 0xff000000}, {"hover", 0x00ff0000}, {"pressed", 0x0000ff00}, {"inactive", 0x80808000}};
    for (const Case& c : cases)
    {
        const std::string look = c.look;
        CButtonRecord::ClearArbitration();
        CButtons::Get()->SetActionEnabled("look", look == "inactive" ? 0 : 1);
        if (look == "pressed")
            record.OnPress(Vector2<float>(32, 32));
        else
            record.SetHover(look == "active" ? Vector2<float>(60, 60) : Vector2<float>(32, 32), false);
        CView screen = CView::PushScreen();
        ClearScreen(0x000000);
        record.Draw();
        EXPECT_EQ(Pixel(32, 32), c.pixel) << c.look;
        // Outside the quad the clear colour stays.
        EXPECT_EQ(Pixel(5, 5), 0x00000000u) << c.look;
        record.OnRelease(Vector2<float>(60, 60));
    }
}
