// The fonts of the Player's screens, by purpose. Each has a face-lift and a classic definition.
#pragma once

#include "platform/gui/Font.h"

#include <cstdint>
#include <string>

enum class FontId : std::uint8_t
{
    ViewerTitle = 2,
    ViewerText = 3,
    GrammarWords = 4,
    Instruction = 5,
    ExerciseText = 6,
    ExerciseHeading = 7,
    FolderCaption = 8,
    Score = 9,
    NavCaption = 10, // face-lift layout only
    Bubble = 11,
    PlanTree = 12,
    PlanHeader = 13,
    HelpTree = 14,
    FilterTree = 15,
    TrainerLabel = 16,
    QueryHeading = 17,
    NavTimer = 18,
    CalibrationHint = 19,
    CardWord = 20,
    CardText = 21,
    ResultCaption = 22,
    GrammarText = 23, // also the note window
};

struct TFontSpecifier
{
    std::string Name;
    int Size = 0; // points
    TColor Color = clBlack;
    TColor Color2 = clBlack;
    TColor Color3 = clBlack;
    TFontStyles Style;

    bool operator==(const TFontSpecifier&) const = default;
};

// A cleared record for a font that the current layout does not define.
TFontSpecifier GetFontDef(FontId id);

// The same as a font for a canvas; the default font where there is no definition.
TFont GetFont(FontId id);

// The pixel height of a line in that font.
int GetFontTextHeight(FontId id);
