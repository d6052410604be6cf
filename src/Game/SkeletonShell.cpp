// The skeleton's host in the running game; see SkeletonShell.h.
#include "Game/SkeletonShell.h"

#include "Game/FrogSketch.h"
#include "Shell/Gesture.h"
#include "Shell/Input.h"
#include "Game/SkeletonControl.h"
#include "Audio/Audio.h"
#include "Puzzle/Skeleton.h"

namespace
{
CSkeletonShell& Shell()
{
    static CSkeletonShell shell;
    return shell;
}

const bool s_installed = (CSkeletonHost::Set(&Shell()), true);

// What a connected skeleton holds: its receiver and the sketch of the cells
// its held foot may land on (drawn under the frog).
class CSkeletonLink : public CBase
{
public:
    explicit CSkeletonLink(CSkeleton& skeleton)
        : m_control(CRefPtr<CSkeletonControl>::Adopt(new CSkeletonControl(skeleton))),
          m_sketch(CRefPtr<CFrogSketch>::Adopt(new CFrogSketch(skeleton)))
    {
        m_control->Register("maingame", "skeleton");
        m_sketch->RegisterIn("maingame", "knobs");
    }

private:
    CRefPtr<CSkeletonControl> m_control;
    CRefPtr<CFrogSketch> m_sketch;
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
