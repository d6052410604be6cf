// The score card: rates the way through the current puzzle against its par as
// a number from 0 to 2, picks the star rank that number earns, and publishes
// the figures as dictionary texts for the interface ("puz_par", "puz_moved",
// "puz_score", "puz_performance"). While the puzzle is unsolved the figure is
// drawn toward "score/default", so the card does not judge the first moves.
//
// The star ranks are the children of the rules document's element "score":
//   <score><gold score="1.5" stars="3" material="stars" uvs="0,0,1,0.33" tip="tip_gold"/>...</score>
// in ascending order of "score".
#pragma once

#include "Core/Base.h"
#include "Core/Singleton.h"
#include "Core/String.h"
#include "Core/Vector.h"

#include <vector>

class CScore : public CBase, public CSingleton<CScore>
{
public:
    struct Star
    {
        float threshold = 0.0f; // the least score that earns this rank
        int stars = 0;          // how many stars the rank shows
        // Looked up in the material set by whoever draws the rank; empty
        // means the "null" material.
        CString material;
        Vector4<float> uvs;
        CString tip; // dictionary key of the rank's tip
    };

    // What an update reads of the puzzle.
    struct Play
    {
        int par = 0;
        int movesLeft = 0; // the puzzle's estimate, 0 once solved
        int moves = 0;     // stances reached after the start
    };

    // Told the colour the "moves" figure of the card takes when the score
    // changes; the interface hands it in. Without one nothing is tinted.
    using TintHook = void (*)(const Vector4<float>& colour);
    static void SetTintHook(TintHook hook);

    // Score 0.5, star 0, star ranks read from the rules.
    CScore();

    // Has the puzzle ask this card to recompute, to take the default score
    // and for the current score. Done once before main; tests that clear the
    // puzzle's hooks call it again.
    static void ConnectPuzzle();

    // Recomputes from the current puzzle (nothing without one).
    void Update();
    // Recomputes from the given figures.
    void Update(const Play& play);
    // The score of a puzzle without a par ("score/default").
    void ApplyDefaultScore();

    float GetScore() const { return m_score; }
    // Index of the rank earned, -1 when none.
    int GetStar() const { return m_star; }
    const std::vector<Star>& GetStars() const { return m_stars; }

    // The figure of a finished way of `steps` stances against `par`: 2 up to
    // half the par, 1 at par, 0 from twice the par on.
    static float Rate(unsigned steps, float par);
    // The colour of the "moves" figure at a score: dark red at 0 to a
    // yellow-green at 1 and above.
    static Vector4<float> TintFor(float score);

private:
    void ReadStars();

    float m_score = 0.5f;
    int m_star = 0;
    std::vector<Star> m_stars;
};
