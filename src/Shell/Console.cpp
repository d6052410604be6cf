// The console line; see Console.h.
#include "Shell/Console.h"

#include "Shell/ControlApp.h"
#include "Core/Rule.h"
#include "Graphics/Font.h"
#include "Graphics/Foundry.h"
#include "Graphics/View.h"

REGISTER_SINGLETON(CConsole, "hanging", 50)

namespace
{
CRule<CString> s_fontFace("default/fontface");

void AppendUtf8(std::string& line, uint32_t code)
{
    if (code < 0x80)
    {
        line += static_cast<char>(code);
    }
    else if (code < 0x800)
    {
        line += static_cast<char>(0xC0 | (code >> 6));
        line += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        line += static_cast<char>(0xE0 | (code >> 12));
        line += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        line += static_cast<char>(0x80 | (code & 0x3F));
    }
}
} // namespace

CConsole::CConsole() = default;
CConsole::~CConsole() = default;

void CConsole::Toggle()
{
    m_shown = !m_shown;
    if (m_shown)
    {
        CControl::Register("global", "console");
        RegisterIn("global", "console");
    }
    else
    {
        SetActive(false);
        UnregisterFrom("global", "console");
    }
}

bool CConsole::OnKey(const CControlEvent& e)
{
    // The key that opened the console closes it again: it goes on to the
    // key bindings behind the console.
    if (const CControlApp* app = CControlApp::Exists())
        if (const CControlApp::CBinding* binding = app->FindBinding(e.key.code, e.key.modifiers))
            if (binding->command == "_console")
                return false;
    // The platform's translation gives the typed character, with shift and
    // the keyboard layout applied; keys that type nothing give none.
    const uint32_t code = e.key.unicode;
    if (e.key.code == 13 || code < 32 || code == 127)
        return true;
    AppendUtf8(m_line, code);
    return true;
}

void CConsole::Draw()
{
    if (!m_fontTried)
    {
        m_fontTried = true;
        s_fontFace.Load();
        m_font = CFoundry::Get()->GetFont(s_fontFace.value, 0);
    }
    if (!m_font)
        return;
    CView screen = CView::PushScreen();
    // Black alone vanishes on a dark backdrop: a pale halo keeps the line
    // readable on anything behind it.
    CRefPtr<CPrint> run = m_font->GetPrint(m_line, true);
    run->SetPosition(Vector2<float>(kLeft, kBaseLine));
    run->SetScale(kSize);
    run->SetColour(Vector4<float>(0.0f, 0.0f, 0.0f, 1.0f));
    run->SetGlowColour(Vector4<float>(0.85f, 0.95f, 1.0f, 0.85f), 0);
    run->Draw();
}
