// Fuzz target of the particles document: arbitrary bytes written as
// "particles" in the scratch data directory, every effect it names (the first
// few) created through the real loader, switched on, emitting and run for a
// few updates on a stepped clock. No GL is needed: updates only fill the
// batches.
#include "FuzzTarget.h"

#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/XmlNode.h"
#include "Graphics/Particles.h"

#include <cstdlib>
#include <string>
#include <vector>

FROG_FUZZ_TARGET(Particles)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    if (Fuzz::WriteFile(dir + "data/particles.xml", data, size).empty())
        return 0;
    CXmlHandle document;
    if (!CXmlNode::ParseText(document, Fuzz::Text(data, size), false) || !document.Root())
        return 0;

    std::vector<std::string> names;
    for (CXmlNode* child = document.Root()->FirstChild(); child && names.size() < 4; child = child->NextSibling())
        names.push_back(child->Name());

    CGame* game = CGame::Get();
    for (const std::string& name : names)
    {
        CRefPtr<CParticles> effect = CParticles::Create(name);
        if (effect->GetPoolSize() < 0 || effect->GetPoolSize() > CParticles::kMaxPool)
            std::abort();
        effect->SetEnabled(true);
        effect->Emit(Vector2<float>(10.0f, 20.0f), 0.05f);
        for (int frame = 0; frame < 6; ++frame)
        {
            CFrameClock::Advance(40);
            game->Tick();
            effect->Update(0.04f);
        }
        if (effect->GetPool().size() > static_cast<size_t>(CParticles::kMaxPool) ||
            effect->GetBatch().GetQuadCount() > CParticles::kMaxPool)
            std::abort();
        effect->SetEnabled(false);
    }
    return 0;
}
