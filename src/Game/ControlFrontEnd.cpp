// The front end's receiver, made with the scope "frontend".
#include "Game/ControlFrontEnd.h"

REGISTER_SINGLETON(CControlFrontEnd, "frontend", 50)
