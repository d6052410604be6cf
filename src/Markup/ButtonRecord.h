// CButtonRecord: one touchable button, embedded by value in whatever places
// it (a markup "button" element, a pond layer, the small front layer). The
// owner feeds it the pointer each frame (SetHover), hands it presses and
// releases, and asks it to draw. Its look (frames, their timing and colours,
// hit box, sounds) comes by type name from the "buttons" document that
// CButtons holds.
//
// Four looks: 0 active, 1 hover, 2 pressed, 3 inactive. Two process-wide weak
// pointers arbitrate between overlapping buttons: the hovered button (the
// nearest whose hit box holds the pointer) and the focus button (the nearest
// usable one that is hovered or armed).
#pragma once

#include "Core/Base.h"
#include "Core/NumberReader.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Core/WeakPtr.h"
#include "Graphics/QuadList.h"

#include <cstdint>
#include <string>
#include <vector>

class CButtonTransition;
class CFloater;
class CXmlNode;

class CButtonRecord : public CWatched
{
public:
    enum State : int32_t
    {
        kActive = 0,
        kHover = 1,
        kPressed = 2,
        kInactive = 3,
    };

    struct CFrame
    {
        CQuadList quads;
        Vector4<float> uvs{0.0f, 0.0f, 1.0f, 1.0f};
        int32_t duration = 33;
        float throb = 0.0f;
        Vector4<float> colour1 = Vector4<float>::One;
        Vector4<float> colour2 = Vector4<float>::One;
    };

    struct CStateEntry
    {
        int32_t frame = 0;
        bool present = false;
        std::string sound;
    };

    // Entries in the order active, hover, pressed, inactive.
    struct CStateSet
    {
        CStateEntry entries[4];
    };

    // "No usable press" and the unset colour: the largest float.
    static const Vector2<float> kNoPress;

    CButtonRecord();
    CButtonRecord(const CButtonRecord& other);
    CButtonRecord& operator=(const CButtonRecord& other);
    ~CButtonRecord();

    // An attribute read as a colour (also uvs): four comma numbers (a
    // missing one repeating the one before) or "#" hex digits; absent, empty
    // or a number that fails gives `fallback` (the failure said once for the
    // document). Without a range the numbers are texture coordinates, any
    // within reason.
    static Vector4<float> ParseColour(CXmlNode* element, const char* name, const Vector4<float>& fallback);
    static Vector4<float> ParseColour(CXmlNode* element, const char* name, const Vector4<float>& fallback,
                                      CLowerBound<float> min, float max);
    // A colour component may tint brighter than white, within reason.
    static constexpr float kMaxColour = 16.0f;
    static constexpr float kMaxCoordinate = 1.0e6f;
    // One state entry (0..3) named `name` from a "state" element. The frame
    // is clamped into the frames already read, so no look reads past them.
    void LoadFrame(CStateSet& set, int index, const char* name, CXmlNode* state);

    // Mirrored position plus offset, and z.
    Vector3<float> GetPosition() const;
    // Stores the point less the offset, mirrored per origin; z kept.
    void SetPosition(const Vector2<float>& point);
    bool Contains(const Vector2<float>& point) const;
    // Enabled and the action enabled; the transition is not asked.
    bool IsUsable() const;
    // Usable and no grow transition under way: what hovering, pressing,
    // clicking and activating need.
    bool IsReady() const;
    const CStateSet& GetStateSet() const;

    void SetHover(const Vector2<float>& point, bool held);
    void Update();
    void UpdateState();
    void Animate();
    void Draw();
    // Draws the current frame moved by `shift` and tinted with `colour`
    // (the markup button's shadow); the button's own colours are kept.
    void DrawTinted(const Vector2<float>& shift, const Vector4<float>& colour);
    bool OnPress(const Vector2<float>& point);
    bool OnRelease(const Vector2<float>& point);
    bool Activate();
    bool ActivateByShortcut(const std::string& name);
    bool IsTipDue() const;

    // The arbitration pointers (tests look at them).
    static CButtonRecord* GetHoveredButton();
    static CButtonRecord* GetFocusButton();
    static void ClearArbitration();

    uint32_t frameLimit = 0xFFFFFFFFu;
    Vector2<float> offset;
    int32_t origin[2] = {0, 0};
    Vector4<float> colour;
    CRefPtr<CButtonTransition> transition;
    CRefPtr<CBase> attachment;
    Vector3<float> position;
    Vector2<float> pressPoint = kNoPress;
    bool hovered = false;
    bool enabled = true;
    bool armed = false;
    bool held = false;
    std::string action;
    std::string attributes;
    std::string shortcut;
    std::string preference;
    bool overlaps = false;
    float angle = 0.0f;
    float scale = 1.0f;
    Vector2<float> radius;
    Vector2<float> activeRadius;
    std::vector<CFrame> frames;
    uint32_t currentFrame = 0;
    int32_t frameEnd = 0;
    uint32_t lastDrawn = 0;
    std::vector<CStateSet> stateSets;
    uint32_t stateSetIndex = 0;
    int32_t state = kInactive;
    std::vector<std::vector<bool>> mask;
    // The floater on screen; held weakly through its counted base.
    CWeakPtr<CBase> tooltip;
    CFloater* GetTooltip() const;
    bool tipShown = false;
    int32_t tipTime = 0;
    std::string tip;
    float tipSize = 0.0f;
    Vector2<float> tipPosition;
    float tipDelay = 0.0f;
    bool inside = false;
    int32_t hoverStart = 0;
    int32_t holdEnd = 0;

private:
    // Squared distance from the point to the button's offset position.
    float DistanceSquared(const Vector2<float>& point) const;
    // Flips the bool preference named by `preference`, when there is one.
    void FlipPreference();
    void PlayEntrySound(int entry) const;
};
