// CConsole: a one-line overlay that collects typed characters and shows them
// in the top left corner. The command "_console" shows and hides it; while
// shown it takes every key press that reaches its receiver id "console". It
// carries nothing out: the line is only shown, black on a pale halo, and it
// survives hiding.
#pragma once

#include "Core/Control.h"
#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Singleton.h"
#include "Core/Drawing.h"

#include <string>

class CFont;

class CConsole : public CBase, public CControl, public CDrawing, public CSingleton<CConsole>
{
public:
    // Where and how large the line is drawn, in screen pixels.
    static constexpr float kLeft = 16.0f;
    static constexpr float kBaseLine = 32.0f;
    static constexpr float kSize = 13.0f;

    CConsole();
    ~CConsole() override;

    // Shows (registering the receiver and the drawing in "global") or hides.
    void Toggle();
    bool IsShown() const { return m_shown; }
    const std::string& GetLine() const { return m_line; }

    // Appends the key's character (UTF-8); return and control keys, and keys
    // that type nothing, only get swallowed. A key bound to "_console" is
    // left to its binding, so it closes the console again.
    bool OnKey(const CControlEvent& e) override;
    void Draw() override;

private:
    bool m_shown = false;
    std::string m_line;
    CRefPtr<CFont> m_font;
    bool m_fontTried = false;
};
