// How far the picture is from the sound, as heard at a real sound server.
#pragma once

#include "vorbeo/Host.h"

// A host that reads plain files.
THostCallbacks FileCallbacks();

void ReportLipSync();
