// CDivWord: one word of a text element, an inline item of the flow. It is
// measured in its font at placement, drawn on the baseline its line shares,
// and revealed over its own share of its text's show transition.
#pragma once

#include "Markup/Div.h"

class CFont;
class CPrint;

class CDivWord : public CDiv
{
public:
    static CRefPtr<CDivWord> Create(CDiv* text, const std::string& word);

    CRefPtr<CDivLine> Place(CDivLine* current) override;
    void Draw() override;
    void DrawShadow() override;

    const std::string& GetText() const { return m_text; }
    float GetDuration() const { return m_duration; }
    float GetStart() const { return m_start; }
    void SetReveal(float start, float duration)
    {
        m_start = start;
        m_duration = duration;
    }
    float GetDescent() const { return m_descent; }
    float GetHeight() const { return m_height; }
    // Where the word's run is drawn: on the line's shared baseline.
    Vector2<float> GetDrawPosition();
    // How far the word is revealed: 0 or less hidden, 1 or more whole.
    float GetReveal();

private:
    CDivWord();
    // Makes the run on first need and sets it up for this frame; null
    // without a font.
    CPrint* PrepareRun(float alpha);

    float m_duration = 1.0f;
    float m_start = 0.0f;
    CRefPtr<CPrint> m_run;
    std::string m_text;
    CRefPtr<CFont> m_font;
    float m_descent = 0.0f;
    float m_height = 0.0f;
};
