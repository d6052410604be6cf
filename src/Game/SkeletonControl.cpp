// The skeleton's receiver; see SkeletonControl.h.
#include "Game/SkeletonControl.h"

#include "Graphics/View.h"
#include "Puzzle/Skeleton.h"

namespace
{
Vector2<float> Screen(const CControlEvent& e)
{
    return Vector2<float>(e.pointer.x, e.pointer.y);
}

// Uses whichever view is current when the event is handled, so the same pixel can give a different
// point once the view changes.
Vector2<float> ViewPoint(const CControlEvent& e)
{
    return CView::Current().ScreenToView(Screen(e));
}
} // namespace

CSkeletonControl::CSkeletonControl(CSkeleton& skeleton) : m_skeleton(&skeleton) {}

CSkeleton* CSkeletonControl::GetSkeleton() const
{
    // The weak pointer is typed as CBase, but the constructor stores only a CSkeleton, so the
    // downcast holds; a null pointer stays null, and callers must test for it.
    return static_cast<CSkeleton*>(m_skeleton.Get());
}

bool CSkeletonControl::OnLeftDown(const CControlEvent& e)
{
    CSkeleton* skeleton = GetSkeleton();
    // With the skeleton gone this yields false before either point is computed.
    return skeleton && skeleton->OnPress(Screen(e), ViewPoint(e));
}

bool CSkeletonControl::OnMove(const CControlEvent& e)
{
    CSkeleton* skeleton = GetSkeleton();
    return skeleton && skeleton->OnMove(Screen(e), ViewPoint(e));
}

bool CSkeletonControl::OnLeftUp(const CControlEvent& e)
{
    CSkeleton* skeleton = GetSkeleton();
    return skeleton && skeleton->OnRelease(Screen(e), ViewPoint(e));
}

bool CSkeletonControl::OnDragCancel(const CControlEvent& e)
{
    // Only a left-button drag is the finger's.
    CSkeleton* skeleton = GetSkeleton();
    if (skeleton && (e.type == CControlEvent::kMove || e.type == CControlEvent::kRelease ||
                     e.type == CControlEvent::kPress))
        skeleton->OnDragCancel(ViewPoint(e));
    // True even when the skeleton is gone or the event type was passed over, unlike the other
    // handlers, which return the skeleton's answer.
    return true;
}

bool CSkeletonControl::OnCommand(const CControlEvent& e)
{
    CSkeleton* skeleton = GetSkeleton();
    return skeleton && skeleton->OnCommand(e.command.name, e.command.value);
}
