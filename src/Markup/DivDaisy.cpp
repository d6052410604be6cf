// The daisy element; see DivDaisy.h.
#include "Markup/DivDaisy.h"

#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"
#include "Markup/DivButton.h"
#include "Markup/DivLine.h"
#include "Markup/ElementFactory.h"

namespace
{
// Fits the flower to a square box and steps its animation. Place and Draw both take their size
// from Side, so the box and the flower agree as long as the scale is the same for both. Update
// only passes time on, and GrowBackFull changes the clock that calls it.
CRefPtr<CDiv> MakeDaisy()
{
    return CRefPtr<CDiv>::Adopt(new CDivDaisy);
}
} // namespace

REGISTER_ELEMENT(Daisy, "Daisy", &MakeDaisy)

CDivDaisy::CDivDaisy() : CDiv("daisy", false, true)
{
    RegisterInMode(50);
}

void CDivDaisy::LoadAttributes(CXmlNode* node)
{
    CDiv::LoadAttributes(node);
    if (!node)
        return;
    CNumberReader numbers(*node);
    m_daisyScale = numbers.Float(*node, "scale", 1.0f, CNumberReader::Above(0.0f), kMaxLength);
    m_daisy.SetShadowOffset(numbers.Float2(*node, "shadow", Vector2<float>(0.0f, 0.0f), -kMaxLength, kMaxLength));
    m_daisy.SetHold(numbers.Bool(*node, "hold", false));
}

float CDivDaisy::Side()
{
    // With a daisy scale of 1 and an element scale of 0.03 the side is 0.03 / 0.015 = 2.
    return m_daisyScale * GetScale() / CDivButton::kRecordUnit;
}

CRefPtr<CDivLine> CDivDaisy::Place(CDivLine* current)
{
    const float d = Side();
    m_size = Vector2<float>(d, d);
    return CDiv::Place(current);
}

void CDivDaisy::Draw()
{
    CDiv::Draw();
    const float d = Side();
    // The flower is placed by its centre, the box by its corner, hence half a side on each axis.
    m_daisy.SetPosition(m_position + Vector2<float>(d * 0.5f, d * 0.5f));
    m_daisy.SetScale(d);
    m_daisy.Draw();
}

void CDivDaisy::GrowBackFull()
{
    // Cleared before Register, so that the object is entered on the "global" clock as one not yet
    // scheduled.
    CUpdate::scheduled = false;
    CUpdate::Register("global", 50);
    m_daisy.HoldAt(1.0f);
}

void CDivDaisy::Update(float seconds)
{
    m_daisy.Animate(seconds);
}
