// CScreenFlip: the page flip, which turns the screen over like a card to
// show a full-screen interface pane and back. The screen as it was is taken
// into one picture, the pane alone into another, and the two are laid on the
// faces of two grids (the "from" page leaving, the "next" page arriving) that
// turn half a turn about the vertical axis, shrink towards mid-turn, rise
// into the pane's relief and curl at one corner. While the pane is shown it
// is drawn in place of everything before the layer "post"; dismissed, the
// same turn runs back and the scene returns.
//
// States: idle, in (turning towards the pane), shown, out (turning back).
// While a page turns the current scope's clock stands still and the screen
// rotation waits. The flip's receiver sits under "modal" in "global", ahead
// of its pane's: "cancel" ends a shown pane.
//
// One flip at a time: a start asked for while another runs is refused (a
// null pane), so a caller never edits the running flip's pane nor hands its
// callback to a flip it did not start.
//
// Posing rewrites the pages' positions and matrices in place on every call;
// texture coordinates, indices and sizes stay as the grids were built.
#pragma once

#include "Core/Base.h"
#include "Core/Broadcasts.h"
#include "Core/Control.h"
#include "Core/Drawing.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Graphics/GridMesh.h"
#include "Markup/Dimple.h"

#include <string>
#include <vector>

class CDivPane;
class CPause;
class CTexture;

class CScreenFlip : public CBase,
                    public CControl,
                    public CUpdate,
                    public CDrawing,
                    public CResizes,
                    public CSingleton<CScreenFlip>
{
public:
    enum State
    {
        kIdle = 0,
        kIn = 1,
        kShown = 2,
        kOut = 3,
    };

    // Starts a flip towards the pane (a document under "ui/", or markup
    // text): kIn turns the screen over to it, kShown puts it up at once.
    // Returns the pane, which the caller may adjust before it shows; null
    // when another flip is still running, which is left as it is.
    CRefPtr<CDivPane> Start(const std::string& name, int state);
    // The same towards a pane already loaded.
    CRefPtr<CDivPane> Start(const CRefPtr<CDivPane>& pane, int state);
    // Turns a shown pane away; outside the shown state it only drops the
    // pending callback.
    void Finish();
    // A callback run once when the flip reaches its shown state (a new start
    // or a finish before that drops it unrun). Given with the pane it belongs
    // to, it is refused (false) unless that pane is the flip's.
    bool SetPending(const CRefPtr<CCallback>& callback, const CDivPane* pane);
    // Copies the dimples of one side: 0 the from page, any other the next.
    void SetDimples(int side, const std::vector<CDimple>& dimples);

    // CControl: "cancel" finishes; everything else goes on to the pane.
    bool OnCommand(const CControlEvent& e) override;
    // CUpdate, on the "global" clock.
    void Update(float seconds) override;
    // CDrawing: "predraw" starts a capture, "post" ends it and draws.
    void Draw() override;
    void Skipped() override;
    bool CoversBelow() override;
    // CResizes: dimples are in pixels of the old view; the pages of a
    // running flip are laid over the new one.
    void OnViewChanged() override;

    int GetState() const { return m_state; }
    float GetElapsed() const { return m_elapsed; }
    CDivPane* GetPane() const { return m_pane.Get(); }
    CTexture* GetFromPicture() const { return m_fromPicture.Get(); }
    CTexture* GetNextPicture() const { return m_nextPicture.Get(); }
    bool HasPending() const { return m_pending.Get() != nullptr; }
    // Counts the starts taken: a caller can tell whether the flip running now
    // is still the one it started.
    int GetStartCount() const { return m_starts; }
    // The radius, in pixels, of the cylinder a curled corner rolls around.
    static constexpr float kCurlRadius = 90.0f;
    // How small a page gets at mid-turn.
    static constexpr float kMidTurnScale = 0.55f;

    CScreenFlip();
    ~CScreenFlip();
    CScreenFlip(const CScreenFlip&) = delete;
    CScreenFlip& operator=(const CScreenFlip&) = delete;

    // Poses both pages for progress t over the default view's viewport.
    void PosePages(float t);
    // The same over a viewport of `size` pixels.
    void PosePages(float t, const Vector2<float>& size);

    // Lays every vertex flat again at its texture coordinates times `size`
    // and raises it by the dimples times `weight`. A grid whose first
    // texture-coordinate set does not have one entry per vertex, or that has
    // no vertices, is left as it is.
    static void EmbossPage(CGridMesh& grid, const std::vector<CDimple>& dimples, float weight,
                           const Vector2<float>& size);
    // Rolls the vertices beyond the fold line through `point` along the unit
    // `direction` around the cylinder lying on that line; a vertex's relief
    // changes the radius it rolls on. Vertices on the line stay.
    static void CurlPage(CGridMesh& grid, const Vector2<float>& point, const Vector2<float>& direction);

    CGridMesh& GetFromPage() { return m_fromPage; }
    CGridMesh& GetNextPage() { return m_nextPage; }
    std::vector<CDimple>& GetFromDimples() { return m_fromDimples; }
    std::vector<CDimple>& GetNextDimples() { return m_nextDimples; }

private:
    // Grids over the default view's viewport, eight cells per view unit.
    void BuildPages();
    // The pages' pictures follow the screen's orientation, upside down (a
    // picture's rows run bottom up).
    void SetTextureMatrices();
    // A render target of the window's size, named `name`, mapped so the
    // pages' 0..1 cover the part of it the viewport draws into; with a depth
    // buffer when what is drawn into it tests depth.
    CRefPtr<CTexture> CreateCapture(const char* name, bool depth);
    void BeginCapture();
    // Draws the pane alone, on the frame's clear, into a new picture.
    CRefPtr<CTexture> CapturePane(const char* name);
    void RenewPause();
    void ReleasePictures();
    // The flip's receiver, update and drawing let go; the scope resumes.
    void End();

    CRefPtr<CDivPane> m_pane;
    // False when the pane's document could not be read: its page is blank.
    bool m_paneRead = true;
    float m_elapsed = 0.0f;
    CGridMesh m_fromPage;
    CRefPtr<CTexture> m_fromPicture;
    std::vector<CDimple> m_fromDimples;
    CGridMesh m_nextPage;
    CRefPtr<CTexture> m_nextPicture;
    std::vector<CDimple> m_nextDimples;
    CRefPtr<CTexture> m_capture;
    int m_state = kIdle;
    CRefPtr<CCallback> m_pending;
    CRefPtr<CPause> m_pause;
    int m_starts = 0;
    bool m_pagesStale = false;
};
