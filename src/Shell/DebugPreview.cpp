// The layout preview; see DebugPreview.h.
#include "Shell/DebugPreview.h"

#include "Core/FileSystem.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Graphics/Material.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/QuadList.h"
#include "Graphics/View.h"

// Loads a puzzle document into a map of knobs keyed by cell, marks the knobs under two stances,
// and draws each as a pair of nested squares. LoadPuzzle fills the map and Draw reads it afresh
// each time, so a change made through FindKnob shows at the next Draw. Board cells run from 0 to 7
// on both axes and become preview units through DotCentre.
REGISTER_SINGLETON(CDebugPreview, "hanging", 50)

namespace
{
// The board in preview units: knobs 0.2 apart, the board's corner at (-2, 5).
constexpr float kSpacing = 0.2f;
const Vector2<float> kCorner(-2.0f, 5.0f);
// Half the side of a square: the dark one is 0.08 wide, leaving gaps of 0.12 between neighbours,
// and the inner one leaves a rim of 0.01.
constexpr float kOuterRadius = 0.04f;
constexpr float kInnerRadius = 0.03f;
// The preview units shown across the screen: the board with a cell to spare.
constexpr float kPreviewWidth = 1.8f;
} // namespace

CDebugPreview::CDebugPreview()
{
    Register("debug");
}

CDebugPreview::~CDebugPreview() = default;

Vector2<float> CDebugPreview::DotCentre(const Vector2<float>& position)
{
    // Cell (3, 2) lands at (-1.4, 5.4).
    return Vector2<float>(position.x * kSpacing + kCorner.x, position.y * kSpacing + kCorner.y);
}

bool CDebugPreview::LoadPuzzle(const std::string& name)
{
    // Cleared before the document is read, so a failed load leaves the new name with no knobs
    // rather than the previous puzzle's.
    m_knobs.clear();
    m_name = name;
    CXmlHandle handle;
    if (!CXmlNode::LoadFile(handle, "puzzle/" + name, CFileSystem::kLocData) || !handle.Root())
        return false;
    CXmlNode* root = handle.Root();
    if (CXmlNode* layout = root->FindPath("layout"))
        for (CXmlNode* node = layout->FirstChild(); node; node = node->NextSibling())
        {
            if (node->Name() != "knob")
                continue;
            // Silent: the puzzle's own load says what is wrong with it.
            const Vector2<int> cell =
                CNumberReader(*node, CNumberReader::Mode::Keep).Int2(*node, "position", Vector2<int>(0, 0), 0, 7);
            const int x = cell.x;
            const int y = cell.y;
            // A second knob on the same cell reuses the record, so the map holds one knob per
            // cell.
            CKnob& knob = m_knobs[Cell(y, x)];
            knob = CKnob();
            knob.position = Vector2<float>(static_cast<float>(x), static_cast<float>(y));
        }
    // Runs after all knobs are in the map, because marking finds only knobs that already exist.
    for (const char* element : {"home/pose", "goal/pose"})
    {
        CPose pose;
        CPose::ParseInto(pose, root->GetAttribute(element).c_str());
        MarkStance(pose);
    }
    return true;
}

CDebugPreview::CKnob* CDebugPreview::FindKnob(const Vector2<int>& cell)
{
    // The key is (y, x), the reverse of the vector's order; swapping them would find the mirrored
    // cell.
    const auto it = m_knobs.find(Cell(cell.y, cell.x));
    return it == m_knobs.end() ? nullptr : &it->second;
}

void CDebugPreview::MarkStance(CPose pose)
{
    // A foot over a cell without a knob is skipped, and no record is created for it.
    for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        if (CKnob* knob = FindKnob(pose.GetCell(foot)))
            knob->markA = knob->markB = true;
}

void CDebugPreview::Draw()
{
    if (m_knobs.empty())
        return;
    // The preview's own units, the board centred in the default viewport at
    // its own aspect so that dots stay square.
    const Vector4<int>& viewport = CView::Default().GetViewport();
    // The guard avoids dividing by a zero width. A 600 by 900 viewport gives 1.5, so the view is
    // 1.8 wide and 2.7 high.
    const float aspect = viewport.z > 0 ? static_cast<float>(viewport.w) / static_cast<float>(viewport.z) : 1.0f;
    // 3.5 is midway between cells 0 and 7, which puts the centre at (-1.3, 5.7).
    const Vector2<float> centre = DotCentre(Vector2<float>(3.5f, 3.5f));
    const float height = kPreviewWidth * aspect;
    CView view = CView::PushOrthoDefault(
        Vector4<float>(centre.x - kPreviewWidth / 2, centre.y - height / 2, kPreviewWidth, height));
    CQuadList dots;
    dots.SetMaterial(CMaterialSet::Get()->FindMaterial("white").Get());
    int quad = 0;
    for (const auto& entry : m_knobs)
    {
        const CKnob& knob = entry.second;
        if (!knob.knob)
            continue;
        const Vector2<float> p = DotCentre(knob.position);
        const Vector4<float> outer = knob.highlight ? Vector4<float>(0, 1, 0, 1) : Vector4<float>(0.1f, 0.1f, 0.1f, 1);
        // markA wins over markB, so a stance knob, which has both, is magenta; yellow needs markB
        // alone.
        const Vector4<float> inner = knob.markA   ? Vector4<float>(1, 0, 1, 1)
                                     : knob.markB ? Vector4<float>(1, 1, 0, 1)
                                                  : Vector4<float>(1, 1, 1, 1);
        // Each drawn knob takes two consecutive quads, the larger first so that the inner one lies
        // over it. Skipped knobs use no index, which keeps the numbering free of gaps.
        dots.SetQuadRect(quad, Vector4<float>(p.x - kOuterRadius, p.y - kOuterRadius, p.x + kOuterRadius, p.y + kOuterRadius));
        dots.SetQuadColourAt(quad++, outer);
        dots.SetQuadRect(quad, Vector4<float>(p.x - kInnerRadius, p.y - kInnerRadius, p.x + kInnerRadius, p.y + kInnerRadius));
        dots.SetQuadColourAt(quad++, inner);
    }
    dots.Draw();
}
