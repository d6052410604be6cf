// Knob kinds of the board: loading, placing and the limb knobs' fizz.
#include "Pond/Knob.h"

#include "Core/FrameClock.h"
#include "Core/Matrix.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"
#include "Graphics/DrawRecording.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/OpenGL.h"
#include "Graphics/Particles.h"
#include "Pond/Layer.h"
#include "Pond/PondCreatures.h"
#include "Puzzle/Joint.h"
#include "Puzzle/Skeleton.h"

#include <utility>

namespace
{
// Loads a knob's two looks, draws it on one cell or many, and switches a particle effect on and
// off for limb knobs. Load decides from the type whether the knob belongs to a limb; a limb knob
// registers for updates there and asks the hook in CPondCreatures for its effect. Place and
// PlaceAll note the frame and the cell they drew, and Update compares that cell with the frog's
// joint of the same limb. A knob that has not been drawn lately therefore stops fizzing, whatever
// the frog does.
CRule<int> s_animationInterval("interval/animation");

// A limb knob's fizz: a particle system of the "particles" document.
class CParticleFizz : public CKnobFizz
{
public:
    explicit CParticleFizz(CRefPtr<CParticles> particles) : m_particles(std::move(particles)) {}
    void SetOrigin(const Vector2<float>& point) override { m_particles->SetOrigin(point); }
    void SetEnabled(bool on) override { m_particles->SetEnabled(on); }

private:
    CRefPtr<CParticles> m_particles;
};

// Gives null when the named particle system cannot be made; the knob then works without an effect,
// as its code tests m_fizz before use.
CRefPtr<CKnobFizz> MakeParticleFizz(const std::string& name)
{
    CRefPtr<CParticles> particles = CParticles::Create(name);
    if (!particles)
        return CRefPtr<CKnobFizz>();
    return CRefPtr<CKnobFizz>::Adopt(new CParticleFizz(particles));
}

// The comma expression stores the maker as a side effect of initialising the constant, so no other
// code has to call anything to install it.
const bool s_fizzInstalled = (CPondCreatures::Get().makeFizz = &MakeParticleFizz, true);

// A knob drawn within this many frames counts as on the board.
constexpr uint32_t kPlacedFrames = 8;
} // namespace

CKnob::~CKnob()
{
    scheduled = false;
}

CRefPtr<CKnob> CKnob::CreateFromElement(CXmlNode& element)
{
    CRefPtr<CKnob> knob = CRefPtr<CKnob>::Adopt(new CKnob);
    knob->Load(element);
    return knob;
}

int CKnob::LimbOf(const std::string& type)
{
    // The place in this list is the limb number. Update uses it as the joint index and
    // CLayerBoard::BuildMarks as the pose index, so the order must stay in step with both.
    static const char* const kLimbs[] = {"handl", "handr", "footl", "footr"};
    // Five letters hold the limb and the rest is the compass suffix: "handln" gives "handl", limb
    // 0. A shorter word such as "drop" matches nothing and gives -1.
    const std::string head = StringToLower(type.substr(0, 5));
    for (int limb = 0; limb < 4; ++limb)
        if (head == kLimbs[limb])
            return limb;
    return -1;
}

void CKnob::Load(CXmlNode& element)
{
    // A knob of no size, a picture of no area or a look that cannot be seen
    // (its alpha 0) hides the knob and the marks drawn with it. A radius
    // written so takes half a cell (one left out is none); either look may
    // be any colour that shows.
    CNumberReader numbers(element);
    const float most = CLayer::kMaxMagnitude;
    m_radius = element.HasAttribute("radius") ? numbers.Float(element, "radius", 0.5f, CNumberReader::Above(0.0f), most)
                                              : 0.0f;
    // Centred on the origin, so the rotation turns the knob about its own middle and the
    // translation is the cell. A radius of 0.5 fills one cell.
    m_quads.SetQuadRect(0, Vector4<float>(-m_radius, -m_radius, m_radius, m_radius));
    m_quads.SetMaterial(CMaterialSet::Get()->FindMaterial(element.GetAttribute("material")).Get());
    m_quads.SetQuadUVs(0, 0, numbers.Rect(element, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), -most, most));
    m_quads.rotation = CLayer::ReadFloat(element, "angle", 0.0f);
    m_lod = CLayer::ReadFloat(element, "lod", 0.0f);
    m_fadeLod = CLayer::ReadFloat(element, "fadelod", 1.0f);
    const auto& visible = CNumberReader::kVisible;
    m_colour = numbers.Float4(element, "colour", Vector4<float>::One, visible, CLayer::kMaxColour);
    m_fadeColour = numbers.Float4(element, "fade", Vector4<float>::One, visible, CLayer::kMaxColour);
    const std::string& type = element.GetAttribute("type");
    m_type = type.empty() ? CString("drop") : CString(type);
    m_limb = LimbOf(m_type);

    if (m_limb < 0)
    {
        // A reload may turn a limb knob into a plain one, so its updates and its running effect
        // are both ended here.
        scheduled = false;
        if (m_fizz)
            m_fizz->SetEnabled(false);
        m_fizz.Reset();
        m_fizzOn = false;
        return;
    }
    s_animationInterval.Load();
    Register("maingame", s_animationInterval.value > 0 ? s_animationInterval.value : 25);
    const std::string& fizz = element.GetAttribute("fizz");
    m_fizz.Reset();
    // SetFizz ignores a call that matches this flag, so a flag left true from the former effect
    // would keep the new one from being switched on.
    m_fizzOn = false;
    if (auto make = CPondCreatures::Get().makeFizz)
        m_fizz = make(fizz.empty() ? std::string("fizz") : fizz);
}

