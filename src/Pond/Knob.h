// CKnob: one kind of board mark as a sprite (the plain "drop" under a knob,
// or a limb sprite such as the left hand pointing north), read from a "knob"
// element of the board layer. The board places it at every mark that uses it,
// once a frame, faded between its lit and dimmed looks. A limb knob fizzes (a
// particle effect) while the frog's matching foot stands on it or is held.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "Graphics/QuadList.h"

#include <cstdint>
#include <string>
#include <vector>

class CKnobFizz;
class CXmlNode;

class CKnob : public CBase, public CUpdate
{
public:
    CKnob() = default;
    ~CKnob() override;

    static CRefPtr<CKnob> CreateFromElement(CXmlNode& element);
    void Load(CXmlNode& element);

    // Draws the knob on `cell` moved by the board's offset, with the look for
    // `fade` (1 lit, 0 dimmed), and remembers the cell and the frame.
    void Place(const Vector2<float>& cell, const Vector2<float>& offset, float fade);
    // The same on every one of `cells` with one look, drawn as one batch: what
    // the board does each frame for all marks of a kind that share a fade.
    // The knob remembers the last cell.
    void PlaceAll(const std::vector<Vector2<float>>& cells, const Vector2<float>& offset, float fade);
    // Limb knobs: the fizz follows the frog's matching foot.
    void Update(float seconds) override;

    const CString& GetType() const { return m_type; }
    int GetLimb() const { return m_limb; }
    float GetRadius() const { return m_radius; }
    const Vector4<float>& GetColour() const { return m_colour; }
    const Vector4<float>& GetFadeColour() const { return m_fadeColour; }
    float GetLod() const { return m_lod; }
    float GetFadeLod() const { return m_fadeLod; }
    const CQuadList& GetQuads() const { return m_quads; }
    CKnobFizz* GetFizz() const { return m_fizz.Get(); }
    bool IsFizzing() const { return m_fizzOn; }
    const Vector2<float>& GetPlacedCell() const { return m_placedCell; }

    // The limb a mark name begins with ("handl", "handr", "footl", "footr",
    // any letter case), or -1.
    static int LimbOf(const std::string& type);

private:
    void SetFizz(bool on);

    CQuadList m_quads;
    // The batch of PlaceAll, kept to reuse its arrays.
    CQuadList m_batch;
    CString m_type{"drop"};
    float m_radius = 0.0f;
    float m_lod = 0.0f;
    float m_fadeLod = 1.0f;
    Vector4<float> m_colour = Vector4<float>::One;
    Vector4<float> m_fadeColour = Vector4<float>::One;
    int m_limb = -1;
    uint32_t m_placedFrame = 0;
    bool m_placed = false;
    // The cell the knob was last placed on, without the board's offset: the
    // frog's joints are in cells too, so the two compare whatever the board's
    // wind and spring are doing.
    Vector2<float> m_placedCell{0.0f, 0.0f};
    CRefPtr<CKnobFizz> m_fizz;
    bool m_fizzOn = false;
};
