// CScreenRotate: turns the screen to a new orientation (0, 90, 180 or 270
// degrees) with an animation. For the length of the turn the application
// draws upright (orientation 0) into a square picture, laid out for a screen
// size that moves from the old orientation's shape to the new one's, and the
// picture is shown as one quad turning from the old angle to the new with a
// swing past the target that settles back. At the end the application takes
// the new orientation for real and every CResizes listener hears of it. The
// turn always takes the shorter way round; a request during a turn turns on
// from wherever the picture is.
//
// The page flip holds rotation back while its pages turn: a request made
// meanwhile waits and is carried out once rotation is enabled again.
//
// The screen keeps its real window size through every turn: the layout
// sizes of a turn are the window's, and a video-mode change during a turn
// ends it at its target first.
#pragma once

#include "Core/Base.h"
#include "Core/Broadcasts.h"
#include "Core/Drawing.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Graphics/QuadList.h"

#include <cstdint>

class CTexture;

class CScreenRotate : public CBase, public CUpdate, public CDrawing, public CResizes, public CSingleton<CScreenRotate>
{
public:
    CScreenRotate();
    ~CScreenRotate() override;

    // Asks for an orientation in degrees (any angle: 450 is 90).
    void Rotate(float angle);
    // While disabled, requests only wait; enabling carries out a waiting
    // request that differs from where the screen is or is turning to.
    void SetEnabled(bool enabled);

    // Steps the turn on the frame clock (the seconds passed in are unused).
    void Update(float seconds) override;
    // "predraw1": the picture becomes the drawing target and is cleared;
    // "post1": the picture is drawn turned.
    void Draw() override;
    // A covering drawing hides "predraw1": the capture starts all the same.
    void Skipped() override;
    // A video-mode change ends a running turn at its target first.
    void OnResize() override;

    // The turn's ease at time t (0..1): rises to 1, swings past it between
    // t = 0.5 and about 0.87, and settles back to 1.
    static double Swing(double t);

    bool IsRunning() const { return m_running; }
    bool IsEnabled() const { return m_enabled; }
    float GetRequestedAngle() const { return m_requestedAngle; }
    float GetFromAngle() const { return m_fromAngle; }
    float GetToAngle() const { return m_toAngle; }
    float GetCurrentAngle() const { return m_currentAngle; }
    const Vector2<int>& GetCurrentSize() const { return m_currentSize; }
    const Vector2<int>& GetStartSize() const { return m_startSize; }
    CTexture* GetPicture() const { return m_picture.Get(); }

private:
    // Where the screen stands, or turns to while a turn runs, in [0, 360).
    float Destination() const;
    void Start(float from, float to);
    void Finish();
    void BeginCapture();
    // The window's size with width and height exchanged for a sideways angle.
    Vector2<int> SizeFor(float angle) const;

    bool m_running = false;
    int64_t m_startTime = 0;
    CQuadList m_quad;
    CRefPtr<CTexture> m_picture;
    // The side of the square picture asked for.
    int m_pictureSide = 0;
    Vector2<int> m_startSize{0, 0};
    Vector2<int> m_fromSize{0, 0};
    Vector2<int> m_toSize{0, 0};
    Vector2<int> m_currentSize{0, 0};
    float m_fromAngle = 0.0f;
    float m_toAngle = 0.0f;
    float m_currentAngle = 0.0f;
    float m_requestedAngle = 0.0f;
    bool m_enabled = true;
};
