// CLayerSmallFront: the front end's puzzle chooser, a pond layer of type
// "SmallFront". It lays one button per puzzle of the catalogue on a grid,
// tints each by the player's best result, scrolls the whole pond under the
// finger with a springy edge that pulls the grid back into view, and answers
// a tapped button's "puzzleinfo" by filling the puzzle's information texts
// and handing the puzzle's name to whoever opens its information pane.
//
// Its receiver sits in scope "frontend" under the id "frontend"; positions
// are view units of the default view.
#pragma once

#include "Core/Control.h"
#include "Markup/ButtonRecord.h"
#include "Pond/Layer.h"

#include <functional>
#include <string>
#include <vector>

class CLayerSmallFront : public CLayer, public CControl
{
public:
    // Opens the information pane of a puzzle (solved: it has a stored
    // result) and plays the puzzle when the player asks for it.
    using OpenInfo = std::function<void(const std::string& name, bool solved)>;

    CLayerSmallFront();
    ~CLayerSmallFront() override;

    // Set from above before main; tests set their own.
    static void SetOpenInfo(OpenInfo open);

    void Load(CXmlNode& element) override;
    // The grid lays itself out once, at load.
    void OnLayout() override {}
    void Update(float seconds) override;
    void Draw() override;

    // Tints and enables the buttons from the stored results, grows them in
    // one after another and brings the scroll offset back into range.
    void Refresh();

    // Why the grid offers the player no pad; empty when it offers one. A pad
    // offered can be pressed (its puzzle is open), is drawn (it has frames
    // and a tint not wholly clear) and lies, where the grid rests, on the
    // screen by a pixel or more each way of where it is drawn and pressed.
    std::string WhyNoPad() const;

    bool HitTest(const CControlEvent&) override { return true; }
    bool OnCommand(const CControlEvent& e) override;
    bool OnDragBegin(const CControlEvent& e) override;
    bool OnMove(const CControlEvent& e) override;
    bool OnDrop(const CControlEvent& e) override;
    bool OnDragCancel(const CControlEvent& e) override;
    bool OnLeftDown(const CControlEvent& e) override;
    bool OnLeftUp(const CControlEvent& e) override;

    // Reading the state (tests, the pond).
    const std::vector<CButtonRecord>& GetButtons() const { return m_buttons; }
    std::vector<CButtonRecord>& GetButtons() { return m_buttons; }
    const Vector2<float>& GetScrollOffset() const { return m_offset; }
    const Vector2<float>& GetVelocity() const { return m_velocity; }
    bool IsDraggingContent() const { return m_target.x != kNone; }
    const Vector4<float>& GetColourNew() const { return m_colourNew; }
    const Vector4<float>& GetColourLow() const { return m_colourLow; }
    const Vector4<float>& GetColourHigh() const { return m_colourHigh; }
    const Vector4<float>& GetColourPerfect() const { return m_colourPerfect; }

    // The tint and frame limit of a result: the score clamped to [0, 1],
    // nine tenths of it when hints were used; a full rating is perfect (no
    // frame limit), any other shows 9 to 13 frames.
    struct Look
    {
        Vector4<float> tint;
        uint32_t frameLimit = 0xFFFFFFFFu;
    };
    Look LookOf(float score, int hints) const;

    static constexpr float kNone = 3.4028235e38f;

private:
    void ClearDrag();
    // The layer's shift on screen: its height times the pond's offset.
    Vector2<float> Shift() const;
    // A screen point in view units, less the layer's shift.
    Vector2<float> ButtonPoint(const CControlEvent& e) const;

    Vector4<float> m_colourNew;
    Vector4<float> m_colourLow;
    Vector4<float> m_colourHigh;
    Vector4<float> m_colourPerfect;
    Vector2<float> m_pressPoint;
    Vector2<float> m_dragStartOffset;
    Vector2<float> m_origin;
    Vector2<float> m_grid;
    float m_scale = 1.0f;
    Vector2<float> m_offset;
    Vector2<float> m_target{kNone, kNone};
    Vector2<float> m_velocity;
    float m_damping = 0.1f;
    bool m_tap = false;
    bool m_uvsSet = false;
    std::vector<CButtonRecord> m_buttons;
};
