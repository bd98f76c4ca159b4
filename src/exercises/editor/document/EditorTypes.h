// What an editor document is made of: its special characters, and the values that its range lists carry.
#pragma once

#include "exercises/editor/document/RangeList.h"
#include "platform/core/Color.h"
#include "platform/core/FontStyle.h"

#include <QChar>

#include <string>

inline constexpr char16_t ParagraphEndChar = u'\r';
inline constexpr char16_t NewLineChar = u'\v';
inline constexpr char16_t ManualBreakChar = 0xA6; // where a line that is too long breaks by preference
inline constexpr char16_t NoBreakSpaceChar = 0xA0;
inline constexpr char16_t ZeroWidthSpaceChar = 0x200B;
inline constexpr char16_t OpeningAnchorChar = 0xE000;
inline constexpr char16_t ClosingAnchorChar = 0xE001;
inline constexpr char16_t NeutralAnchorChar = 0xE002;
inline constexpr char16_t NavyAnchorChar = 0xE003;

constexpr bool IsAnchorChar(QChar c)
{
    return c.unicode() >= OpeningAnchorChar && c.unicode() <= NavyAnchorChar;
}

// The longest font name and the longest markup tag that a stream can hold.
inline constexpr std::size_t MaxStoredNameLength = 40;

struct TCharAttributes
{
    std::string Name; // empty for the default font
    TFontStyles Style;
    TColor Color = clBlack;
    int Size = 0; // in points; 0 for the default size

    bool operator==(const TCharAttributes&) const = default;
};

// Marks the format of phonetic transcriptions, whose font no option overrides.
inline constexpr auto PhoneticStyle = FontStyle(0x80);

enum class AnchorKind : std::uint8_t
{
    None = 0,
    Opening = 1,
    Neutral = 2,
    Closing = 3,
    ClosingLined = 4,
    NeutralNavy = 5
};

struct TAnchor
{
    std::int32_t Id1 = -1;
    std::int32_t Id2 = -1;
    AnchorKind Kind = AnchorKind::None;

    bool IsAssigned() const { return Id1 != -1 || Id2 != -1; }
    bool IsClosing() const { return Kind == AnchorKind::Closing || Kind == AnchorKind::ClosingLined; }
    bool IsNeutral() const { return Kind == AnchorKind::Neutral || Kind == AnchorKind::NeutralNavy; }
    bool StandsFor(QChar c) const
    {
        return (c == OpeningAnchorChar && Kind == AnchorKind::Opening) || (c == ClosingAnchorChar && IsClosing()) ||
               (c == NeutralAnchorChar && Kind == AnchorKind::Neutral) ||
               (c == NavyAnchorChar && Kind == AnchorKind::NeutralNavy);
    }
    bool operator==(const TAnchor&) const = default;
};

enum TSpellCheckStyle : std::uint8_t
{
    scsLine,
    scsThickLine,
    scsJaggedLine
};

struct TSpellMark
{
    TColor Color = clNone;
    TSpellCheckStyle Style = scsLine;

    bool operator==(const TSpellMark&) const = default;
};

using TFormatEntry = TRangeEntry<TCharAttributes>;
using TMarkupEntry = TRangeEntry<std::string>; // the value is the tag: a link's target
using TAnchorEntry = TRangeEntry<TAnchor>;
using TSpellCheckEntry = TRangeEntry<TSpellMark>;

using TFormatList = TRangeList<TCharAttributes>;
using TMarkupList = TRangeList<std::string>;
using TAnchorList = TRangeList<TAnchor>;
using TSpellCheckList = TRangeList<TSpellMark>;
using TTabList = std::vector<int>; // ascending, in pixels
