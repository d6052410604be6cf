// The buttons layer kind: its buttons read from the layer's "button"
// children, and no press taken while the pond has just scrolled.
#include "PondFixture.h"

#include "Pond/LayerButtons.h"
#include "Pond/Pond.h"

namespace
{
class ButtonsLayer : public CPondFixture
{
};

TEST_F(ButtonsLayer, ReadsItsButtonsAndIgnoresPressesWhileThePondMoves)
{
    WritePond("buttons", "<pond><treatment><layer type=\"Buttons\" name=\"row\">"
                         "<button action=\"first\" position=\"1,2,0\" />"
                         "<note />"
                         "<button action=\"second\" position=\"3,2,0\" />"
                         "</layer></treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("buttons");
    CLayer* layer = pond->FindLayer("row");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(std::string(layer->GetClassName()), "CLayerButtons");
    auto* buttons = static_cast<CLayerButtons*>(layer);
    ASSERT_EQ(buttons->GetButtons().size(), 2u);
    EXPECT_EQ(buttons->GetButtons()[0].action, "first");
    EXPECT_EQ(buttons->GetButtons()[1].position.x, 3.0f);

    // A scroll of the pond makes the layer deaf for a moment.
    pond->SetOffset(Vector2<float>(0.5f, 0.0f));
    ASSERT_TRUE(pond->MovedRecently());
    const CControlEvent press = CControlEvent::Pointer(CControlEvent::kPress, 10, 10, CControlEvent::kLeft,
                                                       CControlEvent::kLeft);
    EXPECT_FALSE(buttons->OnLeftDown(press));
    EXPECT_FALSE(buttons->OnMove(press));
}
} // namespace
