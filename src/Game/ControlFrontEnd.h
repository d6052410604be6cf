// CControlFrontEnd: the front end's receiver, made with the scope "frontend";
// it takes nothing.
#pragma once

#include "Core/Base.h"
#include "Core/Control.h"
#include "Core/Singleton.h"

class CControlFrontEnd : public CBase, public CControl, public CSingleton<CControlFrontEnd>
{
};
