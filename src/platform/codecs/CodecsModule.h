// The embedded module that links FFmpeg. It is loaded on first use, so that starting the program does not pay for it.
#pragma once

#include "platform/core/EmbeddedModule.h"

// Throws EModuleError.
const TEmbeddedModule& CodecsModule();
