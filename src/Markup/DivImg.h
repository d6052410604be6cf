// CDivImg: a picture in the flow. Its "src" material fills its box; its
// children, whatever their names, are frames (a material and uvs each), of
// which "frame" picks the one drawn over it. Inside a held link it sinks with
// the link's words.
#pragma once

#include "Markup/Div.h"

#include <vector>

class CDivImg : public CDiv
{
public:
    CDivImg();

    void LoadAttributes(CXmlNode* node) override;
    void LoadChildren(CXmlNode* node) override;
    void Draw() override;
    void AppendLook(CLook& look) override;

    uint32_t GetFrameIndex() const { return m_frameIndex; }
    const std::vector<CQuadList>& GetFrames() const { return m_frames; }

private:
    uint32_t m_frameIndex = 0;
    std::vector<CQuadList> m_frames;
};
