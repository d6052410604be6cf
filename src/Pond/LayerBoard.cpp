// The board layer kind "Board": marks, knob kinds and the frog's shadow.
#include "Pond/LayerBoard.h"

#include "Core/MersenneTwister.h"
#include "Core/Preference.h"
#include "Core/Rule.h"
#include "Core/XmlNode.h"
#include "Graphics/DrawRecording.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Turns the puzzle's board state into marks, fades them between lit and dimmed, and draws them
// over the frog's shadow. Load makes the knob kinds and the shadow material; each overlay draw
// then rebuilds the marks if the board changed, and draws the hint ghost, the shadow and the marks
// in that order. BuildMarks plans names and places, and PickKnob ties each name to a loaded kind.
// SetLitKnobs chooses which marks are dimmed, while Update moves their fades toward that choice
// over several ticks. DrawShadow also leaves behind the box it covered, which GetCostlyOverlayPart
// reports.
CRefPtr<CLayer> MakeBoard()
{
    return CRefPtr<CLayer>::Adopt(new CLayerBoard);
}

CPreference<float> s_shadowQuality("shadowquality", 0.75f);
CRule<float> s_softShadows("graphics/softshadows");
CRule<float> s_knobFadeTime("graphics/knobfadetime");
CRule<int> s_animationInterval("interval/animation");

// One colour shared by all boards: the last board loaded decides what GetGlowColour answers.
Vector4<float>& GlowColour()
{
    static Vector4<float> glow(0.5f, 0.5f, 0.4f, 1.0f);
    return glow;
}

bool Near(const Vector2<float>& a, const Vector2<float>& b)
{
    const Vector2<float> d = a - b;
    // Compares squares, so near means less than half a cell: (0.3, 0.3) apart gives 0.18 and is
    // near, while a neighbouring cell at distance 1 is not.
    return d.x * d.x + d.y * d.y < 0.25f;
}

// One pass of a soft or hard shadow: where the frog's silhouette goes (dx,
// dy, k) and the depth the shadow quad is drawn at.
struct ShadowPass
{
    float dx, dy, k, t;
};
} // namespace

REGISTER_LAYER("Board", &MakeBoard)

CLayerBoard::~CLayerBoard()
{
    m_marks.clear();
    m_knobs.clear();
}

const Vector4<float>& CLayerBoard::GetGlowColour()
{
    return GlowColour();
}

Vector4<float> CLayerBoard::PassColour(const Vector4<float>& shadow, bool multiplicative, float quality, float soft)
{
    Vector4<float> c = shadow;
    // These thresholds and pass counts must match the ones in DrawShadow, or the passes together
    // would come out too dark or too light.
    if (soft > 0.0f && quality > 0.5f)
    {
        const float passes = quality <= 0.75f ? 3.0f : 5.0f;
        if (multiplicative)
        {
            // Passes that multiply need a root, so that their product is the full colour: 0.125
            // over three passes is 0.5 each.
            const float e = 1.0f / passes;
            c = Vector4<float>(std::pow(c.x, e), std::pow(c.y, e), std::pow(c.z, e), std::pow(c.w, e));
        }
        else
        {
            // Otherwise the colour is split evenly: an alpha of 0.6 over three passes is 0.2 each.
            c *= 1.0f / passes;
        }
    }
    // The floor applies after the split, so an alpha of 0.6 over five passes is raised from 0.12
    // to 0.125.
    if (c.w < 0.125f)
        c.w = 0.125f;
    return c;
}

const char* CLayerBoard::CompassSuffix(const Vector2<int>& d)
{
    // A tie goes to north or south: (1, 1) gives "s" and (2, -1) gives "e". South is toward +y.
    if (std::abs(d.y) < std::abs(d.x))
        return d.x >= 1 ? "e" : "w";
    return d.y >= 1 ? "s" : "n";
}

