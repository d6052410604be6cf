// CLayerBoard: the layer kind "Board" of a play pond. It draws the board
// picture, the hint's ghost, the frog's shadow (hard, or soft in three or
// five passes) and the board marks: a knob sprite on every enabled knob of
// the puzzle, limb sprites where each hand and foot must end, and drops under
// the start stance. Marks dim and light up as the pond is told which knobs to
// entice. The element also holds the knob kinds and the fly's description.
//
// The shadow is drawn through the depth buffer: the depth is cleared to 0
// (nothing), each pass the frog writes its silhouette at depth z = k without
// colour, and a quad over the bounds at z = t with a depth-tested material
// colours only where a silhouette of that pass lies (later passes sit
// deeper, so they never reach the silhouettes of earlier ones).
#pragma once

#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/QuadList.h"
#include "Pond/Knob.h"
#include "Pond/Layer.h"
#include "Pond/PondCreatures.h"

#include <cstdint>
#include <string>
#include <vector>

class CLayerBoard : public CLayer
{
public:
    // One sprite to draw: which knob kind, where (board cells), and how lit.
    struct Mark
    {
        CRefPtr<CKnob> knob;
        Vector2<float> position{0.0f, 0.0f};
        bool dimmed = false;
        float fade = 1.0f;
    };
    // A mark as the board state asks for it, before a knob kind is picked.
    struct MarkPlan
    {
        std::string name;
        Vector2<float> position;
    };

    CLayerBoard() : CLayer("CLayerBoard") {}
    ~CLayerBoard() override;

    void Load(CXmlNode& element) override;
    void Draw() override;
    // The leaf picture is kept; the ghost, the shadow and the marks lie
    // over it, and are kept with it while they hold still.
    bool PrepareKeptPicture() override { return m_quads.GetMaterial() && GetFit() != kFitExact; }
    bool HasOverlay() const override { return true; }
    void DrawOverlay() override;
    void DrawOverlayWithin(const Vector4<float>& box) override;
    bool GetCostlyOverlayPart(Vector4<float>& box) const override;
    void Update(float seconds) override;

    // With no cells every mark lights; otherwise only the marks within half
    // a cell of one of them stay lit.
    void SetLitKnobs(const std::vector<Vector2<float>>& cells);
    // Builds the marks again when the puzzle's change counter moved.
    void RebuildMarks();
    // One of the knob kinds of exactly that type, each equally likely; null
    // when there is none.
    CRefPtr<CKnob> PickKnob(const std::string& name) const;

    // The marks of a board state, in drawing order: drops on the enabled
    // knobs, the goal's limb marks, drops under the start stance.
    static std::vector<MarkPlan> BuildMarks(const CBoardState& state);

    const std::vector<Mark>& GetMarks() const { return m_marks; }
    const std::vector<CRefPtr<CKnob>>& GetKnobs() const { return m_knobs; }
    const CQuadList& GetShadowQuads() const { return m_shadowQuads; }
    const Vector4<float>& GetShadowColour() const { return m_shadowColour; }
    bool IsShadowMultiplicative() const { return m_multiplicative; }

    // The glow colour of the last board loaded, for the entice effect.
    static const Vector4<float>& GetGlowColour();
    // The pass colour for a shadow colour, the quality setting and the soft
    // shadow rule: the passes together give the shadow colour once.
    static Vector4<float> PassColour(const Vector4<float>& shadow, bool multiplicative, float quality, float soft);
    // "n", "s", "e" or "w": the direction of d, north being up the board.
    static const char* CompassSuffix(const Vector2<int>& d);

private:
    void DrawOverlayParts(const Vector4<float>* within);
    void DrawShadow(const Vector2<float>& offset, const Vector4<float>* within);

    int64_t m_changeCount = -1;
    CQuadList m_shadowQuads;
    // Where the shadow last fell (see GetCostlyOverlayPart); inverted when
    // none did.
    Vector4<float> m_shadowReach{1.0f, 1.0f, 0.0f, 0.0f};
    Vector4<float> m_shadowColour{0.0f, 0.25f, 0.0f, 0.6f};
    bool m_multiplicative = false;
    std::vector<CRefPtr<CKnob>> m_knobs;
    std::vector<Mark> m_marks;
    // Marks of one kind and one fade, gathered each frame to draw together.
    struct Group
    {
        CKnob* knob;
        float fade;
        std::vector<Vector2<float>> cells;
    };
    std::vector<Group> m_groups;
};
