// The text layer kind: its pane from markup, a document or the layer's own
// children, handed out as the layer's markup root and drawn only while the
// layer is visible.
#include "PondFixture.h"

#include "Markup/DivPane.h"
#include "Pond/LayerText.h"
#include "Pond/Pond.h"

namespace
{
class TextLayer : public CPondFixture
{
};

TEST_F(TextLayer, HoldsItsPaneFromMarkupOrItsOwnChildren)
{
    WritePond("text", "<pond><treatment>"
                      "<layer type=\"text\" name=\"a\" source=\"&lt;pane name=&quot;caption&quot; /&gt;\" />"
                      "<layer type=\"Text\" name=\"b\"><pane /></layer>"
                      "</treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("text");
    for (const char* name : {"a", "b"})
    {
        CLayer* layer = pond->FindLayer(name);
        ASSERT_NE(layer, nullptr) << name;
        EXPECT_EQ(std::string(layer->GetClassName()), "CLayerText");
        auto* text = static_cast<CLayerText*>(layer);
        ASSERT_NE(text->GetPane(), nullptr) << name;
        EXPECT_EQ(layer->GetDiv(), text->GetPane());
    }
}

TEST_F(TextLayer, AHiddenLayerDrawsNothing)
{
    WritePond("text", "<pond><treatment><layer type=\"Text\" name=\"overlay\" source=\"&lt;pane /&gt;\" />"
                      "</treatment></pond>");
    CRefPtr<CPond> pond = CPond::Create("text");
    CLayer* layer = pond->FindLayer("overlay");
    ASSERT_NE(layer, nullptr);
    layer->SetVisible(false);
    ClearScreen(0x204060);
    layer->Draw();
    for (int y = 0; y < CGlTestContext::kHeight; y += 8)
        for (int x = 0; x < CGlTestContext::kWidth; x += 8)
            ASSERT_EQ(Pixel(x, y), 0x20406000u);
}
} // namespace