void CKnob::Place(const Vector2<float>& cell, const Vector2<float>& offset, float fade)
{
    const Vector2<float> position = cell + offset;
    if (m_fizz && !CDrawRecording::Current())
        m_fizz->SetOrigin(position);
    // A straight mix from the dimmed to the lit bias. With the defaults, 1 dimmed and 0 lit, a
    // fade of 0.25 gives 1 + 0.25 * (0 - 1) = 0.75.
    const auto savedBias = COpenGL::SetLodBias(m_fadeLod + fade * (m_lod - m_fadeLod));
    m_quads.SetColour(m_fadeColour + (m_colour - m_fadeColour) * fade);
    m_quads.translation.x = position.x;
    m_quads.translation.y = position.y;
    m_quads.Draw();
    COpenGL::RestoreLodBias(savedBias);
    m_placedFrame = CFrameClock::GetFrame();
    m_placedCell = cell;
    m_placed = true;
}

void CKnob::PlaceAll(const std::vector<Vector2<float>>& cells, const Vector2<float>& offset, float fade)
{
    if (cells.empty())
        return;
    // Only where it is drawn for real: a recording may place the board
    // elsewhere (see CDrawRecording).
    if (m_fizz && !CDrawRecording::Current())
        m_fizz->SetOrigin(cells.back() + offset);
    // The quad list keeps its rotation in degrees and the matrix takes radians: 90 becomes about
    // 1.571.
    const Matrix3 turn = Matrix3::Rotation(m_quads.rotation * (6.28318530717958647692f / 360.0f));
    const Vector4<float> uvs = m_quads.GetQuadUVRect(0, 0);
    const Vector4<float> rect(-m_radius, -m_radius, m_radius, m_radius);
    m_batch.SetMaterial(m_quads.GetMaterial());
    m_batch.SetQuadCount(static_cast<int>(cells.size()));
    // After the count: new quads come with colours of their own.
    m_batch.SetColour(m_fadeColour + (m_colour - m_fadeColour) * fade);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const int quad = static_cast<int>(i);
        Matrix3 place = turn;
        place.Translate(cells[i] + offset);
        // The batch is kept between calls, so the rectangle is set afresh before it is turned and
        // moved to its cell.
        m_batch.SetQuadRect(quad, rect);
        m_batch.TransformQuad(quad, place);
        m_batch.SetQuadUVs(quad, 0, uvs);
    }
    const auto savedBias = COpenGL::SetLodBias(m_fadeLod + fade * (m_lod - m_fadeLod));
    m_batch.Draw();
    COpenGL::RestoreLodBias(savedBias);
    m_placedFrame = CFrameClock::GetFrame();
    // With several cells, the last one is what Update measures against, and the effect's origin
    // was set to the same cell above.
    m_placedCell = cells.back();
    m_placed = true;
}

void CKnob::SetFizz(bool on)
{
    if (on == m_fizzOn)
        return;
    m_fizzOn = on;
    if (m_fizz)
        m_fizz->SetEnabled(on);
}

void CKnob::Update(float seconds)
{
    (void)seconds;
    if (m_limb < 0)
    {
        SetFizz(false);
        return;
    }
    // Drawn at frame 100, the knob counts as placed up to frame 107. The flag is needed because
    // the starting frame number 0 would look recent during the first frames.
    if (!m_placed || CFrameClock::GetFrame() - m_placedFrame >= kPlacedFrames)
    {
        SetFizz(false);
        return;
    }
    auto skeletonHook = CPondCreatures::Get().skeleton;
    CSkeleton* skeleton = skeletonHook ? skeletonHook() : nullptr;
    const CJoint* joint = skeleton ? skeleton->GetJointConst(m_limb) : nullptr;
    if (!joint || !m_fizz)
        return;
    const Vector2<float> d = joint->position - m_placedCell;
    // A held foot or hand fizzes at any distance; otherwise it must be within a tenth of a cell,
    // compared squared. A joint off by (0.06, 0.07) gives 0.0085 and fizzes.
    SetFizz(skeleton->GetHeldJoint() == m_limb || d.x * d.x + d.y * d.y < 0.01f);
}
