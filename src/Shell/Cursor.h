// CCursor: the game's own pointer, a sprite drawn over everything where the
// finger or mouse is. Its looks come by name from the "cursor" document; code
// switches looks for a while ("click", "grab", ...) and the look falls back to
// "default" when its time is up. While the left button is held the look's
// pressed variant (its name + "-p") shows when the document has one. The
// "touch" element is a mark flashed for one frame at a screen position in
// place of the pointer.
//
// While the document has looks the system pointer is hidden over the window.
#pragma once

#include "Core/Control.h"
#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Core/Drawing.h"
#include "Graphics/Material.h"
#include "Graphics/QuadList.h"

#include <cstdint>
#include <map>
#include <string>

class CXmlNode;

class CCursor : public CBase, public CControl, public CDrawing, public CSingleton<CCursor>
{
public:
    struct CLook
    {
        CRefPtr<CMaterial> material;
        Vector4<float> colour{1.0f, 1.0f, 1.0f, 1.0f};
        Vector4<float> rect;                      // corners relative to the pointer
        Vector4<float> uvs{0.0f, 0.0f, 1.0f, 1.0f}; // left, top, right, bottom
    };

    static constexpr int32_t kNever = 0x7FFFFFFF;

    // Reads the "cursor" document and registers what it needs.
    CCursor();
    ~CCursor() override;

    // Shows the look of that name for `durationMs` (0: until changed).
    void SetLook(const std::string& name, int durationMs);
    // Copies the current look (or its pressed variant) into the sprite.
    void UpdateShape();
    // Flashes the touch mark at a screen pixel in the next frame.
    void SetPosition(const Vector2<float>& screen);
    void SetVisible(bool visible) { m_visible = visible; }

    void Draw() override;
    // Still while no touch mark comes or goes and the look stays: the
    // pointer itself moves only with events, which redraw the frame anyway.
    bool IsStill() override;
    // Whether the pointer and the touch mark, as the last Draw drew them,
    // lay within `inside`.
    bool DrewInside(const Vector4<int>& inside) override;
    bool HitTest(const CControlEvent&) override { return true; }
    bool OnLeftDown(const CControlEvent&) override;
    bool OnLeftUp(const CControlEvent&) override;

    // One look from a document element.
    static CLook ReadLook(CXmlNode& element);

    const std::string& GetLookName() const { return m_lookName; }
    int64_t GetLookExpiry() const { return m_lookExpiry; }
    bool HasLooks() const { return m_hasLooks; }
    bool WasTouchShown() const { return m_touchShown; }
    const std::map<std::string, CLook>& GetLooks() const { return m_looks; }
    const CQuadList& GetLookQuads() const { return m_lookQuads; }
    const CQuadList& GetTouchQuads() const { return m_touchQuads; }

private:
    static bool IsUnset(const Vector3<float>& v) { return v == Vector3<float>::Max; }
    // Widens m_drawn by where the quads land in the current view.
    void NoteDrawn(const CQuadList& quads);

    std::string m_lookName;
    std::map<std::string, CLook> m_looks;
    CQuadList m_lookQuads;
    CQuadList m_touchQuads;
    int64_t m_lookExpiry = kNever;
    bool m_visible = true;
    bool m_hasLooks = false;
    bool m_touchShown = false;
    // The look changed since the last draw.
    bool m_shapeChanged = true;
    // Screen pixels (left, bottom, right, top from the bottom left) the last
    // Draw covered; inverted when it drew nothing.
    Vector4<float> m_drawn{1.0f, 1.0f, 0.0f, 0.0f};
};
