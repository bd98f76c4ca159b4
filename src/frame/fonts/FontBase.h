// Fonts that the Player or a course carries, installed for this process only where the system lacks them.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

enum EmbeddedFontStyle : unsigned char
{
    EmbeddedBold = 1,
    EmbeddedItalic = 2,
    EmbeddedUnderline = 4,
    EmbeddedStrikeOut = 8
};

struct TEmbeddedFont
{
    QString Name;
    // A container item with the font file; when empty, Data holds the file.
    QString ItemName;
    unsigned char Style = 0;
    std::optional<std::string> Data;
};
using TEmbeddedFonts = std::vector<TEmbeddedFont>;

// Entries without a name are passed over. Throws for a missing item or missing data; the entries before it stay
// installed.
void InstallFonts(const TEmbeddedFonts& fonts);
// Whether the system or an earlier installation has the face in that style.
bool IsFontPresent(const QString& name, unsigned char style);
// Every font that InstallFonts has installed from memory.
const TEmbeddedFonts& InstalledFonts();
