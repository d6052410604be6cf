// The drawing registries and the frame: cover pass, clear, draw pass, swap.
#include "Core/Drawings.h"

#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/HashName.h"
#include "Core/ScreenTrail.h"
#include "Core/Warning.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"

#include <typeinfo>

namespace
{
// Made on first use, so a registry built before main finds it ready.
CWeakPtr<CDrawings>& GlobalRegistry()
{
    static CWeakPtr<CDrawings> global;
    return global;
}
} // namespace

CDrawings::CDrawings(uint32_t scopeId) : m_scopeId(scopeId)
{
    if (scopeId == CGame::GlobalScopeId())
        GlobalRegistry() = this;
}

CDrawings::~CDrawings()
{
    // The global pointer reads null from here on, before any drawing hears.
    if (GlobalRegistry().Get() == this)
        GlobalRegistry().Reset();
    std::map<uint32_t, Queue> layers;
    layers.swap(m_layers);
    for (auto& [id, queue] : layers)
        for (CWeakPtr<CDrawing>& handle : queue)
            if (CDrawing* drawing = handle.Get())
            {
                handle.Reset();
                --drawing->m_handles;
                drawing->Orphaned();
            }
}

CDrawings* CDrawings::GetGlobal()
{
    return GlobalRegistry().Get();
}

void CDrawings::Add(CDrawing* drawing, const CString& layer)
{
    if (!drawing)
        return;
    drawing->m_lastDrawnFrame = 0;
    ++drawing->m_handles;
    m_layers[HashName(layer)].emplace_back(drawing);
}

void CDrawings::Remove(CDrawing* drawing, const CString& layer)
{
    if (!drawing)
        return;
    Queue* queue = FindQueue(HashName(layer));
    if (!queue)
        return;
    for (auto it = queue->begin(); it != queue->end(); ++it)
        if (it->Get() == drawing)
        {
            queue->erase(it);
            --drawing->m_handles;
            return;
        }
}

CDrawings::Queue* CDrawings::FindQueue(uint32_t layer)
{
    auto it = m_layers.find(layer);
    return it == m_layers.end() ? nullptr : &it->second;
}

size_t CDrawings::CountHandles(const CString& layer) const
{
    auto it = m_layers.find(HashName(layer));
    return it == m_layers.end() ? 0 : it->second.size();
}

void CDrawings::LoadOrder()
{
    CXmlHandle game;
    std::string reason;
    if (!CXmlNode::LoadFile(game, "game", CFileSystem::kLocData, &reason))
    {
        // Tried again at every frame; said once, and once for both orders
        // that game.xml holds: one document, one line.
        WarningOnce("game.xml", "no drawing or input receiver order: game.xml: " + reason);
        return;
    }
    CXmlNode* draw = game.FindPath("/draw");
    if (!draw)
        return;
    // Every child counts, whatever its name; one without "id" stands for the
    // empty name.
    for (CXmlNode* child = draw->FirstChild(); child; child = child->NextSibling())
        m_order.push_back(HashName(child->GetAttribute("id")));
}

void CDrawings::Draw()
{
    if (CFrame* frame = s_frameSource ? s_frameSource() : nullptr)
        Draw(*frame);
}

