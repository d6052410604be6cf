// The front end's puzzle grid; see LayerSmallFront.h.
#include "Pond/LayerSmallFront.h"

#include "Core/MersenneTwister.h"
#include "Core/NumberReader.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"
#include "Graphics/Material.h"
#include "Graphics/OpenGL.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"
#include "Markup/ButtonTransition.h"
#include "Markup/Buttons.h"
#include "Pond/Pond.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/Puzzles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Lays out one pad per puzzle in a grid that can be dragged, glides on and springs back at its
// edges. Load stamps the pads from a single template and sizes the layer around them, and Refresh
// sets their colour and state from the puzzle records. The pointer handlers set the drag target,
// Update turns target or velocity into an offset and gives it to the pond, and Shift reads it back
// from there for drawing and hit testing. A target of kNone means that no drag is under way.
CRefPtr<CLayer> MakeSmallFront()
{
    return CRefPtr<CLayer>::Adopt(new CLayerSmallFront);
}

// Being local to the function, the hook is built at its first use, whatever the order in which
// other statics are initialised.
CLayerSmallFront::OpenInfo& OpenInfoHook()
{
    static CLayerSmallFront::OpenInfo s_open;
    return s_open;
}

float Uniform()
{
    // The quotient of a 32-bit draw is below 1, but narrowing it to float can round the largest
    // draws up to exactly 1.
    return static_cast<float>(GlobalRandom().Next() / 4294967296.0);
}

// A value in [a, b]; a itself unless a < b.
float InRange(float a, float b)
{
    return a < b ? a + Uniform() * (b - a) : a;
}

std::string Format(const char* format, float a, float b = 0.0f)
{
    // The longest float under %f takes 47 characters, so two of them with a comma take 95 and
    // still leave room for the terminator. A format with one specifier simply ignores b.
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<double>(a), static_cast<double>(b));
    return text;
}
} // namespace

REGISTER_LAYER("SmallFront", &MakeSmallFront)

CLayerSmallFront::CLayerSmallFront() : CLayer("CLayerSmallFront")
{
    CControl::Register("frontend", "frontend");
}

CLayerSmallFront::~CLayerSmallFront() = default;

void CLayerSmallFront::SetOpenInfo(OpenInfo open)
{
    // One hook serves the whole layer kind, and a later call replaces it. With an empty one,
    // OnCommand fills the info but opens nothing.
    OpenInfoHook() = std::move(open);
}

