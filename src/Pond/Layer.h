// CLayer: one visible piece of a pond (a picture, the board, ...), the base
// of the layer kinds. It reads what every kind shares from its "layer"
// element, owns the one textured quad most kinds draw, lays that quad out
// against the default view by a fit mode, and works out where the layer sits
// on screen from the pond's scroll, the pond's wobble ("wind") and the frog's
// leaf spring ("spring"). Kinds are made by name from the element's "type"
// through a factory that each kind's source file fills before main.
#pragma once

#include "Core/Base.h"
#include "Core/Broadcasts.h"
#include "Core/Drawing.h"
#include "Core/LowerBound.h"
#include "Core/RefPtr.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "Core/WeakPtr.h"
#include "Graphics/Material.h"
#include "Graphics/QuadList.h"
#include "Graphics/UvAnim.h"

#include <string>
#include <vector>

class CDiv;
class CPond;
class CXmlNode;

class CLayer : public CBase, public CResizes, public CDrawing
{
public:
    enum Fit
    {
        kFitCover = 0,
        kFitTiled = 1,
        kFitTiledX = 2,
        kFitTiledY = 3,
        kFitExact = 4,
        kFitTopLeft = 5,
        kFitTopRight = 6,
        kFitBottomLeft = 7,
        kFitBottomRight = 8,
    };

    using Creator = CRefPtr<CLayer> (*)();

    // The kind named by the element's "type" (any letter case), loaded and
    // laid out; null for an empty or unknown type.
    static CRefPtr<CLayer> Create(CPond* pond, CXmlNode& element);
    // Fills the factory; before main, from each kind's source file.
    static void RegisterKind(const char* type, Creator creator);

    // Lays the quad out again (view changes, offset changes, the puzzle).
    virtual void OnLayout() { Layout(); }
    // The pond's tick.
    virtual void Update(float seconds) { (void)seconds; }
    // Once a frame before the pond draws: the wobblers move the quad's uvs.
    virtual void BuildWobblers();
    virtual void EffectPass() {}
    // After the pond has drawn; no kind needs it yet.
    virtual void PostDraw() {}
    // The layer's markup root; only the Text kind has one.
    virtual CDiv* GetDiv() { return nullptr; }
    // Reads the shared attributes; every kind calls this first.
    virtual void Load(CXmlNode& element);
    void Draw() override = 0;

    void OnViewChanged() override { OnLayout(); }

    // The layer's place on screen: the pond's offset times the height, plus
    // the wobble times the wind, plus the frog's spring times the spring.
    Vector2<float> GetOffset() const;
    // While held, GetOffset answers the held place (the backdrop draws a
    // layer where its kept picture shows it, as long as it has drifted less
    // than a pixel from there).
    void HoldOffset(const Vector2<float>& offset)
    {
        m_heldOffset = offset;
        m_offsetHeld = true;
    }
    void ReleaseOffset() { m_offsetHeld = false; }
    // Stores the offset and lays out again when it changed.
    void SetOffset(const Vector2<float>& offset);
    void Layout();

    const CString& GetClassName() const { return m_className; }
    const std::string& GetName() const { return m_name; }
    CPond* GetPond() const;
    float GetHeight() const { return m_height; }
    int GetFit() const { return m_fit; }
    bool IsNudgeable() const { return m_nudgeable; }
    const Vector2<float>& GetWind() const { return m_wind; }
    const Vector2<float>& GetSpring() const { return m_spring; }
    const Vector4<float>& GetRect() const { return m_rect; }
    const Vector4<float>& GetPlacement() const { return m_placement; }
    const std::vector<CUvAnim>& GetWobblers() const { return m_wobblers; }
    const CQuadList& GetQuads() const { return m_quads; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool on) { m_visible = on; }

    // Whether the layer's picture hides everything behind it in the view:
    // opaque, unmoved and covering the whole view.
    bool CoversViewOpaquely() const;

    // "Exact" layers in a full-screen pixel view, the rest moved by the
    // offset: the picture kinds' way of drawing their quad.
    void DrawPicture();

