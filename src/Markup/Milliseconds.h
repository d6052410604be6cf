// Seconds from a document turned into integer milliseconds of a clock; the
// conversion lives with the other checked ones in Core.
#pragma once

#include "Core/Clamped.h"
