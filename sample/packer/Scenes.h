// Pictures of the sample course: a backdrop with a few sprites on it.
#pragma once

#include <QSize>
#include <QString>

#include <string>

// The scene is "backdrop sprite...", with the main sprite first, or "backdrop speaker + speaker sprite". Returns a JPEG
// file.
std::string RenderScene(const QString& scene, QSize size, const QString& spriteFolder);
// The scene "backdrop speaker prop..." as a JPEG without the speaker, and the speaker alone as a PNG of the same size
// with a transparent ground, so that a video can move him.
struct TStage
{
    std::string Backdrop;
    std::string Speaker;
};
TStage RenderStage(const QString& scene, QSize size, const QString& spriteFolder);
// Renders "NAME.EXT.svg" in the format of that extension.
std::string RenderDrawing(const QString& path);
