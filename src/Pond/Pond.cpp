// Ponds, the current-pond reference, the light vector and the layer draw time.
#include "Pond/Pond.h"

#include "Core/Drawings.h"
#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Core/WeakPtr.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/OpenGL.h"
#include "Graphics/Texture.h"
#include "Graphics/View.h"
#include "Pond/Layer.h"
#include "Pond/LayerBoard.h"
#include "Pond/PondCreatures.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <typeinfo>

namespace
{
CRule<int> s_animationInterval("interval/animation");

// Made on first use, so a pond created early finds them ready.
CWeakPtr<CBase>& Current()
{
    static CWeakPtr<CBase> current;
    return current;
}

// One direction shared by every pond: the last treatment loaded sets it, and a load that finds no
// usable treatment leaves the earlier one standing.
Vector3<float>& LightVector()
{
    static Vector3<float> light(-0.3f, 0.15f, -0.2f);
    return light;
}

int s_layerDrawTime = 0;

constexpr float kDegrees = 6.28318530717958647692f / 360.0f;

// Every comma-separated capability word holds; blanks around a word are
// ignored and an empty list passes.
bool CapabilitiesPass(const std::string& list)
{
    // The end of the list, not a count, stops the loop, so every word before it has been tested by
    // then.
    for (unsigned n = 0;; ++n)
    {
        const char* field = StringGetField(list, n);
        if (!field)
            return true;
        std::string word(field);
        const size_t first = word.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            continue;
        // Cuts the blanks off both ends: for "  ab " first is 2 and the last non-blank is 3, so
        // two characters are taken.
        word = word.substr(first, word.find_last_not_of(" \t\r\n") - first + 1);
        if (!COpenGL::Get()->TestCapability(word.c_str()))
            return false;
    }
}
} // namespace

// One set of hooks for the whole program. SetEnticeTargets calls startEntice through it, and only
// when it has been set.
CPondCreatures& CPondCreatures::Get()
{
    static CPondCreatures hooks;
    return hooks;
}

CPond::CPond()
{
    Register("pond");
    s_animationInterval.Load();
    Schedule(s_animationInterval.value > 0 ? s_animationInterval.value : 25);
}

CPond::~CPond()
{
    scheduled = false;
    ReleaseLayers();
}

CRefPtr<CPond> CPond::Create(const std::string& name)
{
    CRefPtr<CPond> pond = CRefPtr<CPond>::Adopt(new CPond);
    pond->Load(name);
    // Set only after the load, so while the layers are being built GetCurrent still answers with
    // the earlier pond. A load that failed does not stop this: the empty pond becomes current too.
    Current() = static_cast<CBase*>(pond.Get());
    return pond;
}

CPond* CPond::GetCurrent()
{
    return FromBase(Current().Get());
}

const Vector3<float>& CPond::GetLightVector()
{
    return LightVector();
}

int CPond::GetLayerDrawTime()
{
    return s_layerDrawTime;
}

void CPond::ReleaseLayers()
{
    // The kept picture shows the layers about to go. Releasing it also marks it invalid, so layers
    // loaded later are never compared with it.
    m_backdrop.Release();
    // Layers go front to back while the list keeps its length, leaving null entries until the
    // clear; the walks over the list test for null.
    for (CRefPtr<CLayer>& layer : m_layers)
        layer.Reset();
    m_layers.clear();
}

void CPond::Complain(const std::string& reason) const
{
    // Every puzzle of a chapter loads its pond again: one line for the
    // document, not one for each puzzle.
    const std::string line = "pond \"" + m_name + "\" (pond/" + m_name + ".xml): " + reason;
    WarningOnce(line, line);
}

bool CPond::Load(const std::string& name)
{
    // The name comes first because Complain builds its line from it. The old layers go before the
    // document is read, so a failed load leaves none behind.
    m_name = name;
    ReleaseLayers();
    CXmlHandle document;
    std::string reason;
    if (!CXmlNode::LoadFile(document, "pond/" + name, 0, &reason) || !document.Root())
    {
        Complain(reason + "; the pond is empty");
        return false;
    }
    return LoadFromRoot(*document.Root());
}