void CLayerBoard::Load(CXmlNode& element)
{
    CLayer::Load(element);
    // Forgets the last board seen, so the next overlay draw builds the marks again from the knob
    // kinds loaded below.
    m_changeCount = -1;
    GlowColour() = ReadColour(element, "glowcolour", Vector4<float>(0.5f, 0.5f, 0.4f, 1.0f));
    m_shadowColour = ReadColour(element, "shadowcolour", Vector4<float>(0.0f, 0.25f, 0.0f, 0.6f));
    s_shadowQuality.Load();
    s_softShadows.Load();
    s_knobFadeTime.Load();
    s_animationInterval.Load();
    if (m_shadowColour.w > 0.0f)
    {
        const std::string& name = element.GetAttribute("shadowmaterial");
        CRefPtr<CMaterial> material = CMaterialSet::Get()->FindMaterial(name.empty() ? std::string("frogshadow") : name);
        m_shadowQuads.SetMaterial(material.Get());
        // GL_SRC_COLOR as the destination factor multiplies what is behind by the shadow's colour,
        // so the material decides how PassColour splits it.
        m_multiplicative = material->GetBlendDestination() == GL_SRC_COLOR;
        m_shadowQuads.SetColour(PassColour(m_shadowColour, m_multiplicative, s_shadowQuality.value, s_softShadows.value));
    }

    m_knobs.clear();
    m_marks.clear();
    for (CXmlNode* child = element.FirstChild(); child; child = child->NextSibling())
        if (child->Name() == "knob")
            m_knobs.push_back(CKnob::CreateFromElement(*child));
    for (CXmlNode* child = element.FirstChild(); child; child = child->NextSibling())
        if (child->Name() == "fly")
        {
            if (auto loadFly = CPondCreatures::Get().loadFly)
                loadFly(*child);
            // The first "fly" child is the one that counts; later ones are not looked at.
            break;
        }
}

std::vector<CLayerBoard::MarkPlan> CLayerBoard::BuildMarks(const CBoardState& state)
{
    std::vector<MarkPlan> marks;
    // These come first because the start pose below skips cells that already have a mark.
    for (const CBoardKnob& knob : state.knobs)
        if (!knob.stanceMark && knob.enabled)
            marks.push_back({"drop", Vector2<float>(static_cast<float>(knob.cell.x), static_cast<float>(knob.cell.y))});

    auto cellOf = [](CPose pose, unsigned limb) {
        const Vector2<int> c = pose.GetCell(limb);
        return Vector2<float>(static_cast<float>(c.x), static_cast<float>(c.y));
    };
    if (state.goal.AllDistinct())
    {
        const Vector2<int> c0 = state.goal.GetCell(0), c1 = state.goal.GetCell(1);
        const Vector2<int> c2 = state.goal.GetCell(2), c3 = state.goal.GetCell(3);
        // The suffix points from foot to hand, and both limbs of a side share it. A left hand at
        // (2, 1) over a left foot at (2, 3) differ by (0, -2), so the marks are "handln" and
        // "footln".
        const std::string left = CompassSuffix(c0 - c2);
        const std::string right = CompassSuffix(c1 - c3);
        marks.push_back({"handl" + left, cellOf(state.goal, 0)});
        marks.push_back({"handr" + right, cellOf(state.goal, 1)});
        marks.push_back({"footl" + left, cellOf(state.goal, 2)});
        marks.push_back({"footr" + right, cellOf(state.goal, 3)});
    }
    if (state.start.AllDistinct())
    {
        for (unsigned limb = 0; limb < 4; ++limb)
        {
            const Vector2<float> cell = cellOf(state.start, limb);
            // The search includes drops added earlier in this loop, so start cells that fall
            // together get a single mark.
            const bool taken =
                std::any_of(marks.begin(), marks.end(), [&](const MarkPlan& mark) { return Near(mark.position, cell); });
            if (!taken)
                marks.push_back({"drop", cell});
        }
    }
    return marks;
}

void CLayerBoard::RebuildMarks()
{
    auto readBoard = CPondCreatures::Get().readBoard;
    CBoardState state;
    if (!readBoard || !readBoard(state))
    {
        // No puzzle: nothing to mark, and nothing is made to find out.
        m_marks.clear();
        m_changeCount = -1;
        return;
    }
    // Leaving an unchanged board alone also keeps the fades and the kinds chosen at random;
    // rebuilding every frame would reset the fades and could swap the pictures.
    if (m_changeCount == static_cast<int64_t>(state.changeCount))
        return;
    m_marks.clear();
    for (const MarkPlan& plan : BuildMarks(state))
    {
        Mark mark;
        mark.knob = PickKnob(plan.name);
        mark.position = plan.position;
        m_marks.push_back(mark);
    }
    m_changeCount = state.changeCount;
}

CRefPtr<CKnob> CLayerBoard::PickKnob(const std::string& name) const
{
    CRefPtr<CKnob> choice;
    uint32_t seen = 0;
    for (const CRefPtr<CKnob>& knob : m_knobs)
    {
        if (!knob)
            break;
        if (static_cast<const std::string&>(knob->GetType()) != name)
            continue;
        ++seen;
        // Picks evenly among the matches in one pass: the nth match replaces the choice with a
        // chance of one in n. Of three, the first survives with 1/2 * 2/3 = 1/3. No match leaves
        // null, which the drawing skips.
        if (seen == 1 || GlobalRandom().Next() % seen == 0)
            choice = knob;
    }
    return choice;
}

