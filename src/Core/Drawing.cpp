// Registration of drawings into the scopes' registries.
#include "Core/Drawing.h"

#include "Core/Drawings.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"

// Passes registration on to a scope's registry, where each call adds or removes one handle, so
// registering twice under a layer takes two removals to undo.
void CDrawing::Register(const CString& layer)
{
    CGame::Get()->GetCurrentContext()->GetOrCreateDrawings()->Add(this, layer);
}

void CDrawing::RegisterIn(const CString& scope, const CString& layer)
{
    CGame::Get()->GetContext(std::string(scope))->GetOrCreateDrawings()->Add(this, layer);
}

void CDrawing::UnregisterFrom(const CString& scope, const CString& layer)
{
    CGame::Get()->GetContext(std::string(scope))->GetOrCreateDrawings()->Remove(this, layer);
}

uint32_t CDrawing::FramesSinceDrawn() const
{
    // Add zeroes the last drawn frame, so a drawing registered at frame 500 and not yet drawn
    // gives 500.
    return CFrameClock::GetFrame() - m_lastDrawnFrame;
}