void CLayerSmallFront::Load(CXmlNode& element)
{
    CLayer::Load(element);
    // A pad may be tinted any colour that shows: one of alpha 0 would hide
    // it.
    const Vector4<float> white = Vector4<float>::One;
    const auto& visible = CNumberReader::kVisible;
    CNumberReader numbers(element);
    m_colourNew = numbers.Float4(element, "colournew", white, visible, kMaxColour);
    m_colourLow = numbers.Float4(element, "colourlow", white, visible, kMaxColour);
    m_colourHigh = numbers.Float4(element, "colourhigh", white, visible, kMaxColour);
    m_colourPerfect = numbers.Float4(element, "colourperfect", white, visible, kMaxColour);
    m_damping = ReadFloat(element, "damping", 0.1f);
    m_origin = ReadVector2(element, "origin", Vector2<float>(0.0f, 0.0f));
    // Pads a grid of no spacing would lie on one another, and pads of no
    // scale not be seen.
    m_grid = ReadVector2(element, "grid", Vector2<float>(1.0f, 1.0f), CNumberReader::Above(0.0f));
    // Counts beyond any catalogue are as good as endless.
    const Vector2<float> bounds = ReadVector2(element, "bounds", Vector2<float>(1.0f, 0.0f), -1.0f, 1e6f);
    const int columns = static_cast<int>(bounds.x);
    const int rows = static_cast<int>(bounds.y);
    const Vector2<float> heighty = ReadVector2(element, "heighty", Vector2<float>(0.6f, 0.7f));
    const Vector2<float> angly = ReadVector2(element, "angly", Vector2<float>(0.0f, 0.0f));
    const Vector2<float> posy = ReadVector2(element, "posy", Vector2<float>(0.0f, 0.0f));
    m_scale = ReadFloat(element, "scale", 1.0f, CNumberReader::Above(0.0f));

    m_buttons.clear();
    // The bounds start at the origin, so the rectangle below is well defined even when no pad is
    // made.
    Vector2<float> low = m_origin, high = m_origin;
    CXmlNode* button = nullptr;
    // Only the first "button" child is used; it is the template for the pads.
    for (CXmlNode* child = element.FirstChild(); child && !button; child = child->NextSibling())
        if (child->Name() == "button")
            button = child;
    if (button)
    {
        CPuzzles* puzzles = CPuzzles::Get();
        m_buttons.reserve(puzzles->GetNames().size());
        Vector2<float> p = m_origin;
        int columnCount = columns, rowCount = rows;
        for (std::string name = puzzles->NameAfterNumber(-1); !name.empty(); name = puzzles->NameAfter(name))
        {
            low = Vector2<float>(std::min(low.x, p.x), std::min(low.y, p.y));
            high = Vector2<float>(std::max(high.x, p.x), std::max(high.y, p.y));
            // The template itself is rewritten and parsed again for each puzzle, so after Load the
            // element still carries the last puzzle's values.
            button->SetAttribute("attributes", name);
            button->SetAttribute("position", Format("%f,%f", 0.0f, 0.0f));
            button->SetAttribute("angle", Format("%f", InRange(angly.x, angly.y)));
            m_buttons.emplace_back();
            CButtonRecord& record = m_buttons.back();
            CButtons::Get()->ParseDefinition(record, button);
            record.transition = CButtonTransitionGrow::Create();
            // Jitter goes to the pad and not to p, so the scatter does not add up along a row and
            // the bounds ignore it. A posy of 5 spreads pads from -5 to 5.
            const Vector2<float> jitter(InRange(-posy.x, posy.x), InRange(-posy.y, posy.y));
            const float height = InRange(heighty.x, heighty.y);
            record.SetPosition(p + jitter);
            // Draw uses z as the pad's height, to spread it from the centre.
            record.position.z = height;

            // The larger bound picks the direction of filling. Bounds 4,0 with seven puzzles give
            // a row of four and a row of three; bounds 0,3 fill columns of three. A count below 1
            // wraps after each pad, which leaves a single line across the other way.
            if (rows < columns)
            {
                p.x += m_grid.x;
                if (--columnCount < 1)
                {
                    p.x = m_origin.x;
                    p.y += m_grid.y;
                    columnCount = columns;
                }
            }
            else
            {
                p.y += m_grid.y;
                if (--rowCount < 1)
                {
                    p.y = m_origin.y;
                    p.x += m_grid.x;
                    rowCount = rows;
                }
            }
        }
    }
    // Half a cell beside the grid, three rows of water above and below it.
    const Vector4<float> rect(low.x - 0.5f * m_grid.x, low.y - 3.0f * m_grid.y, (high.x - low.x) + m_grid.x,
                              (high.y - low.y) + 6.0f * m_grid.y);
    // The rectangle is a corner and a size. Three columns by two rows at origin 0,0 with a grid of
    // 100 span 0 to 200 and 0 to 100, which gives -50,-300 with size 300,700.
    SetRect(rect);
    m_uvsSet = false;
    // Here the values are two corners, and the quad is twice the rectangle's size about the same
    // centre, so the background goes on past the edges: x = -50 with width 300 becomes -200 to
    // 400. Draw counts its texture repeats on this doubling.
    m_quads.SetQuadRect(0, Vector4<float>(rect.x - rect.z / 2, rect.y - rect.w / 2, rect.x + 1.5f * rect.z,
                                          rect.y + 1.5f * rect.w));
    m_quads.SetQuadUVs(0, 0, Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));
    // Refresh places the offset from the rectangle and the pads, so both must be set by now.
    Refresh();
}

CLayerSmallFront::Look CLayerSmallFront::LookOf(float score, int hints) const
{
    // NaN is made 0 first, since clamp would let it through to the integer conversion below. Hints
    // cost a tenth, so a full score with hints gives 0.9 and misses the perfect look.
    float r = std::clamp(std::isnan(score) ? 0.0f : score, 0.0f, 1.0f);
    if (hints > 0)
        r *= 0.9f;
    Look look;
    if (r >= 1.0f)
    {
        look.tint = m_colourPerfect;
        return look;
    }
    // A score of 0.5 without hints gives 11.5, cut to 11, and a tint halfway between low and high.
    look.frameLimit = static_cast<uint32_t>(9.0f + 5.0f * r);
    look.tint = m_colourLow + (m_colourHigh - m_colourLow) * r;
    return look;
}

