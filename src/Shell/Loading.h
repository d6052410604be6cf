// CLoading: the loading screen shown while the "global" scope is built. It
// draws each frame itself with the fixed-function pipeline, bypassing the
// drawing registry: the picture "startup" over the whole view and a row of
// up to sixteen droplets (from the sprite sheet "droplet") that appear one
// per creation step and then drain away from the left. Between frames it
// throws away pending window events so the desktop does not take the game
// for hung. When start-up is over it hands the picture to the material
// "startup" and lets its textures go.
#pragma once

#include "Core/Base.h"
#include "Core/Matrix.h"
#include "Core/RefPtr.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"

#include <vector>

class CTexture;

class CLoading : public CBase, public CSingleton<CLoading>
{
public:
    // At most this many droplets stand in the row.
    static constexpr int kDroplets = 16;

    CLoading();
    // Finishes (again), which only re-applies the GL state by then.
    ~CLoading() override;

    // Brings up the file system and the application object (SDL, the window
    // and the GL context), then makes the two textures. Draws nothing.
    void Start();
    // While the picture is held: one frame, one more step, pending events
    // thrown away. Does nothing after Finish.
    void Update();
    // One loading frame (nothing without a video mode).
    void Draw();
    // Hands the picture to the material "startup", releases both textures
    // and re-applies the GL state and the view.
    void Finish();

    bool IsLive() const { return static_cast<bool>(m_startupTexture); }
    int GetSteps() const { return m_steps; }

    // The droplets shown after `steps` frames: indices first .. end - 1.
    static void VisibleDroplets(int steps, int& first, int& end);
    // Texture coordinates of sprite frame 0..7: (left, top), (right, top),
    // (left, bottom), (right, bottom), from the lower half of a 4 x 4 sheet.
    static const float* DropletFrame(int frame);
    // Sprite frame and clip-space centre of droplet i; the same every run.
    static int DropletFrameOf(int i);
    static Vector2<float> DropletPosition(int i);
    // All that the frame drawn after `steps` steps changes in the one drawn
    // a step before: the box (left, bottom, width, height, in the
    // viewport's pixels) around the droplets that come or go, with a pixel
    // more for the filtering at their edges. Empty when no droplet does.
    static Vector4<int> ChangedBox(int steps, const Vector4<int>& viewport);

private:
    CRefPtr<CTexture> m_startupTexture;
    CRefPtr<CTexture> m_dropletTexture;
    int m_steps = 0;
    // The viewport of the last whole frame, while the back buffer keeps it.
    Vector4<int> m_wholeFrame{0, 0, 0, 0};
    int m_drawnSteps = -1; // the steps of the last frame drawn
    Matrix4 m_projection;
    std::vector<Vector3<float>> m_dropletCorners;
};
