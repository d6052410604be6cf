// CPond: one scene of the game: the menu behind the front end, or the water
// a puzzle is played on. It reads the document "pond/" + name, picks the
// first lighting treatment the graphics allow, builds that treatment's layers
// through the layer factory, animates a wobble that layers may follow, draws
// the layers that no drawing layer of the mode draws, scrolls them together
// and tells the board which knobs to light.
//
// The newest pond made or drawn is the current pond; creatures find the board
// through it. The pond is owned by its creator (the front-end mode, the
// puzzle); the current-pond reference does not own it.
#pragma once

#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "Core/Drawing.h"
#include "Pond/PondBackdrop.h"

#include <string>
#include <vector>

class CLayer;
class CXmlNode;

class CPond : public CScheduled, public CDrawing
{
public:
    // Registers the drawing in layer "pond" of the current mode and the tick
    // at "interval/animation".
    CPond();
    ~CPond() override;

    // A pond that has loaded the document "pond/" + name, made current.
    // Never null: a pond whose document is missing or broken is empty.
    static CRefPtr<CPond> Create(const std::string& name);
    // The newest pond made or drawn while it lives, otherwise null.
    static CPond* GetCurrent();
    // The pond behind its CBase side (null stays null). A pond is watchable
    // through two bases; weak references watch the CBase one.
    static CPond* FromBase(CBase* base) { return static_cast<CPond*>(base); }

    // Builds the layers of the document's first treatment whose caps pass.
    // False, with one line on stderr, when the document is missing or
    // broken or no treatment can be used; the pond then has no layers.
    bool Load(const std::string& name);
    // The same from a document already read (its root element).
    bool LoadFromRoot(CXmlNode& root);

    void Tick(float seconds) override { Update(seconds); }
    void Update(float seconds);
    void Draw() override;
    // Hidden under a picture that covers the screen (a pane, the tutorial's
    // blur): the kept backdrop is let go until the pond shows again.
    void Skipped() override { m_backdrop.Release(); }
    // Its first layer paints the whole screen (the water), kept or live; a
    // kept picture leaves out only the rim the border then paints opaque.
    bool PaintsEveryPixel() override { return PaintsScreen(); }

    // The first layer of exactly this name (case-sensitive), or null.
    CLayer* FindLayer(const std::string& name) const;
    // Every layer lays itself out again.
    void ForEachLayer();
    void SetOffset(const Vector2<float>& offset);
    const Vector2<float>& GetOffset() const { return m_offset; }
    // True for 90 ms after the offset last changed.
    bool MovedRecently() const;
    // Starts the entice effect on these cells and lights the board's marks
    // there (every mark when empty).
    void SetEnticeTargets(const std::vector<Vector2<float>>& cells);

    const std::string& GetName() const { return m_name; }
    // The music track of the pond; empty when it has none.
    const std::string& GetMusicName() const { return m_musicName; }
    const Vector2<float>& GetWobble() const { return m_wobble; }
    float GetTime() const { return m_time; }
    const std::vector<CRefPtr<CLayer>>& GetLayers() const { return m_layers; }
    const CPondBackdrop& GetBackdrop() const { return m_backdrop; }

    // The normalised direction the scene is lit from, set by the treatment.
    static const Vector3<float>& GetLightVector();
    // The current scope's clock when the pond last began drawing its layers,
    // in milliseconds: what timed layer items draw at.
    static int GetLayerDrawTime();

private:
    void ReleaseLayers();
    // Whether a draw now paints every pixel of the screen: the first layer
    // drawn here covers the view opaquely with a picture that is loaded, and
    // the view is the whole screen's.
    bool PaintsScreen() const;
    // One line on stderr about this pond's document.
    void Complain(const std::string& reason) const;

    std::vector<CRefPtr<CLayer>> m_layers;
    Vector2<float> m_offset{0.0f, 0.0f};
    std::string m_name;
    int64_t m_offsetStamp = 0;
    Vector2<float> m_wobble{0.0f, 0.0f};
    float m_time = 0.0f;
    std::string m_musicName;
    CPondBackdrop m_backdrop;
};