void CLayerSmallFront::Refresh()
{
    m_target = Vector2<float>(kNone, kNone);
    m_tap = false;
    float delay = 0.0f;
    for (CButtonRecord& button : m_buttons)
    {
        if (button.action != "puzzleinfo")
            continue;
        const std::string& name = button.attributes;
        if (!CPuzzles::HasRecord(name))
        {
            // Only a puzzle without a record can be locked; one with a record is enabled without
            // asking.
            button.stateSetIndex = 0;
            button.enabled = CPuzzles::IsUnlocked(name);
            button.colour = m_colourNew;
        }
        else
        {
            button.stateSetIndex = 1;
            button.enabled = true;
            const Look look = LookOf(CPuzzles::GetRecordScore(name), CPuzzles::GetRecordHints(name));
            button.colour = look.tint;
            button.frameLimit = look.frameLimit;
        }
        if (button.transition && button.IsUsable())
        {
            // Starts are staggered by 0.05 a pad, each moved by up to 0.05 either way. The delay
            // stops growing at 1, after about twenty pads, so a long catalogue does not keep the
            // last pads waiting.
            button.transition->Start(0, delay + 0.1f * Uniform() - 0.05f);
            delay = std::min(delay + 0.05f, 1.0f);
        }
    }

    // Content shorter (or narrower) than the view is centred on that axis,
    // where the spring would settle it anyway; longer content is kept from
    // leaving a gap at either end.
    const Vector4<float>& v = CView::Default().GetView();
    const Vector4<float>& b = GetRect();
    // In a view of 800 by 600 at 0,0, content from -50 of width 300 gets offset 300 and lies at
    // 250 to 550. Content from -300 of height 700 is longer than the view, so its offset is held
    // between 200 and 300.
    auto place = [](float offset, float view, float viewSize, float start, float size) {
        if (size < viewSize)
            return view - start + (viewSize - size) / 2;
        return std::max(std::min(offset, view - start), view + viewSize - (start + size));
    };
    m_offset = Vector2<float>(place(m_offset.x, v.x, v.z, b.x, b.z), place(m_offset.y, v.y, v.w, b.y, b.w));
    // A step of no time leaves the offset where it was just placed, but hands it to the pond.
    Update(0.0f);
}

std::string CLayerSmallFront::WhyNoPad() const
{
    // An empty result means that some pad is usable, not fully transparent, and shows at least one
    // pixel each way. Otherwise the flags tell how far the best pad got, which picks the reason.
    const CView& view = CView::Default();
    const Vector4<float>& v = view.GetView();
    // View units a pixel.
    const Vector2<float>& pixel = view.GetScale();
    const Vector2<float> shift = Shift();
    bool pads = false, looks = false;
    for (const CButtonRecord& button : m_buttons)
    {
        if (button.action != "puzzleinfo")
            continue;
        pads = true;
        // Half the extent both drawn and pressed, about the pad's centre.
        const Vector2<float> half(std::min(button.radius.x, button.activeRadius.x) * button.scale,
                                  std::min(button.radius.y, button.activeRadius.y) * button.scale);
        // Written as "not greater" so that a NaN size is refused too.
        if (button.frames.empty() || !(half.x > 0.0f) || !(half.y > 0.0f))
            continue;
        looks = true;
        if (!button.IsUsable() || !(button.colour.w > 0.0f))
            continue;
        const Vector3<float> p = button.GetPosition();
        const float left = std::max(p.x + shift.x - half.x, v.x);
        const float right = std::min(p.x + shift.x + half.x, v.x + v.z);
        const float top = std::max(p.y + shift.y - half.y, v.y);
        const float bottom = std::min(p.y + shift.y + half.y, v.y + v.w);
        if (right - left >= pixel.x && bottom - top >= pixel.y)
            return std::string();
    }
    if (!pads)
        return "its grid holds no pad";
    return looks ? "no pad of its grid lies on the screen" : "its pads have no look of some size in buttons.xml";
}

