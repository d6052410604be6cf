// The desktop stand-in for the handheld's plug-in library.
#include "Platform/Pdl.h"

extern "C" void PDL_Quit()
{
    // Nothing to tell: no platform service outlives the process here.
}