bool CPond::LoadFromRoot(CXmlNode& root)
{
    // Needed for callers that come here directly; after Load there is nothing left to let go.
    ReleaseLayers();
    for (CXmlNode* child = root.FirstChild(); child; child = child->NextSibling())
        if (child->Name() == "audio")
        {
            // Read before a treatment is chosen, so a pond left without layers still knows its
            // music. Only the first audio element counts.
            m_musicName = child->GetAttribute("music");
            break;
        }

    CXmlNode* treatment = nullptr;
    // Tells a document with no treatment from one whose treatments all failed their caps, for the
    // warning below.
    bool any = false;
    for (CXmlNode* child = root.FirstChild(); child; child = child->NextSibling())
    {
        if (child->Name() != "treatment")
            continue;
        any = true;
        // Document order is the order of preference: a treatment with empty caps always passes and
        // hides those after it.
        if (CapabilitiesPass(child->GetAttribute("caps")))
        {
            treatment = child;
            break;
        }
    }
    if (!treatment)
    {
        Complain(any ? "no treatment suits this display; the pond is empty" : "it has no treatment; the pond is empty");
        return false;
    }

    // A direction: its length is divided away, and must stay finite.
    const Vector3<float> defaultLight(-0.3f, 0.15f, -0.2f);
    CNumberReader numbers(*treatment);
    // With each part held within a million, the sum of squares stays near 3e12 at most, well
    // inside a float.
    Vector3<float> light = numbers.Float3(*treatment, "lightvector", defaultLight, -1.0e6f, 1.0e6f);
    float lengthSquared = light.x * light.x + light.y * light.y + light.z * light.z;
    // Written as a negation so that a NaN is refused as well. The limit is a length of 0.0001:
    // 0.00005,0,0 squares to 2.5e-9 and is replaced by the default.
    if (!(lengthSquared > 1e-8f))
    {
        // No length points nowhere: every lit leaf would go dark.
        numbers.Refuse(*treatment, "lightvector", "a direction of no length", "using -0.3,0.15,-0.2");
        light = defaultLight;
        lengthSquared = light.x * light.x + light.y * light.y + light.z * light.z;
    }
    // The default has a squared length of 0.1525, a length of about 0.39, and becomes roughly
    // -0.77, 0.38, -0.51.
    light *= 1.0f / std::sqrt(lengthSquared);
    // Stored before the layers are made, so one that asks for the light while being built gets
    // this treatment's.
    LightVector() = light;

    for (CXmlNode* child = treatment->FirstChild(); child; child = child->NextSibling())
    {
        if (child->Name() != "layer")
            continue;
        // Document order becomes drawing order, back to front, and the first layer is the one
        // PaintsScreen judges. A layer that could not be made is left out, so loading adds no null
        // entries.
        CRefPtr<CLayer> layer = CLayer::Create(this, *child);
        if (layer)
            m_layers.push_back(layer);
        else
            Complain("a layer of type \"" + child->GetAttribute("type") + "\" is not a kind of layer; skipped");
    }
    // True even when every layer was skipped: it says that a treatment was found, not that
    // anything will be drawn.
    return true;
}

void CPond::Update(float seconds)
{
    m_time += seconds;
    // Turns the factors below into degrees per second. After one second x is sin 55° times sin
    // 43°, about 0.56; a product of two sines stays within -1 and 1. The wobble is set before the
    // layers update, so they can follow this tick's value.
    const float t = m_time * kDegrees;
    m_wobble.x = std::sin(55.0f * t) * std::sin(43.0f * t);
    m_wobble.y = std::sin(39.0f * t) * std::sin(51.0f * t);
    for (const CRefPtr<CLayer>& layer : m_layers)
    {
        if (!layer)
            break;
        layer->Update(seconds);
    }
}

bool CPond::PaintsScreen() const
{
    // A registered first layer is drawn elsewhere, not by this pond's Draw, so it cannot count as
    // painting the screen here.
    if (m_layers.empty() || !m_layers[0] || m_layers[0]->IsRegistered() || !m_layers[0]->CoversViewOpaquely())
        return false;
    const CMaterial* material = m_layers[0]->GetQuads().GetMaterial();
    // A picture not loaded leaves the layer undrawn; an alpha test may leave
    // pixels out.
    const CRefPtr<CTexture> picture = material->GetTexture(0);
    if (!picture || !picture->HasName() || material->GetAlphaThreshold() >= 0.0f || material->IsNullStyle())
        return false;
    const CView& view = CView::Current();
    const Vector4<int>& port = view.GetViewport();
    const Vector2<int> screen = CDisplay::GetViewSize();
    // The viewport must start at 0,0 and match the screen's size: one starting at x = 10 would
    // leave a strip unpainted.
    return CGraphics::Get()->DrawsToScreen() && view.GetType() == CView::kOrtho && port.x == 0 && port.y == 0 &&
           port.z == screen.x && port.w == screen.y;
}