void CLayerSmallFront::Update(float dt)
{
    const Vector4<float>& v = CView::Default().GetView();
    const Vector4<float>& b = GetRect();
    // How far an offset has carried the content past the view's edges.
    auto overshoot = [&](const Vector2<float>& o) {
        // Positive values ask for a larger offset, negative for a smaller one. Content shorter
        // than the view has a gap on both sides, and the two cancel only when it is centred: in a
        // view of 0 to 800, content at -50 to 250 gives 0 at offset 300 and +200 at offset 200.
        const float right = std::max(0.0f, (v.x + v.z) - (b.x + b.z) - o.x);
        const float left = std::max(0.0f, o.x - (v.x - b.x));
        const float bottom = std::max(0.0f, (v.y + v.w) - (b.y + b.w) - o.y);
        const float top = std::max(0.0f, o.y - (v.y - b.y));
        return Vector2<float>(right - left, bottom - top);
    };

    if (IsDraggingContent())
    {
        // Only half of an overshoot is followed: the edge feels elastic.
        const Vector2<float> over = overshoot(m_target);
        // The overshoot is measured on the target, not on the halved offset, so the halving does
        // not compound: 40 past the edge shows as 20. The old offset serves to learn the speed
        // with which the grid glides after release.
        const Vector2<float> old = m_offset;
        m_offset = m_target + over * 0.5f;
        // A zero step (a refresh) has no speed to learn.
        if (dt > 0.0f)
            m_velocity = m_velocity + ((m_offset - old) * (1.0f / dt) - m_velocity) * 0.5f;
    }
    else
    {
        const Vector2<float> spring = overshoot(m_offset) * 6.0f;
        auto settle = [&](float s, float& velocity) {
            // Already heading back, the content takes the spring's speed outright and slows as the
            // gap closes. Otherwise the velocity is blended towards s, with k capped at 1 so that
            // a long frame cannot overshoot it. Without a gap only damping brakes: 0.1 over 0.02
            // seconds takes off 0.2 percent.
            if (s * velocity > 0.0f)
            {
                velocity = s;
                return;
            }
            const float k = std::min(1.0f, (std::fabs(s) + m_damping) * dt);
            velocity += k * (s - velocity);
        };
        settle(spring.x, m_velocity.x);
        settle(spring.y, m_velocity.y);
        const Vector2<float>& scale = CView::Default().GetScale();
        // Braking removes only a fraction each step and would never reach zero, so a speed below
        // about one pixel a second on each axis is cut to a stop.
        if (m_velocity.x * m_velocity.x + m_velocity.y * m_velocity.y < scale.x * scale.x + scale.y * scale.y)
            m_velocity = Vector2<float>(0.0f, 0.0f);
        m_offset = m_offset + m_velocity * dt;
    }
    // Nothing that is not a number reaches the pond.
    if (!std::isfinite(m_offset.x) || !std::isfinite(m_offset.y))
    {
        m_offset = Vector2<float>(0.0f, 0.0f);
        m_velocity = Vector2<float>(0.0f, 0.0f);
    }

    // Shift and OnLeftDown read the offset back from the pond, so it must be handed over before
    // they run.
    if (CPond* pond = GetPond())
        pond->SetOffset(m_offset);
    for (CButtonRecord& button : m_buttons)
        button.Update();
}

Vector2<float> CLayerSmallFront::Shift() const
{
    // The layer's height scales the scroll: a pond offset of 100 at height 0.5 moves the grid by
    // 50.
    CPond* pond = GetPond();
    return pond ? pond->GetOffset() * GetHeight() : Vector2<float>(0.0f, 0.0f);
}

void CLayerSmallFront::Draw()
{
    if (!GetPond())
        return;
    const CView& view = CView::Default();
    const Vector4<float>& b = GetRect();
    if (!m_uvsSet)
    {
        // The background tiles at its own pixel size.
        Vector2<float> t(256.0f, 256.0f);
        if (CMaterial* material = m_quads.GetMaterial())
            if (CRefPtr<CTexture> texture = material->GetTexture(0))
                t = Vector2<float>(static_cast<float>(texture->GetSize().x), static_cast<float>(texture->GetSize().y));
        // u and w are the size of one tile in view units. At scale 1, a 256 texture on a rectangle
        // 300 wide repeats 600 / 256, about 2.3 times, over the doubled quad. A tile of no size
        // falls back to one repeat instead of dividing by zero.
        const Vector2<float>& s = view.GetScale();
        const float u = s.x * m_scale * t.x, w = s.y * m_scale * t.y;
        m_quads.SetQuadUVs(0, 0,
                           Vector4<float>(0.0f, 0.0f, u > 0.0f ? 2.0f * b.z / u : 1.0f, w > 0.0f ? 2.0f * b.w / w : 1.0f));
        m_uvsSet = true;
    }

    const Vector2<float> shift = Shift();
    const Vector4<float>& v = view.GetView();
    if (m_quads.GetMaterial())
    {
        CView drawn = CView::PushOrthoDefault(v);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(shift.x, shift.y, 0.0f);
        m_quads.Draw();
        glPopMatrix();
    }

    // The view in the grid's own coordinates, half a unit wider on each side: a view of 0 to 800
    // with a shift of 100 gives -100.5 to 700.5.
    const Vector4<float> visible(v.x - shift.x - 0.5f, v.y - shift.y - 0.5f, v.z + 1.0f, v.w + 1.0f);
    const Vector2<float> centre(visible.x + visible.z / 2, visible.y + visible.w / 2);
    for (CButtonRecord& button : m_buttons)
    {
        const Vector3<float> p = button.GetPosition();
        if (p.x < visible.x || p.y < visible.y || p.x > visible.x + visible.z || p.y > visible.y + visible.w)
            continue;
        // Higher buttons spread out from the centre as the grid scrolls.
        const Vector2<float> move = shift + (Vector2<float>(p.x, p.y) - centre) * p.z;
        // Moving the view's origin back by move shifts the pad forward by it. A pad 200 from the
        // centre at height 0.6 is drawn 120 further out.
        CView moved = CView::PushOrthoDefault(Vector4<float>(v.x - move.x, v.y - move.y, v.z, v.w));
        button.Draw();
    }
}

