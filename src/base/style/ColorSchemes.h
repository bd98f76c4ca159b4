// The eleven colour schemes of the Player. Nothing draws in a fixed colour that a scheme has an entry for.
// An entry is a base colour, the colour of a screen element (mostly a link to a base colour) or a picture tint.
#pragma once

#include "platform/core/Color.h"

#include <cstdint>

enum class ColorScheme : std::uint8_t
{
    Default = 0,
    Start = 1,
    Morvane = 2,
    Andavo = 3,
    Amber = 4,
    Gray = 5,
    Kellith = 6,
    Mint = 7,
    Special = 8,
    MintOnWhite = 9,
    FaceLift = 10,
};
inline constexpr int ColorSchemeCount = 11;

enum class SchemeColor : std::uint8_t
{
    // The main colour and its ever darker shades, numbered like their entries.
    Main = 2,
    Shade3 = 3,
    Shade4 = 4,
    Shade5 = 5,
    Shade6 = 6,
    Shade7 = 7,
    Shade8 = 8,
    Shade9 = 9,
    Shade10 = 10,

    Background = 54,
    HeaderBorder = 55,
    TileShade = 56,
    TileFace = 57,
    SlotFace = 58,
    TileFrame = 59,
    Rule = 60,
    NavBar = 61, // also the plan's tool bar
    InstructionBand = 62,
    NavBarHighlight = 63,
    NavBarDisabledText = 64,
    NavBarLine = 67,
    AnswerText = 69, // also emphasis, links and check marks
    MarkHighlight = 70,
    VocaroPanel = 72,
    VocaroLevel = 73,
    InsertionMarker = 77,
    ViewerBand = 78, // viewers and word cards
    ViewerFill = 79,
    ViewerFrame = 80,
    GrammarFrame = 81, // also around the note window and edited word card boxes
    GrammarFill = 82,
    GrammarHeader = 83,
    PlanGridLine = 84,
    PlanSecondaryText = 85,
    ExamText = 86, // also the article on a word card
    PlanBackground = 87,
    Selection = 88,
    DialogBackground = 89, // also a pressed plan header
    ResultBand = 90,
    FolderItemFill = 91,
    DisabledText = 92,
    NotePaper = 97,
    NoteBand = 98,
    HeadingText = 99,
    PillNone = 100,
    PillPoor = 101,
    PillFair = 102,
    PillGood = 103,
    TestBackground = 106,
    NavBarText = 108,
    WordFolderText = 110,
    SuggestionMark = 112,
    CardSentenceFill = 113,
    CardBullet = 114,
    WordText = 115,
    GuideLine = 116,
    ScoreBar = 118,
    ScorePoor = 119,
    ScoreFair = 120,
    ScoreGood = 121,
    Markup = 122,
    RecognitionPanel = 124,
    Hyperlink = 126,
    TitleBandTop = 132,
    TitleBandBottom = 133,
    InstructionFill = 134,
    HelpTreeBackground = 135,
    PrintLabel = 136,
    PrintBox = 137,
    PrintTitleBar = 138,
    PrintText = 139, // also the printed rules
    ResultRule = 140,
};

enum class SchemeTint : std::uint8_t
{
    Symbol = 141,
    Control = 142,
    ListIcon = 143,
    DisabledGlyph = 144,
};

inline constexpr int SchemeEntryCount = 145;

// What a scheme answers for an entry that it leaves undefined.
inline constexpr TColor UndefinedSchemeColor = clRed;

// A change of colour on the 0 to 240 HLS scale. All zero means no tint.
struct THlsShift
{
    static constexpr std::int16_t KeepHue = 32767;

    std::int16_t Hue = 0;
    std::int16_t LightnessShift = 0;
    std::int16_t SaturationShift = 0;

    constexpr bool IsNone() const { return *this == THlsShift{}; }
    constexpr bool operator==(const THlsShift&) const = default;
};

void SetColorScheme(ColorScheme scheme);
ColorScheme CurrentColorScheme();

TColor GetSchemeColor(SchemeColor entry);
THlsShift GetSchemeTint(SchemeTint entry);

inline constexpr int NoLevelLimit = -1;

// The background of a nesting level, lighter with depth. Levels from the limit on get the main colour.
TColor GetLevelColor(int level, int limit = NoLevelLimit);
