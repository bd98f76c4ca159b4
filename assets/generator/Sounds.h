// Plays the notes of a manifest row on a soft, bell-like instrument.
#pragma once

#include "Manifest.h"

QByteArray MakeChime(const TAsset& asset);
