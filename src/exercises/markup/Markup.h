// The markup of exercise texts: words, groups in braces, and backslash escapes.
// docs/formats/exercise-markup.md describes it for those who write exercises.
#pragma once

#include "platform/core/Geometry.h"

#include <QStringList>

#include <vector>

enum class TokenKind
{
    End,
    Text, // a word, a blank, or any other single character
    Tab,
    LineEnd,
    TrackLetter, // "~a": what came before it is heard as that track
    Group,
    Rating,
    BracketOpen,
    BracketClose,
    Link,
    Heading,
    NormalHeight,
    Bullet,
    Microphone,
    ItemIcon,
    PlainIcon,
    MagazineLink,
    Emphasis,
    SmallRaised,
    EmptyBox,
    TickedBox,
    Speaker
};

struct TMarkupToken
{
    TokenKind Kind = TokenKind::End;
    // A group comes with its braces, and a speaker's track letter with its tilde.
    QString Text;
    // Of a check box, or the colour of a bullet from 1 to 3.
    int Number = 0;
};

inline constexpr int MaxMarkupLength = 16383;
inline constexpr int LargestPictureSide = 2048;

// Reads one token off the front. An unknown escape ends the text.
TMarkupToken NextToken(QStringView& rest);
// Whether a word token may go on with this character.
bool ContinuesWord(QChar c);
// Without the marks that only pick a dictionary entry or switch highlighting.
QString ShownText(QString word);

// "{first|second;2}". Groups with the same number accept each other's tiles.
struct TGroup
{
    static constexpr int NoNumber = -1;

    QStringList Alternatives;
    int Number = NoNumber;
};
// Throws EConvertError for a ";" without digits.
TGroup ParseGroup(QStringView group);
// Where ParseGroup would throw, the group has no number.
TGroup ParseGroupLeniently(QStringView group);
// Takes a leading "#01" out of a group, and returns it.
QString TakeGroupKey(QString& group);
// Such a group is no gap.
bool IsCommandGroup(const QString& group);

// "{\PICT:name@size}". A side of 0 follows from the other one.
struct TPictureReference
{
    QString Name;
    TSize Size;
};
bool IsPictureGroup(const QString& group);
TPictureReference ParsePictureGroup(const QString& group);

// A single stop is a regular step. 0 when there is no stop beyond x.
int DistanceToTabStop(const std::vector<int>& stops, int x);
