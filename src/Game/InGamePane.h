// CInGamePane: shows the score card ("statcard") over the puzzle for as long
// as a puzzle is played: it loads the pane when the "maingame" scope is made,
// draws it in that scope's "ui" layer and lets it answer touches under the
// receiver id "ui". The pane opens with its own show transition and closes
// with the scope.
#pragma once

#include "Core/Base.h"
#include "Core/Drawing.h"
#include "Core/RefPtr.h"
#include "Core/Singleton.h"

class CDivPane;

class CInGamePane : public CBase, public CDrawing, public CSingleton<CInGamePane>
{
public:
    CInGamePane();
    ~CInGamePane() override;
    CBase* Init() override;
    void Draw() override;
    CDivPane* GetPane() const { return m_pane.Get(); }

private:
    CRefPtr<CDivPane> m_pane;
};
