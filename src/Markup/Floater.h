// CFloater: a short text that fades in, holds, and fades out by itself, drawn
// in the "floaters" layer of the "global" mode: the puzzle's rating, the undo
// and redo tips, the buttons' tooltips. It stays up while its creator keeps a
// reference; once the creator lets go it holds for its survive time, fades out
// and ends itself. Timed by the application's frame clock, so it runs on
// while play is paused.
#pragma once

#include "Core/Drawing.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/Vector.h"

#include <cstdint>
#include <string>

class CPrint;

class CFloater : public CScheduled, public CDrawing
{
public:
    enum State
    {
        kFadingIn = 0,
        kHolding = 1,
        kFadingOut = 2,
        kFinished = 3,
    };

    // A size of 0 or less takes "ui/floatersize"; times come from the rules.
    static CRefPtr<CFloater> Create(const std::string& text, float x, float y, float size);
    ~CFloater() override;

    // Keeps the floater up: a holding one starts its survive time again, a
    // fading one turns back in from the alpha it has.
    void Revive();
    // Progress of the current state, 0..1.
    float FadeProgress() const;

    void Tick(float seconds) override;
    void Draw() override;
    void Orphaned() override;

    int GetState() const { return m_state; }
    float GetAlpha() const { return m_alpha; }
    CPrint* GetRun() const { return m_run.Get(); }
    const Vector2<float>& GetPosition() const { return m_position; }
    const std::string& GetText() const { return m_text; }
    float GetSize() const { return m_size; }

    // Set by the creator right after Create.
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    float survive = 0.0f;
    bool keepOnScreen = false;
    bool centred = false;

private:
    CFloater(const std::string& text, float x, float y, float size);
    void MakeRun();

    Vector2<float> m_position;
    std::string m_text;
    float m_size = 0.0f;
    std::string m_font;
    int64_t m_stateStart = 0;
    CRefPtr<CFloater> m_self;
    int m_state = kFadingIn;
    float m_alpha = 0.0f;
    CRefPtr<CPrint> m_run;
};
