// The link element; see DivA.h.
#include "Markup/DivA.h"

#include "Shell/Cursor.h"
#include "Shell/Input.h"
#include "Shell/Plovik.h"
#include "Core/ControlEvent.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/XmlNode.h"
#include "Markup/ElementFactory.h"
#include "Markup/Milliseconds.h"

namespace
{
// Turns a press and a release on the same link into one action. LoadAttributes stores the target,
// its value and the throttle; OnLeftDown records where the press began, OnMove may cancel it, and
// OnLeftUp acts on it. A press point of Vector2 Max means that no press is under way, and
// IsLinkPressed reads the same state for drawing. The throttle is kept as an end time in
// milliseconds on the frame clock.
CRefPtr<CDiv> MakeA()
{
    return CRefPtr<CDiv>::Adopt(new CDivA);
}

void OpenWithPlatform(const std::string& address)
{
    CPlovik::Get()->OpenUrl(address);
}

CDivA::Opener s_opener = &OpenWithPlatform;

int32_t Now()
{
    return static_cast<int32_t>(CFrameClock::GetTicks());
}
} // namespace

REGISTER_ELEMENT(A, "A", &MakeA)

CDivA::CDivA() : CDiv("a", false, true) {}

void CDivA::SetOpener(Opener opener)
{
    // Null puts the platform's opener back, so s_opener can be called without a check.
    s_opener = opener ? opener : &OpenWithPlatform;
}

bool CDivA::IsWebAddress(const std::string& href)
{
    // compare stops at the end of a short string, so an href such as "http" or an empty one just
    // does not match.
    return href.compare(0, 7, "http://") == 0 || href.compare(0, 8, "https://") == 0;
}

void CDivA::LoadAttributes(CXmlNode* node)
{
    CDiv::LoadAttributes(node);
    if (!node)
        return;
    m_href = node->GetAttribute("href");
    m_value = node->GetAttribute("value");
    // Seconds between two presses that count.
    m_throttle = CNumberReader(*node).Float(*node, "throttle", 1.0f, 0.0f, kMaxSeconds);
    // Usable at once.
    m_throttleEnd = Now() - SecondsToMs(m_throttle) - 1;
    MarkAncestors(kRouteMove | kRoutePress | kRouteRelease);
    m_inline = true;
}

bool CDivA::IsLinkPressed()
{
    // m_pressed alone is also true under a plain hover, because OnMove sets it, so the press point
    // must be set as well.
    return m_pressed && m_pressPoint != Vector2<float>::Max && IsEnabled() && Now() >= m_throttleEnd;
}

void CDivA::Draw()
{
    CDiv::Draw();
    if (IsLinkPressed())
        if (CCursor* cursor = CCursor::Exists())
            cursor->SetPosition(m_pressPoint);
}

bool CDivA::OnMove(const CControlEvent& e)
{
    const Vector2<float> p(e.pointer.x, e.pointer.y);
    const bool inside = Contains(p);
    m_pressed = inside;
    // Sliding off with the button held gives the press up: coming back sets m_pressed again but
    // not the point, so the release does nothing.
    if (!((e.pointer.held & CControlEvent::kLeft) && inside))
        m_pressPoint = Vector2<float>::Max;
    return false;
}

bool CDivA::OnLeftDown(const CControlEvent& e)
{
    if (IsVisible() && Contains(Vector2<float>(e.pointer.x, e.pointer.y)))
    {
        m_pressed = true;
        m_pressPoint = CInput::Get()->GetPosition();
        return true;
    }
    m_pressed = false;
    return false;
}

bool CDivA::OnLeftUp(const CControlEvent& e)
{
    const bool inside = Contains(Vector2<float>(e.pointer.x, e.pointer.y));
    m_pressed = inside;
    bool result = false;
    const int32_t now = Now();
    if (IsVisible() && IsEnabled() && now >= m_throttleEnd)
    {
        CCursor* cursor = CCursor::Exists();
        const bool drawn = !cursor || cursor->WasTouchShown();
        if (inside && !m_href.empty() && m_pressPoint != Vector2<float>::Max && drawn)
        {
            // Only a web address ever leaves the game, and only to the
            // desktop's opener; every other href stays a message.
            if (IsWebAddress(m_href))
                s_opener(m_href);
            else
                CGame::Get()->PostMessage(m_href.c_str(), m_value.c_str());
            // Only a release that acted restarts the wait: with a throttle of 1 second, one at
            // 5000 ms blocks others until 6000.
            m_throttleEnd = now + SecondsToMs(m_throttle);
        }
        // A release inside counts as handled even when nothing was sent, as with an empty href.
        result = inside;
    }
    m_pressPoint = Vector2<float>::Max;
    return result;
}