void CPond::Draw()
{
    // The frame left the screen's colour to this draw when it could paint
    // every pixel; it clears it now if it finds it cannot.
    CGraphics* graphics = CGraphics::Get();
    if (graphics->OwesColourClear())
    {
        if (PaintsScreen())
            graphics->ForgiveColourClear();
        else
            graphics->PayColourClear();
    }
    Current() = static_cast<CBase*>(this);
    const int now = static_cast<int>(CGame::Get()->GetTime());
    for (const CRefPtr<CLayer>& layer : m_layers)
    {
        if (!layer)
            break;
        // Every layer gets the same time, read once above. It is set before any wobblers are built
        // and before the backdrop may render layers into its picture.
        s_layerDrawTime = now;
        layer->BuildWobblers();
    }
    // The still layers at the back come from the kept backdrop when they can.
    const CDrawings::PartTimer timer = CDrawings::GetPartTimer();
    // Compared after the draw, so the timer's label can tell a picture drawn afresh from one shown
    // again.
    const int renders = m_backdrop.GetRenders();
    if (timer)
        timer(nullptr);
    const size_t kept = m_backdrop.Draw(m_layers);
    if (timer)
        timer(kept == 0                              ? "pond: no kept picture"
              : m_backdrop.GetRenders() != renders ? "pond: kept picture drawn afresh and shown"
                                                   : "pond: kept picture shown");
    // Set anew for every layer each frame, because the kept run can shrink or vanish. With kept at
    // 3, layers 0 to 2 have their picture kept and only layer 2 can have its overlay kept; with
    // kept at 0 all flags are cleared.
    for (size_t i = 0; i < m_layers.size() && m_layers[i]; ++i)
    {
        m_layers[i]->SetPictureKept(i < kept);
        m_layers[i]->SetOverlayKept(i + 1 == kept && m_backdrop.KeepsOverlay());
    }
    Vector4<int> overlayClip;
    const bool clipsOverlay = kept > 0 && m_backdrop.GetOverlayClip(overlayClip);
    for (size_t i = 0; i < m_layers.size() && m_layers[i]; ++i)
    {
        // Kept layers are drawn too: the flags set above tell them what the backdrop already
        // shows.
        CLayer* layer = m_layers[i].Get();
        if (layer->IsRegistered())
            continue;
        if (timer)
            timer(nullptr);
        if (clipsOverlay && i + 1 == kept)
        {
            CGraphics* graphics = CGraphics::Get();
            // Limits the last kept layer to the part of the overlay the picture does not hold yet.
            // The scissor must end before the next layer, which would otherwise be cut as well.
            graphics->ScissorScreen(overlayClip);
            layer->Draw();
            graphics->EndScissor();
        }
        else
        {
            layer->Draw();
        }
        if (timer)
            timer(("pond: layer " + std::string(typeid(*layer).name()) + " " + layer->GetName()).c_str());
    }
    // A pass of its own, so that it starts only once this pond's layers have all been drawn;
    // registered layers are included.
    for (const CRefPtr<CLayer>& layer : m_layers)
    {
        if (!layer)
            break;
        layer->PostDraw();
    }
}

CLayer* CPond::FindLayer(const std::string& name) const
{
    for (const CRefPtr<CLayer>& layer : m_layers)
        if (layer && layer->GetName() == name)
            return layer.Get();
    return nullptr;
}

void CPond::ForEachLayer()
{
    for (const CRefPtr<CLayer>& layer : m_layers)
        if (layer)
            layer->OnLayout();
}

void CPond::SetOffset(const Vector2<float>& offset)
{
    // An unchanged offset must not renew the stamp, or MovedRecently would stay true while nothing
    // moves.
    if (offset == m_offset)
        return;
    m_offsetStamp = CFrameClock::GetTicks();
    m_offset = offset;
    for (const CRefPtr<CLayer>& layer : m_layers)
    {
        if (!layer)
            break;
        // Height scales the scroll: an offset of 10 moves a layer of height 0.5 by 5, and one of
        // height 0 not at all.
        layer->SetOffset(offset * layer->GetHeight());
    }
}

bool CPond::MovedRecently() const
{
    // With a stamp of 1000 this holds through 1089 and ends at 1090.
    return static_cast<int>(CFrameClock::GetTicks() - m_offsetStamp) < 90;
}

void CPond::SetEnticeTargets(const std::vector<Vector2<float>>& cells)
{
    if (auto entice = CPondCreatures::Get().startEntice)
        entice(cells);
    // The class name is what makes the cast below valid, so only a layer reporting exactly this
    // name is given the cells.
    for (const CRefPtr<CLayer>& layer : m_layers)
        if (layer && static_cast<const std::string&>(layer->GetClassName()) == "CLayerBoard")
            static_cast<CLayerBoard*>(layer.Get())->SetLitKnobs(cells);
}
