// The language whose fallback font the text output uses for characters that a control's own font lacks.
// The project sets it when its translation language needs one.
#pragma once

#include "base/VekTypes.h"

inline TLanguage TextLanguage = LANG_NONE;
