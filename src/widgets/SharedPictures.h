// Draws the image module's shared pictures, in whichever form each is stored.
#pragma once

#include "base/images/SharedImage.h"
#include "platform/core/Geometry.h"

class TCanvas;

void DrawSharedImage(TCanvas& canvas, TPoint position, SharedImage image, int opacity = 255);
// Where the picture lies when it is centred in the rectangle.
TRect CenteredImageRect(const TRect& rect, SharedImage image);
