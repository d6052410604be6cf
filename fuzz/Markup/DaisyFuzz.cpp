// Fuzz target of the "daisy" document: arbitrary bytes written as the
// document, the flower built through the real loader, then its petals
// dropped and popped for a while. Nothing is drawn.
#include "FuzzTarget.h"

#include "Markup/Daisy.h"

#include <cstdlib>
#include <string>

namespace
{
float s_score = 0.0f;
float FuzzScore()
{
    return s_score;
}
} // namespace

FROG_FUZZ_TARGET(Daisy)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    if (Fuzz::WriteFile(dir + "data/daisy.xml", data, size).empty())
        return 0;
    CDaisy::SetScoreSource(&FuzzScore);
    CDaisy daisy;
    daisy.SetShadowOffset(Vector2<float>(0.1f, 0.1f));
    if (daisy.GetPetalQuads().GetQuadCount() > static_cast<int>(daisy.GetPetals().size()) + 1)
        std::abort();
    for (float score : {0.0f, 1.0f, 0.5f})
    {
        s_score = score;
        for (int step = 0; step < 8; ++step)
            daisy.Animate(0.25f);
    }
    daisy.SetHold(true);
    CDaisy::SetScoreSource(nullptr);
    return 0;
}
