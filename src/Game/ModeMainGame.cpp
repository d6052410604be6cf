// Registration of the main-game mode.
#include "Game/ModeMainGame.h"

#include "Core/StringUtil.h"

namespace
{
CRefPtr<CMode> MakeMainGame(const std::string& name)
{
    return CRefPtr<CMode>::Adopt(new CModeMainGame(StringToLower(name)));
}
} // namespace

REGISTER_MODE("MainGame", &MakeMainGame)
