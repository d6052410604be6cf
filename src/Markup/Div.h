// CDiv: one element of an interface pane's markup tree. It holds the element's
// style (read from its "style" attribute, answered through getters that fall
// back to the parent), its place in the flow layout (CDivLine), its children,
// its show/hide transition whose progress scales everything it draws, and the
// routing of pointer events and commands down to the children that want them.
//
// Kinds of element derive from it, override some of its virtual operations and
// are made by tag name through the element factory (ElementFactory.h). After
// layout, positions and sizes are pixels from the pane's top-left corner;
// lengths in the style are design units that the getters multiply by the
// element's scale.
#pragma once

#include "Core/Base.h"
#include "Core/LowerBound.h"
#include "Core/MathsConstants.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Core/WeakPtr.h"
#include "Graphics/QuadList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDivLine;
class CLook;
class CMaterial;
class CNumberReader;
class CPaneTransition;
class CScheduler;
class CXmlNode;
struct CControlEvent;

class CDiv : public CBase
{
public:
    // Bits of the route flags: some element at or below this one wants the
    // event kind.
    enum Route : uint32_t
    {
        kRouteCommand = 1,
        kRouteMove = 2,
        kRouteClick = 4,
        kRoutePress = 8,
        kRouteRelease = 16,
        kRouteDragBegin = 32,
        kRouteDrop = 128,
        kRouteDragCancel = 256,
    };
    // Alignment on either axis: left/top, centre/middle, right/bottom, or the
    // parent's.
    enum Align
    {
        kAlignStart = 0,
        kAlignCentre = 1,
        kAlignEnd = 2,
        kAlignInherit = 3,
    };
    enum FontStyle
    {
        kFontNormal = 0,
        kFontItalic = 1,
        kFontOblique = 2,
        kFontInherit = 4,
    };
    enum PositionMode
    {
        kPositionAbsolute = 0,
        kPositionRelative = 1,
        kPositionStatic = 2,
    };
    // The value of every unset style number.
    static constexpr float kUnset = kMaxFloat;
    static constexpr int32_t kClockUnread = INT32_MAX;
    // Elements nest at most this deep; deeper markup is left out.
    static constexpr int kMaxDepth = 48;

    // A plain "div" block.
    CDiv();
    ~CDiv() override;

    // --- Building -----------------------------------------------------------

    // Reads the element from a markup node: the style, "id", "onclick",
    // "width", "height", the alignments and "z", then the children. Kinds
    // read their own attributes after calling this. A null node does nothing.
    virtual void LoadAttributes(CXmlNode* node);
    // Makes one element per child node by its tag (an unknown tag gives a
    // plain "div"; a child whose "ignore" is true is skipped with its subtree).
    virtual void LoadChildren(CXmlNode* node);
    // Back to an unset style with no children; tag, id, onclick, the block
    // and inline flags, z and the advance after are kept.
    void Clear();

    // --- Layout -------------------------------------------------------------

    // Measured size from the explicit size at the element's scale, for the
    // element and its subtree.
    virtual void ResolveSize();
    // Places the element (and its subtree) in the flow from the current line;
    // returns the line the flow goes on with. Without a current line the
    // element gets a line of its own, which only the result holds.
    virtual CRefPtr<CDivLine> Place(CDivLine* current);
    // After placement: aligns the lines of the element's chain and builds its
    // quads; then the children's.
    virtual void Arrange();
    virtual float GetInnerWidth();
    virtual void SetPosition(const Vector2<float>& position);
    // Moves the element and its own line chain.
    virtual void Translate(const Vector2<float>& offset);
    // Per axis: explicit size × scale when set, else the measured size.
    Vector2<float> GetResolvedSize();

    // --- Drawing ------------------------------------------------------------

    virtual void Draw();
    virtual void DrawShadow();
    virtual bool IsLinkRaised();
    virtual bool IsLinkPressed();

    // --- Finding and switching ------------------------------------------------

    // The first element in this subtree (depth first, this one first) whose
    // id equals the name (case-sensitive; the empty name matches every
    // element), after skipping `skip` matches; null when none.
    virtual CDiv* FindById(const std::string& name, int& skip);
    CDiv* FindById(const std::string& name);
    // The element of that id, or a detached placeholder "div" that absorbs
    // whatever is set on it.
    virtual CDiv* GetOrCreateById(const std::string& name);
    virtual void SetEnabled(bool enabled);
    virtual void SetVisible(bool visible);
    // The topmost ancestor (the pane).
    CDiv* GetRoot();
    // True while this element or one below is shown or still moving.
    bool IsAnimating();
    // True when no transition of this element or any below it is under way
    // and none of them animates on its own: drawn again, it looks the same.
    virtual bool IsSettled();
    // Adds what the element and its subtree look like now: a settled element
    // whose look is unchanged draws the same pixels again.
    virtual void AppendLook(CLook& look);

