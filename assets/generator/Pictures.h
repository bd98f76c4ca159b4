// Paints the layers of a manifest row and treats the result so that it survives what the Player does to it.
#pragma once

#include "Manifest.h"

QByteArray MakePicture(const TManifest& manifest, const TAsset& asset);
