// CDivA: a link in running text. A tap on it posts its "href" as a message
// with its "value"; a web address is handed to the desktop's opener instead.
// Its words sink while it is held; a throttle keeps a double tap from acting
// twice.
#pragma once

#include "Markup/Div.h"

class CDivA : public CDiv
{
public:
    // Never settled: a link follows the pointer and its own clock.
    bool IsSettled() override { return false; }
    CDivA();

    void LoadAttributes(CXmlNode* node) override;
    void Draw() override;
    bool IsLinkRaised() override { return false; }
    bool IsLinkPressed() override;
    bool OnMove(const CControlEvent& e) override;
    bool OnLeftDown(const CControlEvent& e) override;
    bool OnLeftUp(const CControlEvent& e) override;
    // A link that leads somewhere.
    bool IsButton() const override { return !m_href.empty(); }

    // Whether an href is a web address for the opener: the prefix is
    // "http://" or "https://", spelt exactly so.
    static bool IsWebAddress(const std::string& href);

    // The opener of web addresses; tests put a recorder here.
    using Opener = void (*)(const std::string& address);
    static void SetOpener(Opener opener);

    bool IsPressed() const { return m_pressed; }
    const std::string& GetHref() const { return m_href; }

private:
    bool m_pressed = false;
    Vector2<float> m_pressPoint = Vector2<float>::Max;
    float m_throttle = 1.0f;
    int32_t m_throttleEnd = 0;
    std::string m_href;
    std::string m_value;
};
