// CDivText: running text in a pane. It expands the dictionary references in
// its content, then either lays the result out as markup (when it holds a
// "<") or splits it into one word element (CDivWord) per word, which the flow
// wraps. Its "transitionmap" staggers the words' reveal over its own
// show transition: (start, span, word fraction, jitter). In a pane that does
// not follow text changes it shows, at every later layout, the text of its
// first one.
#pragma once

#include "Markup/Div.h"

class CDivText : public CDiv
{
public:
    CDivText();

    void LoadAttributes(CXmlNode* node) override;
    CRefPtr<CDivLine> Place(CDivLine* current) override;
    // Word shadows and backgrounds go under the words in the normal pass.
    void Draw() override;
    void DrawShadow() override {}

    const std::string& GetContent() const { return m_content; }
    void SetContent(const std::string& content)
    {
        m_content = content;
        m_kept = false;
    }
    const Vector4<float>& GetTransitionMap() const { return m_transitionMap; }

private:
    // The content as expanded at the first layout, and whether it is held.
    const std::string& Expanded();

    std::string m_content;
    std::string m_shown;
    bool m_kept = false;
    Vector4<float> m_transitionMap;
};