    // --- Transitions ------------------------------------------------------------

    virtual void StartTransition(bool in);
    // An unset duration or delay takes the element's own times.
    virtual void StartTransitionTimed(bool in, float seconds, float delaySeconds);
    // 0 hidden .. 1 shown; reading it advances the element's clock.
    virtual float GetTransitionProgress();

    // --- Style ----------------------------------------------------------------

    virtual float GetScale();
    // A new scale drops the element's layout.
    virtual void SetScale(float scale);
    virtual int GetHAlign();
    virtual int GetVAlign();
    // A style text not from a document (its lines name "a style").
    virtual void ParseStyle(const std::string& text);
    // A style text from a document, whose numbers `numbers` reads; `what`
    // names the attribute ("<div> \"style\"").
    void ParseStyle(const std::string& text, CNumberReader& numbers, const std::string& what);
    virtual float GetFontSize();
    virtual std::string GetFontFace();
    virtual int GetFontStyle();
    virtual Vector4<float> GetMargin();
    virtual Vector4<float> GetPadding();
    virtual Vector4<float> GetColour();
    virtual void SetColour(const Vector4<float>& colour);
    virtual Vector4<float> GetShadowColour();
    virtual void SetShadowColour(const Vector4<float>& colour);
    virtual bool IsGlow();
    virtual Vector4<float> GetBackgroundColour();
    virtual CRefPtr<CMaterial> GetMaterial();
    virtual std::string GetFontTransition();
    virtual float GetTransitionIn();
    virtual float GetTransitionOut();
    virtual float GetTransitionInDelay();
    virtual float GetTransitionOutDelay();

    // Takes the style's defaults from the rules again; panes do it when they
    // are made and laid out.
    static void ReadRules();
    // Alignment keyword (any case) as 0, 1, 2, or 3 for anything else.
    static int ParseAlign(const std::string& text);
    // "#" and hex digits, or up to four comma numbers, a missing one repeating
    // the one before it, each in [min, max] and read through `numbers` (a
    // number that fails reads 0); `what` names it in the line.
    static Vector4<float> ParseColour(CNumberReader& numbers, const std::string& text, const std::string& what,
                                      CLowerBound<float> min = 0.0f, float max = kMaxColour);
    // A number in [min, max] read through `numbers`; one that fails keeps
    // `current`, which may be unset (inherited, or left to the layout: the
    // line then says "left unset").
    static float ParseNumber(CNumberReader& numbers, std::string_view text, const std::string& what, float current,
                             CLowerBound<float> min, float max);
    // What the style's numbers may be: a colour component (brighter than
    // white tints), a length in pane units, a time in seconds.
    static constexpr float kMaxColour = 16.0f;
    static constexpr float kMaxLength = 100000.0f;
    static constexpr float kMaxSeconds = 3600.0f;
    static bool IsSet(float value) { return value != kUnset; }
    static bool IsSet(const Vector2<float>& v) { return v.x != kUnset || v.y != kUnset; }
    // A Vector4 is unset only when all four components are.
    static bool IsSet(const Vector4<float>& v) { return v.x != kUnset || v.y != kUnset || v.z != kUnset || v.w != kUnset; }

    // --- Events -------------------------------------------------------------------

    virtual CScheduler* GetScheduler();
    virtual Vector2<float> GetPointerPosition();
    virtual bool Contains(const Vector2<float>& point);
    // Positions in the records are already in pane space.
    virtual bool OnCommand(const CControlEvent& e);
    virtual bool OnMove(const CControlEvent& e);
    virtual bool OnLeftClick(const CControlEvent& e);
    // A left click whose press went down at `press` (pane space): an entry
    // answers it only where both lie on the entry, so a finger that slides
    // from one entry or from the pane's card onto another entry taps none.
    bool OnTap(const CControlEvent& e, const Vector2<float>& press);
    virtual bool OnLeftDown(const CControlEvent& e);
    virtual bool OnLeftUp(const CControlEvent& e);
    virtual bool OnDragBegin(const CControlEvent& e);
    virtual bool OnDrop(const CControlEvent& e);
    virtual bool OnDragCancel(const CControlEvent& e);
    // ORs route bits into this element and every ancestor.
    void MarkAncestors(uint32_t bits);
    // Whether a tap on the element is meant to do something of its own: it
    // has an "onclick"; the kinds add their buttons and links.
    virtual bool IsButton() const { return !m_onClick.empty(); }
    // Whether it can be pressed now: a button that is enabled, and whose
    // kind gives it a place to be pressed. Whether it shows is not asked.
    virtual bool CanBePressed() const { return IsButton() && m_enabled; }

    // --- Fields read by the flow, the kinds and tests --------------------------------

