// The frog's skeleton as an input receiver: registered in "maingame" under
// the receiver id "skeleton", it turns pointer records (screen pixels) into
// view units, the units of the joints, and hands them and the commands to the
// skeleton. Any press may reach it (its hit test always passes); it consumes
// a press only when a foot is taken and never consumes a move.
#pragma once

#include "Core/Control.h"
#include "Core/Base.h"
#include "Core/WeakPtr.h"

class CSkeleton;

class CSkeletonControl : public CBase, public CControl
{
public:
    explicit CSkeletonControl(CSkeleton& skeleton);

    bool HitTest(const CControlEvent&) override { return true; }
    bool OnLeftDown(const CControlEvent& e) override;
    bool OnMove(const CControlEvent& e) override;
    bool OnLeftUp(const CControlEvent& e) override;
    bool OnDragCancel(const CControlEvent& e) override;
    bool OnCommand(const CControlEvent& e) override;

    CSkeleton* GetSkeleton() const;

private:
    CWeakPtr<CBase> m_skeleton;
};
