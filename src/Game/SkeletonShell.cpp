// The skeleton's host in the running game; see SkeletonShell.h.
#include "Game/SkeletonShell.h"

#include "Audio/Audio.h"
#include "Core/Dictionary.h"
#include "Core/Rule.h"
#include "Game/SkeletonControl.h"
#include "Graphics/View.h"
#include "Markup/Floater.h"
#include "Puzzle/Skeleton.h"
#include "Shell/Cursor.h"
#include "Shell/Gesture.h"
#include "Shell/Input.h"

namespace
{
CSkeletonShell& Shell()
{
    static CSkeletonShell shell;
    return shell;
}

const bool s_installed = (CSkeletonHost::Set(&Shell()), true);

CRule<float> s_tipSize("ui/floatersize");

// What a connected skeleton holds: its receiver. The cells its held foot may
// land on are lit by the pond (the entice effect), not drawn here.
class CSkeletonLink : public CBase
{
public:
    explicit CSkeletonLink(CSkeleton& skeleton)
        : m_control(CRefPtr<CSkeletonControl>::Adopt(new CSkeletonControl(skeleton)))
    {
        m_control->Register("maingame", "skeleton");
    }

private:
    CRefPtr<CSkeletonControl> m_control;
};
} // namespace

bool CSkeletonShell::IsButtonDown()
{
    return CInput::Get()->TestFlags(CControlEvent::kLeft);
}

Vector2<float> CSkeletonShell::GetPointer()
{
    return CInput::Get()->ToWorld();
}

Vector2<float> CSkeletonShell::GetHover()
{
    // A mouse is seen between presses too: the paw shows over a foot before
    // it is taken, and not where the last press happened to be.
    return CInput::Get()->HoverToWorld();
}

void CSkeletonShell::SetCursorLook(const char* look, int timeoutMs)
{
    if (CCursor* cursor = CCursor::Exists())
        cursor->SetLook(look, timeoutMs);
}

void CSkeletonShell::ShowTip(const char* textKey)
{
    // A third of the way across the view, level with the end of the swipe,
    // kept on the screen; it fades by itself once let go here.
    s_tipSize.Load();
    const Vector4<float>& view = CView::Default().GetView();
    const float y = CInput::Get()->ToWorld().y - s_tipSize.value / 2.0f;
    CRefPtr<CFloater> tip =
        CFloater::Create(CDictionary::Get()->GetText(textKey), view.x + view.z / 3.0f, y, s_tipSize.value);
    tip->keepOnScreen = true;
}

void CSkeletonShell::ResetGestureStart()
{
    if (CGesture* gesture = CGesture::Exists())
        gesture->ResetStart();
}

void CSkeletonShell::ShowGestureFeedback()
{
    if (CGesture* gesture = CGesture::Exists())
        gesture->ShowFeedback();
}

void CSkeletonShell::PlaySound(const char* name)
{
    CAudio::Get()->PlaySound(name);
}

CRefPtr<CBase> CSkeletonShell::Connect(CSkeleton& skeleton)
{
    return CRefPtr<CBase>::Adopt(new CSkeletonLink(skeleton));
}
