// CSliderState: a horizontal track with a knob dragged to set a value from 0
// to 1 (a volume, say). Its look comes by type name from the "sliders"
// document. Bound to a float preference it reads it at load and writes it on
// every change; with an action it posts the value under that name on every
// change (and, without a preference, asks for the current value with
// "query" at load). A plain record: the markup element that holds it only
// places it, forwards the pointer and asks it to draw.
#pragma once

#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/Material.h"

#include <string>
#include <vector>

class CXmlNode;

class CSliderState
{
public:
    struct CKnobFrame
    {
        CRefPtr<CMaterial> material;
        Vector4<float> uvs{0.0f, 0.0f, 0.0f, 0.0f};
        // Times the knob radius: how far from the knob's centre a grab takes.
        float active = 0.0f;
    };

    static const Vector2<float> kNoGrab;
    // A track's size when its look gives none, in the document's units (view
    // units): a slider with no look still takes a usual slider's room, so the
    // pane around it keeps its other elements in view.
    static const Vector2<float> kUsualSize;

    CSliderState() = default;

    // Reads "type", "action" and "preference" of the element and the type's
    // definition, then the starting value.
    void Load(CXmlNode* element);
    Vector2<float> GetKnobPosition() const;
    const CKnobFrame& GetKnobFrame() const;
    int GetKnobFrameIndex() const;
    // Clamps to 0..1; a new value is written to the preference and posted.
    void SetValue(float value);
    // A pointer move: the hover look, or one drag step while the first
    // pointer button is held.
    void OnClick(const Vector2<float>& point);
    bool BeginDrag(const Vector2<float>& point);
    bool OnRelease(const Vector2<float>& point);
    bool ResetDrag();
    void Draw();

    bool IsDragging() const { return grab != kNoGrab; }
    float GetValue() const { return value; }
    float GetGrabRadius() const;

    Vector2<float> position;
    Vector2<float> size = kUsualSize;
    float scale = 1.0f;
    CRefPtr<CMaterial> trackMaterial;
    Vector4<float> trackUvs{0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<CKnobFrame> knobFrames;
    std::string action;
    std::string preference;
    float value = 0.0f;
    float knobRadius = 0.5f;
    Vector2<float> knobOffset;
    Vector2<float> grab = kNoGrab;

private:
    // One drag step toward the point; nothing while no drag runs.
    void Step(const Vector2<float>& point);
};
