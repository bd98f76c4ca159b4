// A font as a plain value, and its measurements in logical pixels, which are the same on every screen and on paper.
// Faces that courses name but this system lacks are mapped to their nearest free equivalents. Main thread only.
#pragma once

#include "platform/core/Color.h"
#include "platform/core/FontStyle.h"
#include "platform/core/Geometry.h"

#include <QString>
#include <QStringList>

#include <string_view>

class QFont;

struct TFont
{
    TFont() = default;
    TFont(QString name, int points, TFontStyles style = {}, TColor color = clBlack);

    // In points.
    int Size() const;
    void SetSize(int points);

    int Ascent() const;
    int Descent() const;
    int LineHeight() const { return Ascent() + Descent(); }
    int TextWidth(const QString& text) const;

    bool operator==(const TFont&) const = default;

    QString Name = QStringLiteral("Arial");
    int PixelSize = 12; // the height of the characters, without the space between lines
    TFontStyles Style;
    TColor Color = clBlack;
};

QFont ToQFont(const TFont& font);

// True also for a face that an installed one stands in for.
bool IsFontInstalled(const QString& face);

// Makes a font file usable by this process. Returns its faces: none when the bytes are no font.
QStringList InstallFont(std::string_view bytes);
