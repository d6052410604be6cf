// CPuzzleInfoPane: the front end's pane about one puzzle ("puzzle"): its
// title, par, the player's best and its rating, from the texts the puzzle
// grid fills before it asks for the pane. The pane is modal; its play button
// ("playpuzzle") closes it and enters the puzzle, its close button or the
// command "closepuzzle" only closes it. An unsolved puzzle's best line is
// hidden and its "not yet solved" line faded. Lives with the scope
// "frontend", drawn in that scope's "ui" layer.
#pragma once

#include "Core/Base.h"
#include "Core/Control.h"
#include "Core/Drawing.h"
#include "Core/RefPtr.h"
#include "Core/Singleton.h"

#include <string>

class CDivPane;

class CPuzzleInfoPane : public CBase, public CControl, public CDrawing, public CSingleton<CPuzzleInfoPane>
{
public:
    CPuzzleInfoPane();
    ~CPuzzleInfoPane() override;
    CBase* Init() override;

    // Shows the pane for the named puzzle (a pane already open gives way).
    void Open(const std::string& name, bool solved);
    // Starts the closing transition; the pane goes once it is over.
    void Close();
    bool IsOpen() const { return m_pane.Get() != nullptr && !m_closing; }
    const std::string& GetPuzzle() const { return m_puzzle; }
    CDivPane* GetPane() const { return m_pane.Get(); }

    void Draw() override;
    bool OnCommand(const CControlEvent& e) override;

private:
    CRefPtr<CDivPane> m_pane;
    std::string m_puzzle;
    bool m_closing = false;
};
