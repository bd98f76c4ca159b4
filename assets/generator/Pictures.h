// Paints the layers of a manifest row and treats the result so that it survives what the Player does to it.
#pragma once

#include "Manifest.h"

// The picture has `scale` pixels each way for every pixel of the row's size.
QByteArray MakePicture(const TManifest& manifest, const TAsset& asset, int scale = 1);
