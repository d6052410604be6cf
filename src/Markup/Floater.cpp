// Floating texts; see Floater.h.
#include "Markup/Floater.h"

#include "Core/FrameClock.h"
#include "Core/Rule.h"
#include "Graphics/Font.h"
#include "Graphics/Foundry.h"
#include "Graphics/Print.h"
#include "Graphics/View.h"
#include "Puzzle/Puzzle.h"

#include <algorithm>
#include <cmath>

namespace
{
// Takes a short text through fading in, holding and fading out, timed by the frame clock. A
// floater holds a reference to itself, so it lives on without an outside owner until it finishes.
// Tick advances the state, sets the alpha and places the run; Draw shows the run and revives the
// floater while somebody else still holds it.
CRule<float> s_fadeIn("ui/floaterfadein");
CRule<float> s_survive("ui/floatersurvive");
CRule<float> s_fadeOut("ui/floaterfadeout");
CRule<float> s_size("ui/floatersize");
CRule<Vector4<float>> s_colour("ui/floatercolour");
CRule<Vector4<float>> s_glow("ui/floaterglow");
CRule<CString> s_fontFace("default/fontface");
CRule<int> s_interval("interval/animation");

int64_t Now()
{
    return CFrameClock::GetTicks();
}

// The puzzle's difficulty rating, floating at the centre of the view as the
// puzzle begins: shown whole, then let go.
void ShowRating(const std::string& text)
{
    const Vector2<float> centre = CView::Current().Centre();
    // This reference ends with the function, so the rating runs its course alone: 0.6 + 1.0 + 0.8,
    // about 2.4 seconds.
    CRefPtr<CFloater> rating = CFloater::Create(text, centre.x, centre.y, 0.4f);
    rating->centred = true;
    rating->fadeIn = 0.6f;
    rating->fadeOut = 0.8f;
    rating->survive = 1.0f;
}
const bool s_showsRatings = (CPuzzle::Hooks().showRating = &ShowRating, true);
} // namespace

CRefPtr<CFloater> CFloater::Create(const std::string& text, float x, float y, float size)
{
    // The rules must be loaded before the constructor, whose initialisers read their values.
    for (CRuleBase* rule : std::initializer_list<CRuleBase*>{&s_fadeIn, &s_survive, &s_fadeOut, &s_size, &s_colour,
                                                             &s_glow, &s_fontFace, &s_interval})
        rule->Load();
    return CRefPtr<CFloater>::Adopt(new CFloater(text, x, y, size));
}

CFloater::CFloater(const std::string& text, float x, float y, float size)
    : fadeIn(s_fadeIn.value), fadeOut(s_fadeOut.value), survive(s_survive.value), m_position(x, y), m_text(text),
      m_size(size > 0.0f ? size : s_size.value), m_font(s_fontFace.value), m_stateStart(Now())
{
    m_self = this;
    RegisterIn("global", "floaters");
    ScheduleInScope("global", s_interval.value);
}

CFloater::~CFloater() = default;

float CFloater::FadeProgress() const
{
    const int64_t now = Now();
    if (now <= m_stateStart)
        return 0.0f;
    float duration;
    switch (m_state)
    {
    case kFadingIn: duration = fadeIn; break;
    case kHolding: duration = survive; break;
    case kFadingOut: duration = fadeOut; break;
    default: return 1.0f;
    }
    // Written as a negation so that a NaN duration also counts as complete, as 0 does.
    if (!(duration > 0.0f))
        return 1.0f;
    return std::clamp(static_cast<float>(now - m_stateStart) * 0.001f / duration, 0.0f, 1.0f);
}

void CFloater::Tick(float)
{
    if (m_state == kFinished)
        return;
    const int64_t now = Now();
    float alpha = m_alpha;
    if (m_state == kHolding)
    {
        alpha = 1.0f;
        // When the hold ends, the fade-out branch below runs in the same tick.
        if (static_cast<float>(now - m_stateStart) >= survive * 1000.0f)
        {
            m_state = kFadingOut;
            m_stateStart = now;
        }
    }
    if (m_state == kFadingOut)
    {
        alpha = 1.0f - FadeProgress();
        if (alpha <= 0.0f)
        {
            m_alpha = 0.0f;
            m_state = kFinished;
            scheduled = false;
            m_run.Reset();
            m_self.Reset(); // may destroy this floater: nothing after it
            return;
        }
    }
    else if (m_state == kFadingIn)
    {
        alpha = FadeProgress();
        if (alpha >= 1.0f)
        {
            m_state = kHolding;
            m_stateStart = now;
        }
    }
    m_alpha = alpha;
    if (alpha <= 0.0f)
        return;
    if (!m_run)
        MakeRun();
    if (!m_run)
        return;
    const Vector2<float> extent = m_run->GetExtent() * m_run->GetScale();
    Vector2<float> at = m_position;
    // Whole steps only: an extent of 101 shifts the text by 50.
    if (centred)
        at -= Vector2<float>(std::trunc(extent.x / 2.0f), std::trunc(extent.y / 2.0f));
    m_run->SetPosition(at);
    m_run->SetAlpha(alpha);
}

void CFloater::MakeRun()
{
    CRefPtr<CFont> font = CFoundry::Get()->GetFont(m_font, 0);
    if (!font)
        return;
    m_run = font->GetPrint(m_text);
    m_run->SetVAlign(2);
    const Vector4<float>& colour = s_colour.value;
    m_run->SetColour(colour);
    // Colour channels adding up to less than 1.5 count as dark and pass 1: three of 0.2 make 0.6.
    m_run->SetGlowColour(s_glow.value, colour.x + colour.y + colour.z < 1.5f ? 1 : 0);
    m_run->SetScale(m_size);
    if (keepOnScreen)
    {
        // Once, when first shown: the whole text on the screen.
        const Vector2<float> extent = m_run->GetExtent() * m_run->GetScale();
        const Vector4<float>& r = CView::Default().GetView();
        const float m = std::trunc(m_size * 0.2f);
        // With a view from 0 to 800, a size of 40 and a text 200 wide, the margin is 8 and an x of
        // 700 becomes 592. The left limit is applied last, so a text too wide for the view starts
        // at its left margin.
        m_position.x = std::max(r.x + m, std::min(m_position.x, r.x + r.z - extent.x - m));
        m_position.y = std::max(r.y, std::min(m_position.y, r.y + r.w - extent.y));
    }
}

void CFloater::Draw()
{
    if (m_state == kFinished)
        return;
    m_self = this;
    // One reference is m_self, so a higher count means an outside holder; reviving on each such
    // draw keeps the survive time from running out.
    if (RefCount() > 1)
        Revive();
    if (m_run)
        m_run->Draw();
}

void CFloater::Revive()
{
    if (m_state == kFinished)
        return;
    m_self = this;
    const int64_t now = Now();
    if (m_state == kHolding)
        m_stateStart = now;
    else if (m_state == kFadingOut)
    {
        // Read the progress before changing the state, which selects the duration. At p = 0.25 the
        // alpha is 0.75; with a fadeIn of 0.6 the start is set 450 ms back, so fading in resumes
        // at 0.75.
        const float p = FadeProgress();
        m_state = kFadingIn;
        m_stateStart = now - static_cast<int64_t>((1.0f - p) * fadeIn * 1000.0f);
    }
}

void CFloater::Orphaned()
{
    // Finished comes first, so Tick, Draw and Revive do nothing if another holder remains; m_self
    // goes last because releasing it may destroy the floater.
    m_state = kFinished;
    scheduled = false;
    m_run.Reset();
    m_self.Reset();
}
