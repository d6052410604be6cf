// Angles in degrees brought into one turn around zero, so a turn between two
// orientations takes the shorter way.
#pragma once

// The angle wrapped into [-180, 180): a + 180 reduced modulo 360 (floored),
// minus 180; 180 gives -180.
float WrapDegrees(float degrees);
