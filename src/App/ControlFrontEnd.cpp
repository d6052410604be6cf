// The front end's receiver, made with the scope "frontend".
#include "App/ControlFrontEnd.h"

REGISTER_SINGLETON(CControlFrontEnd, "frontend", 50)
