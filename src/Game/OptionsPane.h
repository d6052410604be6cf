// COptionsPane: the way to the player's settings. A small menu button sits in
// the screen's lower right corner in every mode (the pane "optionsbutton");
// its action "options" opens the options pane ("options", modal, with the
// volume sliders) and the pane's own button, the command "closeoptions" or
// Escape (the command "ingame") closes it again. A pane that could not be
// shown (CDivPane::IsUsable) is not opened: it never holds the input. Both
// panes are drawn in the "global" scope's "ui" layer, over whatever the mode
// shows there.
#pragma once

#include "Core/Base.h"
#include "Core/Control.h"
#include "Core/Drawing.h"
#include "Core/RefPtr.h"
#include "Core/Singleton.h"

class CDivPane;

class COptionsPane : public CBase, public CControl, public CDrawing, public CSingleton<COptionsPane>
{
public:
    COptionsPane();
    ~COptionsPane() override;
    CBase* Init() override;

    // Loads the options pane afresh (so its sliders read the current
    // settings) and lets it take the pointer.
    void Open();
    // Starts the pane's closing transition; it goes once that is over.
    void Close();
    bool IsOpen() const { return m_options.Get() != nullptr; }

    void Draw() override;
    bool OnCommand(const CControlEvent& e) override;

    CDivPane* GetButtonPane() const { return m_button.Get(); }
    CDivPane* GetOptionsPane() const { return m_options.Get(); }

private:
    // The button's pane, loaded when it is first drawn.
    void LoadButton();

    CRefPtr<CDivPane> m_button;
    CRefPtr<CDivPane> m_options;
    bool m_closing = false;
};
