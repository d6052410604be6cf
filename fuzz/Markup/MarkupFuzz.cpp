// Fuzz target of interface markup: arbitrary bytes written as the pane
// document "ui/fuzz" in the scratch data directory and loaded through the
// real pane loader, then also handed over as markup text; each pane is laid
// out at two scales and its elements are found, shown and hidden. No GL is
// needed: layout only measures and places.
#include "FuzzTarget.h"

#include "Core/Dictionary.h"
#include "Core/RefPtr.h"
#include "Markup/Div.h"
#include "Markup/DivLine.h"
#include "Markup/DivPane.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
void Exercise(CDivPane* pane)
{
    for (const float scale : {1.0f, 2.5f})
    {
        pane->SetScale(scale);
        pane->Rebuild();
        if (!pane->GetInnerLine())
            std::abort(); // a laid-out pane always has its root line
        const Vector2<float> size = pane->GetSize();
        if (size.x < 0.0f || size.y < 0.0f)
            std::abort();
    }
    if (CDiv* any = pane->FindById("a"))
        any->SetVisible(false);
    CDivPane::SetValue("b", false);
    pane->StartTransition(false);
    pane->IsAnimating();
}
} // namespace

FROG_FUZZ_TARGET(Markup)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    std::error_code ignored;
    std::filesystem::create_directories(dir + "data/ui", ignored);
    if (Fuzz::WriteFile(dir + "data/ui/fuzz.xml", data, size).empty())
        return 0;
    CRefPtr<CDivPane> fromDocument = CDivPane::Load("fuzz");
    Exercise(fromDocument.Get());
    const std::string text = Fuzz::Text(data, size);
    if (!text.empty() && text[0] == '<')
    {
        CRefPtr<CDivPane> fromText = CDivPane::Load(text);
        Exercise(fromText.Get());
    }
    return 0;
}
