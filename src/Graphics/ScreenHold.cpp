// Drawing that stands still on the screen; see ScreenHold.h.
#include "Graphics/ScreenHold.h"

#include "Core/ScreenTrail.h"
#include "Graphics/Display.h"
#include "Graphics/DrawRecording.h"
#include "Graphics/Graphics.h"
#include "Graphics/View.h"

#include <cstdint>

// A hold begins only when drawing goes to the screen and no recording is current. Otherwise both
// flags keep their false defaults, so Draw runs its drawer once in full and the destructor ends
// nothing.
CScreenHold::CScreenHold(const void* holder, size_t look)
{
    CGraphics* graphics = CGraphics::Exists();
    if (!graphics || !graphics->DrawsToScreen() || CDrawRecording::Current())
        return;
    const Vector2<int> window = CDisplay::GetWindowSize();
    const Vector4<int>& port = CView::Default().GetViewport();
    Vector4<int> clip;
    const bool clipped = graphics->GetScreenClip(clip);
    const int numbers[] = {window.x, window.y, port.x, port.y, port.z, port.w, clipped ? 1 : 0,
                           clip.x,   clip.y,   clip.z, clip.w};
    // With the geometry folded in, a resized window or a moved viewport gives a different look
    // even if the holder passes the same one.
    look = Mix(look, numbers, sizeof(numbers));
    m_held = true;
    m_parts = CScreenTrail::BeginHold(holder, look, m_rectangles);
}

CScreenHold::~CScreenHold()
{
    // Tests m_held rather than m_parts: a BeginHold that returned false was still begun and has to
    // be ended.
    if (m_held)
        CScreenTrail::EndHold();
}

void CScreenHold::Forget(const void* holder)
{
    CScreenTrail::Forget(holder);
}

size_t CScreenHold::Mix(size_t look, size_t value)
{
    return Mix(look, &value, sizeof(value));
}

// A look of 0 starts a new chain and any other value continues one, so Mix(Mix(0, a), b) depends
// on the order of a and b.
size_t CScreenHold::Mix(size_t look, const void* data, size_t bytes)
{
    // FNV-1a, a byte at a time.
    uint64_t hash = look ? look : 14695981039346656037ull;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i)
    {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

void CScreenHold::Scissor(const Vector4<int>& part)
{
    CGraphics::Get()->ScissorScreen(part);
}

void CScreenHold::EndScissor()
{
    CGraphics::Get()->EndScissor();
}
