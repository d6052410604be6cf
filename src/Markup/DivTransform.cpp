// The transform element; see DivTransform.h.
#include "Markup/DivTransform.h"

#include "Core/ControlEvent.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/Scheduler.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"
#include "Markup/DivPane.h"
#include "Markup/ElementFactory.h"

namespace
{
CRefPtr<CDiv> MakeTransform()
{
    return CRefPtr<CDiv>::Adopt(new CDivTransform);
}
// A view shows its pane at most a thousand times nearer or farther.
constexpr float kMinZoom = 0.001f;
constexpr float kMaxZoom = 1000.0f;
} // namespace

REGISTER_ELEMENT(Transform, "Transform", &MakeTransform)

CDivTransform::CDivTransform() : CDiv("transform", false, false) {}

void CDivTransform::LoadAttributes(CXmlNode* node)
{
    // The children are views, not elements: the base attributes are not read.
    m_views.clear();
    if (!node)
        return;
    for (CXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
    {
        if (child->Name() == "__content")
            continue;
        CPanZoom view;
        CNumberReader numbers(*child);
        view.pan = numbers.Float2(*child, "pan", view.pan, -kMaxLength, kMaxLength);
        // A zoom divides: it may not be 0.
        view.zoom = numbers.Float(*child, "zoom", 1.0f, kMinZoom, kMaxZoom);
        view.time = numbers.Float(*child, "time", 0.0f, 0.0f, kMaxSeconds);
        m_views[child->Name()] = view;
    }
    if (!m_views.empty() && !m_registered)
    {
        RegisterId("ui");
        m_registered = true;
    }
}

bool CDivTransform::OnCommand(const CControlEvent& e)
{
    const auto it = m_views.find(e.command.name);
    if (it == m_views.end())
        return false;
    CDiv* root = CDiv::GetRoot();
    if (root && root->GetTag() == "pane")
    {
        const CPanZoom& view = it->second;
        CDivPane::ViewState state;
        state.panX = view.pan.x;
        state.panY = view.pan.y;
        state.zoom = view.zoom;
        state.time = view.time;
        static_cast<CDivPane*>(root)->AnimateView(state);
    }
    return false;
}
