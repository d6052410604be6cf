// CDivPane: the root element of one interface screen or dialog. It loads from
// a markup document ("ui/" + name) or from markup text, places itself on the
// screen relative to the current view (its "origin" and "placement"), scales
// its design units to the view, lays its tree out lazily, draws a drop shadow,
// an optional backdrop and its body moved by its pane transition, answers
// touches as an input receiver, and lays itself out again when the view or a
// text it shows changes.
//
// Every live pane is listed, so panes can be found by name and named values
// (SetValue) reach every pane, also panes opened later.
#pragma once

#include "Core/Broadcasts.h"
#include "Core/Control.h"
#include "Core/Scheduler.h"
#include "Markup/Div.h"
#include "Markup/PanePicture.h"

#include <map>
#include <string>
#include <vector>

class CMaterial;
class CView;

class CDivPane : public CDiv, public CControl, public CResizes, public CTranslates
{
public:
    struct Dimple
    {
        float centreX = 0.0f;
        float centreY = 0.0f;
        float radius = 0.0f;
        float halfWidth = 0.0f;
        float halfHeight = 0.0f;
        float height = 0.0f;
    };
    // A pan and zoom of the pane's content; `time` is the pane clock in
    // seconds, or a duration when handed to AnimateView.
    struct ViewState
    {
        float panX = 0.0f;
        float panY = 0.0f;
        float zoom = 1.0f;
        float time = 0.0f;
    };
    enum HOrigin
    {
        kOriginLeft = 0,
        kOriginRight = 1,
        kOriginCentre = 4,
    };
    enum VOrigin
    {
        kOriginTop = 2,
        kOriginBottom = 3,
    };

    CDivPane();
    ~CDivPane() override;

    // A new pane: markup text (starting with "<") or the name of the document
    // "ui/" + name. A missing or broken document gives an empty pane and says
    // why on stderr.
    static CRefPtr<CDivPane> Load(const std::string& text);
    static CRefPtr<CDivPane> Create(CXmlNode* node);
    // The first live pane loaded from exactly this text, or null.
    static CRefPtr<CDivPane> FindByName(const std::string& name);
    // Records the value under the id and shows or hides the element of that
    // id in every pane, now and in panes laid out later.
    static void SetValue(const std::string& id, bool value);
    // The recorded value of an id; false with nothing recorded.
    static bool FindValue(const std::string& id, bool* value);
    static const std::vector<CDivPane*>& GetPanes();

    void LoadAttributes(CXmlNode* node) override;
    void LoadChildren(CXmlNode* node) override;
    CRefPtr<CDivLine> Place(CDivLine* current) override;
    float GetInnerWidth() override;
    // A pane lends its children no material.
    CRefPtr<CMaterial> GetMaterial() override;
    CScheduler* GetScheduler() override;
    Vector2<float> GetPointerPosition() override;
    bool Contains(const Vector2<float>& point) override;

    // Lays the pane out again now. A pane on its way out goes on going out
    // from where it was: laying out brings a pane in only while it is not
    // leaving.
    void Rebuild();
    void StartTransitionTimed(bool in, float seconds, float delaySeconds) override;
    // Its last transition was asked to take it out.
    bool IsLeaving() const { return m_leaving; }
    // Places, lays out when needed, and draws backdrop, shadow and body: the
    // shadow and body from the pane's kept picture while it holds still.
    void Draw() override;
    // Shadow and body as they are now. With a target (the screen rectangle,
    // in pixels from the top left, that the bound render target shows) they
    // land in that target instead of on the screen.
    void DrawBody(const Vector4<int>* target = nullptr);
    // Whether the pane holds still: no transition under way, no element that
    // animates on its own, no pan or zoom on its way. Drawn again, it looks
    // the same unless its look (AppendLook) changes.
    bool HoldsStill();
    // The screen rectangle (pixels from the top left) of the body and its
    // shadow, before anything reaching outside it; empty when nothing shows.
    Vector4<int> GetBodyBounds();
    // Every number the pane's look depends on beside the elements' own.
    void AppendLook(CLook& look) override;
    const CPanePicture& GetPicture() const { return m_picture; }
    void OnResize() override { m_picture.Release(); }
    // Where the pane is on the screen, in pixels, then the layout.
    void PlaceOnScreen();
    void GetDimples(std::vector<Dimple>& out);
    void AnimateView(const ViewState& state);
    // A screen position (pixels) in the pane's own space.
    Vector2<float> ToPaneSpace(float x, float y);
    // The rectangle as the pane transition moves it at the current progress.
    Vector4<float> GetAnimatedRect();

