// The score card; see Score.h.
#include "Puzzle/Score.h"

#include "Core/Dictionary.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/Rules.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"
#include "Puzzle/Puzzle.h"

#include <algorithm>

REGISTER_SINGLETON(CScore, "maingame", 50)

namespace
{
// "score/default": the score of a puzzle without a par, and where the blend
// starts. Read through the store each time, so a reloaded store is seen.
float DefaultScore()
{
    return CRules::Get()->FindFloat("score/default");
}

CScore::TintHook s_tintHook = nullptr;

// Scores and texture coordinates within reason; a rank shows at most this
// many stars.
constexpr float kMaxScore = 1.0e6f;
constexpr int kMaxStars = 100;

// "#" and hex digits read as a colour, otherwise a comma list whose missing
// values repeat the one before; empty is all 0.
Vector4<float> ParseUvs(CNumberReader& numbers, CXmlNode& element)
{
    Vector4<float> uvs;
    const std::string& text = element.GetAttribute("uvs");
    if (!text.empty())
        ReadRuleText(numbers, text, CNumberReader::Where(element, "uvs"), uvs, -kMaxScore, kMaxScore);
    return uvs;
}

const bool s_connected = (CScore::ConnectPuzzle(), true);
} // namespace

void CScore::ConnectPuzzle()
{
    CPuzzleHooks& hooks = CPuzzle::Hooks();
    hooks.updateScore = [] { CScore::Get()->Update(); };
    hooks.defaultScore = [] { CScore::Get()->ApplyDefaultScore(); };
    hooks.currentScore = [] { return CScore::Get()->GetScore(); };
}

void CScore::SetTintHook(TintHook hook)
{
    s_tintHook = hook;
}

CScore::CScore()
{
    ReadStars();
}

void CScore::ReadStars()
{
    m_stars.clear();
    CXmlNode* root = CRules::Get()->GetRoot();
    CXmlNode* score = root ? root->FindPath("score") : nullptr;
    if (!score)
        return;
    // Ranks of the rules document: a number here is no reason to stop, so
    // it is said and the rank goes on with 0.
    CNumberReader numbers(*root);
    for (CXmlNode* child = score->FirstChild(); child; child = child->NextSibling())
    {
        // Text inside the element is no rank.
        if (child->Name() == "__content")
            continue;
        Star star;
        star.threshold = numbers.Float(*child, "score", 0.0f, -kMaxScore, kMaxScore);
        star.stars = numbers.Int(*child, "stars", 0, 0, kMaxStars);
        star.material = child->GetAttribute("material");
        star.uvs = ParseUvs(numbers, *child);
        star.tip = child->GetAttribute("tip");
        m_stars.push_back(star);
    }
}

float CScore::Rate(unsigned steps, float par)
{
    const float r = static_cast<float>(steps) / par;
    if (r <= 0.5f)
        return 2.0f;
    if (r >= 2.0f)
        return 0.0f;
    return std::max(0.0f, (10.0f - 9.0f * r + 2.0f * r * r) / 3.0f);
}

Vector4<float> CScore::TintFor(float score)
{
    const float t = std::clamp(score, 0.0f, 1.0f);
    const Vector4<float> low(0.2f, 0.0f, 0.0f, 0.35f);
    const Vector4<float> high(0.75f, 1.0f, 0.0f, 0.35f);
    return Vector4<float>(low.x + t * (high.x - low.x), low.y + t * (high.y - low.y), low.z + t * (high.z - low.z),
                          0.35f);
}

void CScore::ApplyDefaultScore()
{
    m_score = DefaultScore();
}

void CScore::Update()
{
    const CPuzzle* puzzle = CPuzzle::Exists();
    if (!puzzle)
        return;
    Play play;
    play.par = puzzle->GetPar();
    play.movesLeft = puzzle->EstimateMovesLeft();
    play.moves = static_cast<int>(puzzle->GetHistory().size()) - 1;
    Update(play);
}

void CScore::Update(const Play& play)
{
    const float par = static_cast<float>(play.par);
    if (par < 1.0f)
    {
        m_score = DefaultScore();
        return;
    }
    const float old = m_score;
    // A puzzle without a history has made no moves (not minus one).
    const int moves = std::max(play.moves, 0);
    const int left = std::max(play.movesLeft, 0);

    m_score = Rate(static_cast<unsigned>(left) + static_cast<unsigned>(moves), par);
    if (left != 0)
    {
        // Early on the estimate says little: show about the default and let
        // the estimate take over as moves accumulate.
        const float t = std::clamp(static_cast<float>(moves) / std::max(par - 4.0f, 1.0f), 0.0f, 1.0f);
        const float d = DefaultScore();
        m_score = d + t * (m_score - d);
    }

    m_star = -1;
    for (const Star& star : m_stars)
    {
        if (star.threshold > m_score)
            break;
        ++m_star;
    }

    CDictionary* dictionary = CDictionary::Get();
    dictionary->SetText("puz_par", StringFormat("%d", play.par));
    dictionary->SetText("puz_moved", StringFormat("%d", moves));
    dictionary->SetText("puz_score", FormatDecimal(m_score));
    // The wording follows the score as it stood before this update.
    const char* performance = old >= 1.0f ? "prf_perfect" : old < 0.5f ? "prf_low" : "prf_high";
    dictionary->SetText("puz_performance", dictionary->GetText(performance));

    if (m_score != old && s_tintHook)
        s_tintHook(TintFor(m_score));
}
