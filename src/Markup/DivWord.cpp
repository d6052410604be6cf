// One word of running text; see DivWord.h.
#include "Markup/DivWord.h"

#include "Graphics/Font.h"
#include "Graphics/Foundry.h"
#include "Graphics/Graphics.h"
#include "Graphics/Print.h"
#include "Markup/DivLine.h"

#include <algorithm>

// Measures one word at placement and draws it later in two passes. Place fetches the font and
// stores the size and descent from which GetDrawPosition sits the word on its line's baseline.
// Draw and DrawShadow both take the run from PrepareRun at the strength GetReveal gives, and draw
// nothing until a Place has found a font.
CDivWord::CDivWord() : CDiv("word", false, true) {}

CRefPtr<CDivWord> CDivWord::Create(CDiv* text, const std::string& word)
{
    CRefPtr<CDivWord> element = CRefPtr<CDivWord>::Adopt(new CDivWord());
    element->SetParent(text);
    element->m_text = word;
    return element;
}

CRefPtr<CDivLine> CDivWord::Place(CDivLine* current)
{
    // Dropping the run makes PrepareRun build a new one from the font fetched here.
    m_run.Reset();
    CRefPtr<CFont> font = CFoundry::Get()->GetFont(GetFontFace(), GetFontStyle());
    m_font = font;
    if (!font)
        return CRefPtr<CDivLine>(current);
    const float size = GetFontSize();
    m_size = font->MeasureText(m_text, size);
    m_advanceAfter = 1.5f * font->MeasureText(" ", size).x;
    m_height = m_lineHeight = m_size.y;
    m_descent = m_lineDescent = font->GetDescent(size);
    if (!current)
        return CDiv::Place(nullptr);
    return CRefPtr<CDivLine>(CDivLine::Place(current, this));
}

Vector2<float> CDivWord::GetDrawPosition()
{
    // Moves the word down to the shared baseline: in a line of height 30 and descent 8, a word of
    // height 20 and descent 5 shifts by 30 - 20 - 8 + 5 = 7, so its baseline lies at 22.
    Vector2<float> at(m_position.x, m_position.y + m_lineHeight - m_height - m_lineDescent + m_descent);
    if (CDiv* parent = GetParent(); parent && parent->IsLinkPressed())
    {
        const float s = GetScale();
        at += Vector2<float>(-s, s);
    }
    return at;
}

float CDivWord::GetReveal()
{
    const float progress = GetTransitionProgress();
    // Without a duration there is nothing to divide by: the word appears whole once progress
    // passes its start.
    if (m_duration <= 0.0f)
        return progress > m_start ? 1.0f : 0.0f;
    return (progress - m_start) / m_duration;
}

CPrint* CDivWord::PrepareRun(float alpha)
{
    if (!m_font)
        return nullptr;
    if (!m_run)
    {
        m_run = m_font->GetPrint(m_text);
        m_run->SetVAlign(2);
    }
    m_run->SetPosition(GetDrawPosition());
    m_run->SetScale(GetFontSize());
    m_run->SetColour(GetColour());
    m_run->SetGlowColour(GetShadowColour(), IsGlow() ? 1 : 0);
    m_run->SetAlpha(alpha);
    return m_run.Get();
}

void CDivWord::Draw()
{
    if (!m_font || GetColour().w <= 0.0f)
        return;
    const float q = GetReveal();
    if (q <= 0.0f)
        return;
    // The halo was drawn beneath, in the text's shadow pass.
    if (CPrint* run = PrepareRun(std::min(q, 1.0f)))
        run->DrawGlyphs();
}

void CDivWord::DrawShadow()
{
    if (!m_font)
        return;
    const Vector4<float> background = GetBackgroundColour();
    if (background.w != 0.0f)
    {
        const Vector2<float> at = GetDrawPosition();
        // The background ignores the reveal and also fills the gap after the word.
        CGraphics::Get()->DrawRect(at, at + Vector2<float>(m_size.x + m_advanceAfter, m_size.y), background);
    }
    const float q = GetReveal();
    if (GetShadowColour().w > 0.0f && q > 0.0f)
        if (CPrint* run = PrepareRun(std::clamp(q, 0.0f, 1.0f)))
            run->DrawGlow();
}
