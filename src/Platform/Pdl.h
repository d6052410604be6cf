// The handheld's plug-in library offered one call the game makes at the very
// end, just before SDL is shut down. The desktop has no such library; this
// stand-in keeps the shutdown sequence in the same shape and does nothing.
#pragma once

extern "C" void PDL_Quit();
