// CPuzzleInfoPane: the front end's card about one puzzle ("puzzle"): its
// title, par, the player's best and its rating, from the texts the puzzle
// grid fills before it asks for the card. The card arrives by a page turn,
// and the puzzle loads behind it as soon as it is up (the flip's pending
// callback), so turning the card away shows the puzzle. Its play button
// ("playpuzzle") turns it away into the puzzle; its close button
// ("closepuzzle") leaves the puzzle again for the grid. An unsolved puzzle's
// best line is hidden and its "not yet solved" line faded. A card that
// cannot be shown (CDivPane::IsUsable) is passed over: the puzzle is played
// at once, as its play button would. Made with the
// scope "frontend"; it hears the card's buttons in "global", since the
// puzzle's mode is current by the time they can be pressed.
#pragma once

#include "Core/Base.h"
#include "Core/Control.h"
#include "Core/Singleton.h"

#include <string>

class CDivPane;

class CPuzzleInfoPane : public CBase, public CControl, public CSingleton<CPuzzleInfoPane>
{
public:
    CPuzzleInfoPane();
    ~CPuzzleInfoPane() override;
    CBase* Init() override;

    // Turns the screen over to the card of the named puzzle, which loads
    // once the card is up; without a card that can be shown, the puzzle
    // loads at once. Nothing happens while another flip runs.
    void Open(const std::string& name, bool solved);
    // The card, while the flip that shows it runs; null otherwise.
    CDivPane* GetPane() const;
    const std::string& GetPuzzle() const { return m_puzzle; }

    bool OnCommand(const CControlEvent& e) override;

private:
    std::string m_puzzle;
    // The start count of the flip that shows the card; 0 when none.
    int m_flip = 0;
};
