// Colours that no colour scheme changes and that controls in more than one folder draw with. A course that wants
// other colours here has no way to ask for them.
#pragma once

#include "platform/core/Color.h"

// The flat groove of the face-lift style: the voice-command meter, the speed slider, and the strip that stands in
// for the meter where a screen is printed.
inline constexpr TColor FaceLiftGrooveFill = 0xD0D5D6;
inline constexpr TColor FaceLiftGrooveEdge = 0xE9E9E9;

// The checkered placeholder of a product or folder picture that the course lacks.
inline constexpr TColor MissingPictureColor = 0xCCCCFF;