    // The pond's kept backdrop (CPondBackdrop). Gets the layer's picture
    // ready for this frame and says whether it can be kept in a picture
    // drawn earlier: true when it changes only by where it sits (its offset)
    // and by what the backdrop compares (quad, colour, material, view).
    virtual bool PrepareKeptPicture() { return false; }
    // Draws the part of the layer the backdrop keeps.
    virtual void DrawKeptPicture() { DrawPicture(); }
    // Set by the pond each frame: the backdrop showed this layer's picture,
    // so the layer draws only what lies over it.
    void SetPictureKept(bool kept) { m_pictureKept = kept; }
    bool IsPictureKept() const { return m_pictureKept; }
    // What the layer lays over its own picture each frame (the board: the
    // hint's ghost, the frog's shadow, the marks). The backdrop records it,
    // and keeps it in the picture too while it draws the same frame after
    // frame; the layer then leaves it out.
    virtual bool HasOverlay() const { return false; }
    virtual void DrawOverlay() {}
    // The overlay where drawing is clipped to `box` (view units: smallest x
    // and y, largest x and y): what lies wholly outside it may be left out.
    virtual void DrawOverlayWithin(const Vector4<float>& box)
    {
        (void)box;
        DrawOverlay();
    }
    // The part of the overlay last drawn or recorded that costs about the
    // same however little of it is drawn (the frog's shadow), as a box like
    // the one above with the layer unmoved; false when there is none.
    virtual bool GetCostlyOverlayPart(Vector4<float>& box) const
    {
        (void)box;
        return false;
    }
    void SetOverlayKept(bool kept) { m_overlayKept = kept; }
    bool IsOverlayKept() const { return m_overlayKept; }

    // The fit keyword's code; case-sensitive, unknown words are cover.
    static int ParseFit(const std::string& word);
    // Attribute readers: absent or empty gives the default, and so does a
    // number outside [min, max], said once for the document. Four-vectors
    // may be "#" and hex digits.
    // What a length, place, speed or time of a pond may be: within reason,
    // so that a frame's sums stay finite; a colour component may tint
    // brighter than white, within reason.
    static constexpr float kMaxMagnitude = 1.0e6f;
    static constexpr float kMaxColour = 16.0f;
    static Vector4<float> ReadVector4(CXmlNode& element, const char* name, const Vector4<float>& fallback,
                                      CLowerBound<float> min = -kMaxMagnitude, float max = kMaxMagnitude);
    static Vector2<float> ReadVector2(CXmlNode& element, const char* name, const Vector2<float>& fallback,
                                      CLowerBound<float> min = -kMaxMagnitude, float max = kMaxMagnitude);
    static float ReadFloat(CXmlNode& element, const char* name, float fallback, CLowerBound<float> min = -kMaxMagnitude,
                           float max = kMaxMagnitude);
    // A colour: "#" and hex digits, or four comma numbers in [0, kMaxColour].
    static Vector4<float> ReadColour(CXmlNode& element, const char* name, const Vector4<float>& fallback)
    {
        return ReadVector4(element, name, fallback, 0.0f, kMaxColour);
    }

protected:
    explicit CLayer(const char* className) : m_className(className) {}
    // A kind that lays itself out: the rectangle stands as given, and as a
    // placement it keeps the shared layout from moving it again.
    void SetRect(const Vector4<float>& rect) { m_rect = m_placement = rect; }

    CQuadList m_quads;

private:
    CString m_className;
    bool m_nudgeable = false;
    Vector2<float> m_offset{0.0f, 0.0f};
    Vector2<float> m_wind{0.0f, 0.0f};
    Vector2<float> m_spring{0.0f, 0.0f};
    // The pond is watched through its CBase side (it is watchable twice).
    CWeakPtr<CBase> m_pond;
    std::string m_name;
    Vector4<float> m_rect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4<float> m_placement{0.0f, 0.0f, 0.0f, 0.0f};
    float m_height = 1.0f;
    float m_overdraw = 0.0f;
    bool m_visible = true;
    bool m_pictureKept = false;
    bool m_overlayKept = false;
    bool m_offsetHeld = false;
    Vector2<float> m_heldOffset{0.0f, 0.0f};
    std::vector<CUvAnim> m_wobblers;
    int m_fit = kFitCover;
};

#define FROG_LAYER_JOIN2(a, b) a##b
#define FROG_LAYER_JOIN(a, b) FROG_LAYER_JOIN2(a, b)

// Registers a layer kind under its factory key from its source file.
#define REGISTER_LAYER(type, creator)                          \
    namespace                                                  \
    {                                                          \
    const bool FROG_LAYER_JOIN(s_layerRegistered_, __LINE__) = \
        (CLayer::RegisterKind(type, creator), true);           \
    }