void CDrawings::Draw(CFrame& frame)
{
    CDrawings* global = GetGlobal();
    if (!global)
        return;
    if (m_order.empty())
        LoadOrder();
    // The walks below call out to drawings; keep both registries alive.
    CRefPtr<CDrawings> keepThis(this);
    CRefPtr<CDrawings> keepGlobal(global);
    CDrawings* registries[2] = {this, global == this ? nullptr : global};

    // Cover pass: prune dead handles and find the last drawing, in draw
    // order, that hides everything before it, and the first that paints
    // every pixel.
    CDrawing* cover = nullptr;
    CDrawing* painter = nullptr;
    CDrawing* rimPainter = nullptr;
    int rim = 0;
    uint32_t coverLayer = 0;
    bool haveCoverLayer = false;
    for (uint32_t layer : m_order)
    {
        bool layerCovers = false;
        for (CDrawings* registry : registries)
        {
            Queue* queue = registry ? registry->FindQueue(layer) : nullptr;
            if (!queue)
                continue;
            for (size_t i = 0; i < queue->size();)
            {
                CDrawing* drawing = (*queue)[i].Get();
                if (!drawing)
                {
                    queue->erase(queue->begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                drawing->m_currentLayer = layer;
                if (!painter && drawing->PaintsEveryPixel())
                    painter = drawing;
                if (const int band = drawing->StandingRim(); band > 0)
                {
                    rimPainter = drawing;
                    rim = band;
                }
                if (drawing->CoversBelow())
                {
                    cover = drawing;
                    layerCovers = true;
                }
                ++i;
            }
        }
        if (layerCovers)
        {
            coverLayer = layer;
            haveCoverLayer = true;
        }
    }

    if (cover && frame.KeepsLastPicture() && IsStillFrame(cover, coverLayer, registries))
        return;
    m_shownFromCover.clear();
    // Under a cover only the cover is drawn.
    if (painter && (!cover || painter == cover))
        frame.LeaveColourUncleared();
    if (s_partTimer)
        s_partTimer(nullptr);
    const bool begun = frame.BeginFrame();
    if (s_partTimer)
        s_partTimer("frame: clear");
    if (!begun)
        return;
    // Where this frame draws on the screen is followed from here to its swap.
    const Vector4<int> screen = frame.ScreenInside(0);
    CScreenTrail::BeginFrame(Vector2<int>(screen.z, screen.w), frame.KeepsBackBuffer());
    const uint32_t frameNumber = CFrameClock::GetFrame();
    const CDrawing* coverDrawing = cover;

    // An opaque band painted last along the screen's edges (the border) that
    // the back buffer still holds from the last frame is not painted again:
    // until its painter has drawn, nothing is drawn there; after it, what
    // draws there spoils the band for the next frame.
    const Vector4<int> inside = rimPainter && !cover ? frame.ScreenInside(rim) : Vector4<int>(0, 0, 0, 0);
    const bool rimStands = inside.z > 0 && inside.w > 0 && painter && frame.KeepsBackBuffer() && inside == s_rimInside;
    s_rimInside = Vector4<int>(0, 0, 0, 0);
    bool rimPainted = false;
    bool rimSpoiled = false;
    if (rimStands)
        frame.ClipScreen(&inside);

    // Draw pass.
    for (uint32_t layer : m_order)
    {
        const bool hidden = haveCoverLayer && layer != coverLayer;
        for (CDrawings* registry : registries)
        {
            Queue* queue = registry ? registry->FindQueue(layer) : nullptr;
            if (!queue)
                continue;
            // By index: a handle that dies meanwhile reads null and is passed over.
            for (size_t i = 0; i < queue->size(); ++i)
            {
                CDrawing* drawing = (*queue)[i].Get();
                if (!drawing)
                    continue;
                drawing->m_currentLayer = layer;
                if (hidden || (cover && drawing != cover))
                {
                    drawing->Skipped();
                    continue;
                }
                if (s_partTimer)
                    s_partTimer(nullptr);
                drawing->Draw();
                if (s_partTimer)
                    s_partTimer(typeid(*drawing).name());
                if (drawing == rimPainter)
                {
                    if (rimStands)
                        frame.ClipScreen(nullptr);
                    rimPainted = true;
                    rimSpoiled = false;
                }
                else if (rimPainted && !rimSpoiled && !drawing->DrewInside(inside))
                {
                    rimSpoiled = true;
                }
                drawing->m_lastDrawnFrame = frameNumber;
                // With a cover, everything drawn lies from the cover on.
                if (coverDrawing)
                    m_shownFromCover.push_back(drawing);
                cover = nullptr;
            }
        }
        // Past the cover layer every layer is drawn in full.
        if (haveCoverLayer && layer == coverLayer)
            haveCoverLayer = false;
    }

    if (rimStands && !rimPainted)
        frame.ClipScreen(nullptr);
    if (rimPainted && !rimSpoiled && inside.z > 0 && inside.w > 0)
        s_rimInside = inside;
    if (s_partTimer)
        s_partTimer(nullptr);
    frame.SwapBuffers();
    CScreenTrail::EndFrame();
    if (s_partTimer)
        s_partTimer("frame: swap");
}

void CDrawings::SkipLayer(uint32_t layer)
{
    Queue* queue = FindQueue(layer);
    if (!queue)
        return;
    for (size_t i = 0; i < queue->size(); ++i)
        if (CDrawing* drawing = (*queue)[i].Get())
        {
            drawing->m_currentLayer = layer;
            drawing->Skipped();
        }
}

bool CDrawings::IsStillFrame(CDrawing* cover, uint32_t coverLayer, CDrawings* const (&registries)[2]) const
{
    // The drawings the draw pass would call, from the cover on, all still and
    // the same as last frame's.
    size_t next = 0;
    bool fromCover = false;
    for (uint32_t layer : m_order)
    {
        if (layer != coverLayer && !fromCover)
            continue;
        for (CDrawings* registry : registries)
        {
            if (!registry)
                continue;
            const auto found = registry->m_layers.find(layer);
            if (found == registry->m_layers.end())
                continue;
            for (const CWeakPtr<CDrawing>& handle : found->second)
            {
                CDrawing* drawing = handle.Get();
                if (!drawing || (!fromCover && drawing != cover))
                    continue;
                fromCover = true;
                if (next >= m_shownFromCover.size() || m_shownFromCover[next] != drawing || !drawing->IsStill())
                    return false;
                ++next;
            }
        }
    }
    return fromCover && next == m_shownFromCover.size();
}
