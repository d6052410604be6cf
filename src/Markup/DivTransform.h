// CDivTransform: named pan and zoom views of its pane. A command named like
// one of its views animates the pane toward that view; the command goes on to
// other receivers as well.
#pragma once

#include "Core/Control.h"
#include "Markup/Div.h"

#include <map>
#include <string>

class CDivTransform : public CDiv, public CControl
{
public:
    struct CPanZoom
    {
        Vector2<float> pan;
        float zoom = 1.0f;
        float time = 0.0f; // seconds
    };

    CDivTransform();

    void LoadAttributes(CXmlNode* node) override;
    bool OnCommand(const CControlEvent& e) override;

    const std::map<std::string, CPanZoom>& GetViews() const { return m_views; }

private:
    std::map<std::string, CPanZoom> m_views;
    bool m_registered = false;
};