    // Receiver entries.
    virtual bool HitTest(const CControlEvent& e) override;
    bool OnMove(const CControlEvent& e) override;
    bool OnLeftClick(const CControlEvent& e) override;
    bool OnLeftDown(const CControlEvent& e) override;
    bool OnLeftUp(const CControlEvent& e) override;
    bool OnDragBegin(const CControlEvent& e) override;
    bool OnDrop(const CControlEvent& e) override;
    bool OnDragCancel(const CControlEvent& e) override;
    bool OnCommand(const CControlEvent& e) override;
    void OnViewChanged() override;
    void OnTextChanged(const std::string& key) override;

    const std::string& GetName() const { return m_name; }
    const Vector4<float>& GetRect() const { return m_rect; }
    const Vector4<float>& GetPlacement() const { return m_placement; }
    int GetHOrigin() const { return m_hOrigin; }
    int GetVOrigin() const { return m_vOrigin; }
    const Vector2<float>& GetShadowVector() const { return m_shadowVector; }
    const Vector2<float>& GetDesignSize() const { return m_designSize; }
    bool IsModal() const { return Blocks(); }
    // Whether the pane can be shown and closed: a document that did not load
    // gives an empty pane (its loader has said why), one placed at no number
    // is drawn nowhere, and a modal pane whose buttons, once laid out, all
    // lie off the screen, hidden, disabled or at no size shows no way on.
    // Each would hold the input as a modal pane while the player sees
    // nothing to close. The last is said here, once for the document, with
    // `instead`, what the game does in its place. The check lays the pane
    // out and lets go of that layout again: it is laid out anew when first
    // drawn.
    bool IsUsable(const std::string& instead);
    // False for a pane marked "livetranslate" false: it keeps the texts it
    // first showed (see CDivText).
    bool FollowsTextChanges() const { return m_liveTranslate; }
    bool NeedsPlacement() const { return m_needsPlacement; }
    CMaterial* GetBehind() const { return m_behind.Get(); }
    const std::vector<Dimple>& GetDeclaredDimples() const { return m_dimples; }
    // The pane's own clock; null goes back to the current scope's.
    void SetScheduler(CScheduler* scheduler) { m_scheduler = scheduler; }
    // The current eased pan and zoom.
    ViewState GetViewState();

private:
    // Seconds of the pane's clock.
    float Now();
    // The shadow's and the body's screen rectangles, in pixels.
    Vector4<int> ShadowRect();
    Vector4<int> BodyRect();
    // A pixel view of a screen rectangle, or of where it lies in the target.
    static CView PushRect(const Vector4<int>& rect, const Vector4<int>* target);
    void ApplyViewProjection();
    // Maps the record into pane space; null position change for commands.
    CControlEvent ToPane(const CControlEvent& e);
    bool Answer(bool consumed) { return consumed || Blocks(); }

    Vector2<float> m_designSize = Vector2<float>::Max;
    int m_hOrigin = kOriginLeft;
    int m_vOrigin = kOriginTop;
    Vector2<float> m_shadowVector{-8.0f, 12.0f};
    Vector4<float> m_rect;
    std::string m_name;
    Vector4<float> m_placement = Vector4<float>::Max;
    float m_scaleBase = 12.0f;
    CRefPtr<CMaterial> m_behind;
    ViewState m_viewFrom;
    ViewState m_viewTo;
    CWeakPtr<CScheduler> m_scheduler;
    std::vector<Dimple> m_dimples;
    bool m_needsPlacement = false;
    bool m_liveTranslate = true;
    bool m_leaving = false;
    // Counts the layouts: a new one may show anything new.
    uint32_t m_layouts = 0;
    CPanePicture m_picture;
};
