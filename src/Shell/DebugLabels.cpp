// Gives the debug overlay its text: labels are printed in the default face
// ("default/fontface", regular) at their position, size 1 in the view they are
// drawn in, opaque black. The overlay lives below the text code and takes its
// printer from here, registered before main.
#include "Shell/Debug.h"
#include "Core/Rule.h"
#include "Graphics/Font.h"
#include "Graphics/Foundry.h"

namespace
{
CRule<CString> s_labelFace("default/fontface");

void PrintLabel(const Vector2<float>& at, const std::string& text)
{
    s_labelFace.Load();
    if (CRefPtr<CFont> font = CFoundry::Get()->GetFont(s_labelFace.value, CFont::kRegular))
        font->DrawText(text, at, 1.0f, Vector4<float>(0.0f, 0.0f, 0.0f, 1.0f));
}

const bool s_printerSet = (CDebug::SetLabelPrinter(&PrintLabel), true);
} // namespace
