// The option sets of the rich-text editor.
#pragma once

#include "platform/core/Color.h"
#include "platform/core/Flags.h"

enum TDisplayOption : unsigned
{
    doParagraph = 0x1,
    doBlank = 0x2,
    doEOF = 0x4,
    doNewLine = 0x8,
    doTab = 0x10,
    doPseudoTab = 0x20,
    doSoftHyphen = 0x40,
    doSoftHyphenMark = 0x80,
    doRightMargin = 0x100,
    doShowSpell = 0x200,
    doShowTiles = 0x400,
    doHighlightAnchor = 0x800,
    doZeroWidthSpace = 0x1000
};
using TDisplayOptions = TFlags<TDisplayOption>;

enum TFontOption : unsigned
{
    foUseDefaultFontName = 0x1,
    foUseDefaultFontSize = 0x2,
    foUseDefaultMarkupColor = 0x4 // a link keeps its font and takes only the link colour
};
using TFontOptions = TFlags<TFontOption>;

enum TEditorOption : unsigned
{
    eoPlainEdit = 0x1,
    eoConfirmEdit = 0x2,
    eoIgnoreSelection = 0x4,
    eoTargetDblClk = 0x8,
    eoCanCopyFrom = 0x10, // a read-only control still selects and copies
    eoUseAnsi = 0x20,
    eoSingleLine = 0x40,
    eoUseDefaultIntlKeys = 0x80, // without effect
    eoRightButtonHyperlink = 0x100,
    eoAllowTypographicalQuote = 0x200
};
using TEditorOptions = TFlags<TEditorOption>;

// The keys that the editor claims from the navigation between controls.
enum TWantKey : unsigned
{
    wkArrowLeftRight = 0x1,
    wkArrowUpDown = 0x2,
    wkTab = 0x4,
    wkReturn = 0x8
};
using TWantKeys = TFlags<TWantKey>;

enum TBorderStyle : std::uint8_t
{
    bsNone,
    bsSingle
};

enum TScrollStyle : std::uint8_t
{
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth
};

struct TNonClientMargin
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool operator==(const TNonClientMargin&) const = default;
};

// The colours of the marks that the display options show.
struct TMarkColors
{
    TColor SymbolColor = clBlack;
    TColor RightMarginColor = clSilver;
    TColor HyphenMarkColor = clSilver;
    TColor HyphenMarkProblemColor = clMaroon;
};

// Where a character lies, in document pixels.
struct TCharInfo
{
    int X = 0;
    int Top = 0; // of its line
    int Width = 0;
    int LineHeight = 0;
    int Baseline = 0;
};

enum class HitTest : unsigned
{
    NearestEdge = 0x1,  // the right half of a character counts for the next position
    Outside = 0x2,      // a point beside or below the text gives the nearest position, not -1
    ReportLineEnd = 0x4 // tells the end of a wrapped line from the start of the next
};
using THitTest = TFlags<HitTest>;

struct TTextHit
{
    int Pos = -1;
    bool AtLineEnd = false;
};