void CLayerBoard::SetLitKnobs(const std::vector<Vector2<float>>& cells)
{
    for (Mark& mark : m_marks)
    {
        // An empty list dims nothing, so it is the way to light the whole board again.
        mark.dimmed = !cells.empty() &&
                      std::none_of(cells.begin(), cells.end(), [&](const Vector2<float>& c) { return Near(mark.position, c); });
    }
}

void CLayerBoard::Update(float seconds)
{
    (void)seconds;
    // The marks fade by the animation interval, not the tick's own time; a
    // fade time of zero (or less) snaps them.
    const float interval = static_cast<float>(s_animationInterval.value > 0 ? s_animationInterval.value : 25);
    const float fadeTime = s_knobFadeTime.value;
    // An interval of 25 and a fade time of 0.5 give a step of 0.05, so a full fade takes about 20
    // ticks.
    const float step = fadeTime > 0.0f ? interval * 0.001f / fadeTime : 1.0f;
    // The clamps bring finished fades to exactly 0 or 1, which lets DrawOverlayParts group marks
    // by comparing fades for equality.
    for (Mark& mark : m_marks)
        mark.fade = mark.dimmed ? std::max(0.0f, mark.fade - step) : std::min(1.0f, mark.fade + step);
}

void CLayerBoard::Draw()
{
    if (!IsPictureKept())
        DrawPicture();
    if (!IsOverlayKept())
        DrawOverlay();
}

void CLayerBoard::DrawOverlay()
{
    DrawOverlayParts(nullptr);
}

void CLayerBoard::DrawOverlayWithin(const Vector4<float>& box)
{
    DrawOverlayParts(&box);
}

bool CLayerBoard::GetCostlyOverlayPart(Vector4<float>& box) const
{
    box = m_shadowReach;
    return box.x <= box.z && box.y <= box.w;
}

void CLayerBoard::DrawOverlayParts(const Vector4<float>* within)
{
    RebuildMarks();
    const Vector2<float> offset = GetOffset();
    if (auto ghost = CPondCreatures::Get().drawHintGhost)
        ghost();
    DrawShadow(offset, within);
    // A mark whose kind is missing from the board is skipped alone: the marks
    // after it still show. Marks of one kind that share a fade are drawn in
    // one batch (marks never overlap, so the order within the board does not
    // show); kinds come in the order of their first mark.
    m_groups.clear();
    for (const Mark& mark : m_marks)
    {
        if (!mark.knob)
            continue;
        auto group = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group& g) {
            return g.knob == mark.knob.Get() && g.fade == mark.fade;
        });
        if (group == m_groups.end())
        {
            // The group holds a plain pointer; the mark's own reference keeps the knob alive while
            // the groups are drawn.
            m_groups.push_back({mark.knob.Get(), mark.fade, {}});
            group = m_groups.end() - 1;
        }
        group->cells.push_back(mark.position);
    }
    for (const Group& group : m_groups)
        group.knob->PlaceAll(group.cells, offset, group.fade);
}

