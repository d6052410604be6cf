// The loading screen.
#include "Shell/Loading.h"

#include "Shell/Plovik.h"
#include "Core/FileSystem.h"
#include "Core/MersenneTwister.h"
#include "Core/Rule.h"
#include "Core/String.h"
#include "Graphics/DecodeAhead.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/OpenGL.h"
#include "Graphics/ScreenFootprint.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

REGISTER_SINGLETON(CLoading, "hanging", 50)

namespace
{
// Sprite frames 0..7: cells of a 4 x 4 grid, 0.25 wide, from the lower half
// of the sheet (rows 2 and 3).
struct CDropletFrames
{
    float coords[8][8];
    CDropletFrames()
    {
        for (int f = 0; f < 8; ++f)
        {
            const float left = 0.25f * static_cast<float>(f % 4);
            const float right = left + 0.25f;
            const float top = 0.5f + 0.25f * static_cast<float>(f / 4);
            const float bottom = top + 0.25f;
            const float c[8] = {left, top, right, top, left, bottom, right, bottom};
            for (int i = 0; i < 8; ++i)
                coords[f][i] = c[i];
        }
    }
};
const CDropletFrames s_frames;

// The picture fills the viewport: a quad over all of clip space.
const GLfloat kQuadPositions[12] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
const GLfloat kQuadCoords[8] = {0, 1, 1, 1, 0, 0, 1, 0};
const GLfloat kWhite[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

void DrawStrip(const GLfloat* positions, const GLfloat* coords)
{
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glColorPointer(4, GL_FLOAT, 0, kWhite);
    CScreenFootprint::NoteWhole();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void OnScopeProgress()
{
    if (CLoading* loading = CLoading::Exists())
        loading->Update();
}
} // namespace

CLoading::CLoading()
{
    // Every factory of a scope being built draws a frame while the loading
    // screen is live; afterwards Update does nothing.
    CSingletonBase::SetProgressHook(&OnScopeProgress);
}

CLoading::~CLoading()
{
    CSingletonBase::SetProgressHook(nullptr);
    Finish();
}

void CLoading::Start()
{
    CFileSystem::Get();
    // Made before the window: when their files are read ahead, that happens
    // while SDL and the GL start.
    m_startupTexture = CTexture::Create("startup");
    m_dropletTexture = CTexture::Create("droplet");
    CDecodeAhead::Ask(*m_startupTexture);
    CDecodeAhead::Ask(*m_dropletTexture);
    CPlovik::Get();
    m_projection = Matrix4();
    m_dropletCorners = {Vector3<float>(-0.15f, -0.1f, 0.0f), Vector3<float>(0.15f, -0.1f, 0.0f),
                        Vector3<float>(-0.15f, 0.1f, 0.0f), Vector3<float>(0.15f, 0.1f, 0.0f)};
    // Each frame brings or drains one droplet: with the last frame kept in
    // the back buffer, a frame draws again only around that one.
    CPlovik::Get()->KeepBackBuffer(true);
    m_wholeFrame = Vector4<int>(0, 0, 0, 0);
    m_drawnSteps = -1;
}

void CLoading::Update()
{
    if (!m_startupTexture)
        return;
    Draw();
    ++m_steps;
    CPlovik::Get()->DrainEvents();
}

void CLoading::VisibleDroplets(int steps, int& first, int& end)
{
    first = steps > kDroplets ? steps - kDroplets : 0;
    end = steps < kDroplets ? steps : kDroplets;
}

const float* CLoading::DropletFrame(int frame)
{
    return s_frames.coords[((frame % 8) + 8) % 8];
}

int CLoading::DropletFrameOf(int i)
{
    return (117 * i) % 8;
}

Vector2<float> CLoading::DropletPosition(int i)
{
    CMersenneTwister generator;
    generator.Seed(static_cast<uint32_t>(16 * i));
    const double r = static_cast<double>(generator.Next()) / 4294967296.0;
    return Vector2<float>(static_cast<float>(i) / 15.0f * 1.6f - 0.8f, static_cast<float>(r * 0.13 - 0.66));
}

Vector4<int> CLoading::ChangedBox(int steps, const Vector4<int>& viewport)
{
    int first = 0, end = 0, lastFirst = 0, lastEnd = 0;
    VisibleDroplets(steps, first, end);
    VisibleDroplets(steps - 1, lastFirst, lastEnd);
    // Droplets are 0.3 by 0.2 of clip space around their centres.
    float left = 1.0f, right = -1.0f, low = 1.0f, high = -1.0f;
    for (int i = std::min(first, lastFirst); i < std::max(end, lastEnd); ++i)
    {
        const bool shown = i >= first && i < end;
        const bool wasShown = i >= lastFirst && i < lastEnd;
        if (shown == wasShown)
            continue;
        const Vector2<float> at = DropletPosition(i);
        left = std::min(left, at.x - 0.15f);
        right = std::max(right, at.x + 0.15f);
        low = std::min(low, at.y - 0.1f);
        high = std::max(high, at.y + 0.1f);
    }
    if (left > right)
        return Vector4<int>(viewport.x, viewport.y, 0, 0);
    const auto pixel = [](float clip, int origin, int size, bool upper) {
        const float at = (clip + 1.0f) / 2.0f * static_cast<float>(size);
        const int edge = upper ? static_cast<int>(std::ceil(at)) + 1 : static_cast<int>(std::floor(at)) - 1;
        return origin + std::clamp(edge, 0, size);
    };
    const int x0 = pixel(left, viewport.x, viewport.z, false);
    const int x1 = pixel(right, viewport.x, viewport.z, true);
    const int y0 = pixel(low, viewport.y, viewport.w, false);
    const int y1 = pixel(high, viewport.y, viewport.w, true);
    return Vector4<int>(x0, y0, x1 - x0, y1 - y0);
}

void CLoading::Draw()
{
    CPlovik* app = CPlovik::Get();
    // The picture fills the GL's viewport, whatever view set it.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const Vector4<int> port(viewport[0], viewport[1], viewport[2], viewport[3]);
    // The last frame is still there when the back buffer is kept, was drawn
    // in the same viewport and one step ago: only the droplet that came or
    // went is drawn again.
    const bool changeOnly = app->backBufferKept && port.z > 0 && port.w > 0 && port == m_wholeFrame &&
                            m_drawnSteps == m_steps - 1;
    if (changeOnly)
        app->LeaveColourUncleared();
    if (!app->BeginFrame())
        return;
    CGraphics* graphics = CGraphics::Get();
    COpenGL::Get();

    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m_projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (changeOnly)
    {
        // The rest of the frame is the last one's.
        graphics->ForgiveColourClear();
        graphics->ScissorScreen(ChangedBox(m_steps, port));
    }
    else
    {
        graphics->ClearColour(Vector4<float>(0.0f, 0.0f, 0.0f, 1.0f));
    }
    // Nothing is tested against the loading frame's depth: none is written,
    // and the GL is spared the test.
    graphics->SetDepthFunc(GL_ALWAYS);
    graphics->SetDepthMask(false);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);

    // The picture, opaque over the whole view.
    std::vector<CTextureStage> stages(1);
    stages[0].texture = m_startupTexture.Get();
    graphics->SetBlendFunc(GL_ONE, GL_ZERO);
    graphics->ApplyTextureStages(stages);
    DrawStrip(kQuadPositions, kQuadCoords);

    // Droplets brighten or darken the picture: mid grey leaves it as it is.
    CTextureStage& droplet = stages[0];
    droplet.texture = m_dropletTexture.Get();
    droplet.envMode = GL_COMBINE;
    droplet.combineRgb = GL_INTERPOLATE;
    droplet.sourceRgb[0] = GL_TEXTURE;
    droplet.sourceRgb[1] = GL_CONSTANT;
    droplet.sourceRgb[2] = GL_PRIMARY_COLOR;
    droplet.colour = Vector4<float>(0.5f, 0.5f, 0.5f, 1.0f);
    graphics->SetBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
    graphics->ApplyTextureStages(stages);

    GLfloat corners[12];
    for (size_t c = 0; c < 4 && c < m_dropletCorners.size(); ++c)
    {
        corners[c * 3] = m_dropletCorners[c].x;
        corners[c * 3 + 1] = m_dropletCorners[c].y;
        corners[c * 3 + 2] = m_dropletCorners[c].z;
    }
    int first = 0;
    int end = 0;
    VisibleDroplets(m_steps, first, end);
    for (int i = first; i < end; ++i)
    {
        const Vector2<float> at = DropletPosition(i);
        Matrix4 model;
        model.SetTranslation(Vector3<float>(at.x, at.y, 0.0f));
        glLoadMatrixf(model.m);
        DrawStrip(corners, DropletFrame(DropletFrameOf(i)));
    }

    glLoadIdentity();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    if (changeOnly)
        graphics->EndScissor();
    m_wholeFrame = port;
    m_drawnSteps = m_steps;
    // Loading frames come far faster than the game's, and each swap sends
    // the whole window to the display. Those drawn within a frame of the
    // last one shown stay in the back buffer, and the next one shown brings
    // them along.
    app->SwapBuffersAtFrameRate();
}

void CLoading::Finish()
{
    if (m_startupTexture)
    {
        // The back buffer stays kept on a software GL, which keeps it for
        // nothing: the game's frames then leave the border's opaque rim as
        // the last frame painted it. Other GLs may pay a copy on every swap.
        if (CPlovik* app = CPlovik::Exists())
            app->KeepBackBuffer(app->TestCapabilities("soft"));
        m_wholeFrame = Vector4<int>(0, 0, 0, 0);
        // The interface keeps showing the picture through this material.
        CRefPtr<CMaterial> material = CMaterialSet::Get()->FindMaterial("startup");
        if (material)
            material->SetTexture(0, m_startupTexture.Get());
        // The start pane shows it behind itself in the very next frame, and
        // lets it go with itself. Without a start pane nothing shows it, and
        // no idle sweep reaches a texture outside the cache: its GL copy
        // goes now and is read again on its next bind.
        CRule<CString> startPane("ui/startpane");
        startPane.Load();
        if (startPane.value.empty())
            m_startupTexture->ReleaseGL();
    }
    m_startupTexture.Reset();
    m_dropletTexture.Reset();
    if (CGraphics::Exists() && COpenGL::Exists())
    {
        CGraphics::Get()->InitTextureUnits();
        CView::Current().Reapply();
    }
}
