// What decides the fonts of course text, apart from the drawing in base/graphics, so that course data can set it.
#pragma once

#include "base/UnicodeBlocks.h"
#include "base/VekTypes.h"

#include <QString>

struct TTextSettings
{
    // Whose fallback font is used; with LANG_UNDEFINED each text's own letters decide.
    TLanguage TextLanguage = LANG_NONE;
    bool PreferModernFonts = true;
    // Set while instructions are painted, whose phonetic transcriptions get a font of their own.
    bool ForceOwnTextOutput = false;
    QString ThaiFontName = QStringLiteral("Tahoma");

    bool UsesOwnTextOutput() const
    {
        return ForceOwnTextOutput || TextLanguage == LANG_JAPANESE || TextLanguage == LANG_KOREAN ||
               TextLanguage == LANG_CHINESE || TextLanguage == LANG_THAI || TextLanguage == LANG_UNDEFINED;
    }
};

inline TTextSettings& TextSettings()
{
    static TTextSettings settings;
    return settings;
}
