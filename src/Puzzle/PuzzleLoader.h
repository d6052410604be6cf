// CPuzzleLoader: the deferred switch into a puzzle that a screen transition
// or a delayed call runs. From the front end it enters the main game first;
// an empty name leaves the game for the front end instead.
#pragma once

#include "Core/Base.h"

#include <string>

class CPuzzleLoader : public CCallback
{
public:
    explicit CPuzzleLoader(const std::string& name) : m_name(name) {}

    void Invoke() override { Run(); }
    void Run();

    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};