    const std::string& GetTag() const { return m_tag; }
    const std::string& GetId() const { return m_id; }
    void SetId(const std::string& id) { m_id = id; }
    const std::string& GetOnClick() const { return m_onClick; }
    CDiv* GetParent() const { return m_parent.Get(); }
    void SetParent(CDiv* parent) { m_parent = parent; }
    const std::vector<CRefPtr<CDiv>>& GetChildren() const { return m_children; }
    void AddChild(CDiv* child);
    void ReleaseChildren();
    bool IsBlock() const { return m_block; }
    bool IsInline() const { return m_inline; }
    const Vector2<float>& GetPosition() const { return m_position; }
    const Vector2<float>& GetSize() const { return m_size; }
    void SetSize(const Vector2<float>& size) { m_size = size; }
    const Vector2<float>& GetExplicitSize() const { return m_explicitSize; }
    void SetExplicitSize(const Vector2<float>& size) { m_explicitSize = size; }
    float GetAdvanceAfter() const { return m_advanceAfter; }
    float GetLineHeight() const { return m_lineHeight; }
    void SetLineHeight(float height) { m_lineHeight = height; }
    float GetLineDescent() const { return m_lineDescent; }
    void SetLineDescent(float descent) { m_lineDescent = descent; }
    CDivLine* GetInnerLine() const { return m_innerLine.Get(); }
    void DropInnerLine();
    CDivLine* GetOwnerLine() const { return m_ownerLine.Get(); }
    void SetOwnerLine(CDivLine* line);
    float GetZ() const { return m_z; }
    int GetPositionMode() const { return m_positionMode; }
    const Vector4<float>& GetOffsets() const { return m_offsets; }
    bool IsEnabled() const { return m_enabled; }
    bool IsVisible() const { return m_visible; }
    bool IsShown() const { return m_transitionIn; }
    uint32_t GetRouteFlags() const { return m_routeFlags; }
    CPaneTransition* GetPaneTransition() const { return m_paneTransition.Get(); }
    int32_t GetTransitionElapsed() const { return m_transitionElapsed; }
    int32_t GetTransitionDuration() const { return m_transitionDuration; }
    CQuadList& GetQuads() { return m_quads; }
    CQuadList& GetShadowQuads() { return m_shadowQuads; }

protected:
    // For kinds: the tag and flow flags of the kind.
    CDiv(const char* tag, bool block, bool isInline);

    // Makes the element of one child node and appends it (see LoadChildren).
    void LoadChild(CXmlNode& child);

    // Offers the event to the children in order until one consumes it; false
    // at once when the route bit is clear.
    bool OfferToChildren(const CControlEvent& e, uint32_t bit, bool (CDiv::*handler)(const CControlEvent&));

    CWeakPtr<CDiv> m_parent;
    std::string m_tag;
    bool m_block = true;
    bool m_inline = false;
    std::string m_id;
    std::vector<CRefPtr<CDiv>> m_children;
    CWeakPtr<CDivLine> m_ownerLine;
    Vector2<float> m_position;
    CRefPtr<CDivLine> m_innerLine;
    std::string m_onClick;
    Vector2<float> m_size;
    Vector2<float> m_explicitSize = Vector2<float>::Max;
    float m_advanceAfter = 0.0f;
    float m_lineHeight = 0.0f;
    float m_lineDescent = 0.0f;
    float m_z = 1.0f;
    bool m_transitionIn = false;
    int32_t m_transitionClock = kClockUnread;
    int32_t m_transitionElapsed = 0;
    int32_t m_transitionDuration = 0;
    int m_hAlign = kAlignInherit;
    int m_vAlign = kAlignInherit;
    float m_scale = kUnset;
    CRefPtr<CDiv> m_placeholder;
    uint32_t m_routeFlags = 0;

    // Style.
    float m_fontSize = kUnset;
    std::string m_fontFace;
    int m_fontStyle = kFontInherit;
    int m_positionMode = kPositionStatic;
    Vector4<float> m_offsets = Vector4<float>::Max;
    Vector4<float> m_padding = Vector4<float>::Max;
    Vector4<float> m_margin = Vector4<float>::Max;
    Vector4<float> m_disabledColour = Vector4<float>::Max;
    Vector4<float> m_colour = Vector4<float>::Max;
    Vector4<float> m_backgroundColour = Vector4<float>::Max;
    Vector4<float> m_shadowColour = Vector4<float>::Max;
    bool m_glow = false;
    CQuadList m_quads;
    CQuadList m_shadowQuads;
    std::string m_fontTransition;
    CRefPtr<CPaneTransition> m_paneTransition;
    float m_transitionInTime = kUnset;
    float m_transitionOutTime = kUnset;
    float m_transitionInDelay = kUnset;
    float m_transitionOutDelay = kUnset;
    bool m_enabled = true;
    bool m_visible = true;
};