void CLayerBoard::DrawShadow(const Vector2<float>& offset, const Vector4<float>* within)
{
    // An inside-out box stands for no shadow. Every early return before the measuring leaves it
    // so, and GetCostlyOverlayPart then answers false.
    m_shadowReach = Vector4<float>(1.0f, 1.0f, 0.0f, 0.0f);
    auto caster = CPondCreatures::Get().drawFrogShadow;
    // Read where it is used: the setting may change while the board lives.
    s_shadowQuality.Load();
    CMaterial* material = m_shadowQuads.GetMaterial();
    if (s_shadowQuality.value <= 0.0f || !material || !caster)
        return;

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(offset.x, offset.y, 0.0f);

    const Vector4<float>& v = CView::Default().GetView();
    // Starts inside out, with the smallest corner at the view's far edge and the largest at its
    // near one, ready to be widened by the caster. If it is still inverted after measuring, no
    // shadow falls.
    Vector4<float> bounds(v.x + v.z, v.y + v.w, v.x, v.y);
    Vector4<float> base(0.0f, 0.0f, 0.0f, 0.0f);
    if (material->GetTexture(0))
    {
        if (GetFit() == kFitExact)
        {
            base = CView::Current().GetView();
        }
        else
        {
            const Vector4<float> r = m_quads.GetQuadRect(0);
            // The board picture's place as x, y, width and height, including the quad's own
            // translation. It is the frame the shadow's texture is stretched over.
            base = Vector4<float>(r.x + m_quads.translation.x, r.y + m_quads.translation.y, r.z - r.x, r.w - r.y);
        }
    }

    const float soft = s_softShadows.value;
    const float quality = s_shadowQuality.value;
    ShadowPass passes[5];
    size_t count = 1;
    Vector4<float> grow(0.0f, 0.0f, 0.0f, 0.0f);
    if (soft <= 0.0f || quality <= 0.5f)
    {
        passes[0] = {0.0f, 0.0f, 0.0f, 0.1f};
    }
    else if (quality <= 0.75f)
    {
        const float f = 0.866f * soft;
        // Three offsets at the same distance f from the centre, a third of a turn apart, blur the
        // edge evenly.
        passes[0] = {0.0f, -f, 0.85f, 0.85f};
        passes[1] = {-0.866f * f, 0.5f * f, 0.7f, 0.7f};
        passes[2] = {0.866f * f, 0.5f * f, 0.55f, 0.55f};
        count = 3;
        // The box is measured on the first pass alone, so this must hold the other passes relative
        // to it. They lie up to 0.866f to either side and 1.5f further along y, which f and 2f
        // cover.
        grow = Vector4<float>(-f, 0.0f, f, 2.0f * f);
    }
    else
    {
        const float f = soft;
        passes[0] = {0.0f, 0.0f, 0.85f, 0.85f};
        passes[1] = {-f, 0.5f * f, 0.7f, 0.7f};
        passes[2] = {f, -0.5f * f, 0.55f, 0.55f};
        passes[3] = {-0.5f * f, -f, 0.4f, 0.4f};
        passes[4] = {0.5f * f, f, 0.25f, 0.25f};
        count = 5;
        // Here the first pass is unmoved and the others reach at most f along either axis, so the
        // margin is the same all round.
        grow = Vector4<float>(-f, -f, f, f);
    }

    // Where the shadow will fall, found without drawing: its passes cost the
    // same however little of them a clip lets through, and only there need
    // the depth be cleared.
    Vector4<float> reach = bounds;
    if (!CDrawRecording::Current())
    {
        // Runs the caster into a recording to learn its box without drawing it.
        CDrawRecording dry;
        caster(Vector3<float>(passes[0].dx, passes[0].dy, passes[0].k), &reach);
        reach += grow;
        m_shadowReach = reach;
        // The reach is in unmoved board units and the clip box in view units, hence the added
        // offset. A reach from x 2 to 4 moved by 3 starts at 5, so a box ending at 4 skips the
        // shadow.
        if (reach.x > reach.z || reach.y > reach.w ||
            (within && (reach.x + offset.x > within->z || reach.z + offset.x < within->x ||
                        reach.y + offset.y > within->w || reach.w + offset.y < within->y)))
        {
            glPopMatrix();
            return;
        }
    }
    // Depth 0 where the shadow may fall: nothing of the frog yet, so no
    // shadow can pass.
    CGraphics::Get()->ClearDepthWithin(0.0f, reach);
    for (size_t i = 0; i < count; ++i)
    {
        const ShadowPass& pass = passes[i];
        caster(Vector3<float>(pass.dx, pass.dy, pass.k), i == 0 ? &bounds : nullptr);
        if (i == 0)
        {
            // The first pass has just measured the silhouette, so the quad is sized here, before
            // its first draw, and the later passes reuse it.
            bounds += grow;
            m_shadowReach = bounds;
            m_shadowQuads.SetQuadRect(0, bounds);
            // Gives the shadow the part of the texture that lies under it on the board: with a
            // base 10 wide from 0, bounds from x 2 to 4 take u 0.2 to 0.4. A base left at zero
            // would divide by zero, so the texture range is then not touched.
            if (base.z != 0.0f && base.w != 0.0f)
                m_shadowQuads.SetQuadUVs(0, 0,
                                         Vector4<float>((bounds.x - base.x) / base.z, (bounds.y - base.y) / base.w,
                                                        (bounds.z - base.x) / base.z, (bounds.w - base.y) / base.w));
        }
        m_shadowQuads.translation = Vector3<float>(0.0f, 0.0f, pass.t);
        m_shadowQuads.Draw();
    }
    glPopMatrix();
}
