// The shell's side of the frog's skeleton: the pointer state from CInput, the
// cursor's look, the swipe recogniser, sounds through the audio object, the
// floating undo and redo tips, and the receiver made for each skeleton.
// Installed as the skeleton's host before main.
#pragma once

#include "Puzzle/SkeletonHost.h"

class CSkeletonShell : public CSkeletonHost
{
public:
    bool IsButtonDown() override;
    Vector2<float> GetPointer() override;
    Vector2<float> GetHover() override;
    void SetCursorLook(const char* look, int timeoutMs) override;
    void ResetGestureStart() override;
    void ShowGestureFeedback() override;
    void PlaySound(const char* name) override;
    void ShowTip(const char* textKey) override;
    CRefPtr<CBase> Connect(CSkeleton& skeleton) override;
};