// --- Input ---------------------------------------------------------------------

Vector2<float> CLayerSmallFront::ButtonPoint(const CControlEvent& e) const
{
    return CView::Current().ScreenToView(Vector2<float>(e.pointer.x, e.pointer.y)) - Shift();
}

bool CLayerSmallFront::OnLeftDown(const CControlEvent& e)
{
    CPond* pond = GetPond();
    if (!pond)
        return true;
    m_pressPoint = Vector2<float>(e.pointer.x, e.pointer.y);
    // The three offsets start from where the pond is now and the velocity is cleared, so a gliding
    // grid is caught in place without a jump.
    m_dragStartOffset = m_offset = m_target = pond->GetOffset();
    m_velocity = Vector2<float>(0.0f, 0.0f);
    m_tap = true;
    const Vector2<float> point = ButtonPoint(e);
    for (CButtonRecord& button : m_buttons)
        if (button.OnPress(point))
            return true;
    return false;
}

bool CLayerSmallFront::OnDragBegin(const CControlEvent& e)
{
    // The finger is the left button: the press point the scroll is measured
    // from is kept by a left press alone, and a right-button drag measured
    // from the last left press threw the grid by the distance between them.
    if (e.pointer.held != CControlEvent::kLeft)
        return false;
    for (CButtonRecord& button : m_buttons)
        button.SetHover(Vector2<float>(-100.0f, -100.0f), false);
    // No longer a tap, so the release that ends this drag does not press a pad.
    m_tap = false;
    return true;
}

bool CLayerSmallFront::OnMove(const CControlEvent& e)
{
    if (!IsDragging())
        return false;
    const Vector2<float> now = CView::Default().ScreenToView(Vector2<float>(e.pointer.x, e.pointer.y));
    const Vector2<float> then = CView::Current().ScreenToView(m_pressPoint);
    // The target is the starting offset plus the whole travel since the press, not a sum of small
    // moves, so errors cannot build up: 200 and a travel of 30 give 230.
    m_target = m_dragStartOffset + (now - then);
    m_tap = false;
    for (CButtonRecord& button : m_buttons)
        button.SetHover(Vector2<float>(1e8f, 1e8f), true);
    return true;
}

bool CLayerSmallFront::OnLeftUp(const CControlEvent& e)
{
    if (!GetPond())
        return false;
    // The velocity is kept, so Update lets the grid glide on from the drag's last speed.
    m_target = Vector2<float>(kNone, kNone);
    if (m_tap)
    {
        m_tap = false;
        const Vector2<float> point = ButtonPoint(e);
        for (CButtonRecord& button : m_buttons)
            button.OnRelease(point);
    }
    return false;
}

void CLayerSmallFront::ClearDrag()
{
    // The velocity is left alone here as well; Update brakes it or springs the grid back.
    m_target = Vector2<float>(kNone, kNone);
    m_tap = false;
}

bool CLayerSmallFront::OnDrop(const CControlEvent&)
{
    ClearDrag();
    return true;
}

bool CLayerSmallFront::OnDragCancel(const CControlEvent&)
{
    ClearDrag();
    return true;
}

bool CLayerSmallFront::OnCommand(const CControlEvent& e)
{
    if (e.IsCommand("_activate"))
    {
        // Runs the records through the pads again, so scores changed since the last time show.
        Refresh();
        return true;
    }
    if (e.IsCommand("cancel"))
        return true;
    if (e.IsCommand("puzzleinfo"))
    {
        const std::string name = e.command.value;
        // The info is filled before the hook runs, so it is ready when the hook opens it.
        CPuzzle::FillInfo(name);
        if (OpenInfoHook())
            OpenInfoHook()(name, CPuzzles::HasRecord(name));
        return true;
    }
    return false;
}
