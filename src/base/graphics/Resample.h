// Scaling of pictures in high quality, with the Lanczos filter of radius 3.
#pragma once

#include "platform/gui/Bitmap.h"

// The picture at a new logical size and scale. Transparent pixels lend no colour to their neighbours.
TBitmap Stretch(const TBitmap& source, int width, int height, int scale = 1);
