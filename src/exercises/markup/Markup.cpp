#include "exercises/markup/Markup.h"

#include "base/BFMisc.h"
#include "base/WideUtils.h"
#include "platform/core/Numbers.h"

#include <algorithm>

namespace {

constexpr TCharSet WordStarts = LettersAndDigits + "$',-\x80\x86\x87\xA0\xA2\xA3\xA5\xAA\xB0\xB2\xB3\xB9\xBA";
constexpr TCharSet Digits = "0123456789";
constexpr TCharSet TrackLetters = "#*abcdefghijklmnopqrstuvwxyz";
constexpr QStringView PicturePrefix = u"{\\PICT:";
constexpr TSize StandardPictureSizes[] = {{110, 83}, {106, 80}, {187, 140}, {210, 158}, {300, 225}};

bool At(QStringView rest, const TCharSet& set)
{
    return !rest.isEmpty() && WideCharInSet(rest.front(), set);
}

QString Take(QStringView& rest)
{
    return std::exchange(rest, rest.mid(1)).left(1).toString();
}

bool Accept(QStringView& rest, const TCharSet& set)
{
    return At(rest, set) && !Take(rest).isEmpty();
}

int ReadNumber(QStringView& rest)
{
    return StrToIntDef(PWideReadWhile(rest, Digits), 0);
}

// The text up to the closer, which is passed over.
QString ReadThrough(QStringView& rest, QStringView closer)
{
    const qsizetype end = rest.indexOf(closer);
    return std::exchange(rest, end < 0 ? QStringView() : rest.mid(end + closer.size())).left(end).toString();
}

TMarkupToken ReadRating(QStringView& rest)
{
    if (At(rest, "0123CGLPTVX"))
        return {TokenKind::Rating, Take(rest)};
    if (Accept(rest, "F"))
        return {TokenKind::Rating, "F" + rest.left(1).toString()};
    return {};
}

TMarkupToken ReadMagazineLink(QStringView& rest)
{
    if (!Accept(rest, "("))
        return {TokenKind::MagazineLink};
    const QString anchor = PWideReadUntil(rest, ")\r");
    Accept(rest, ")");
    return {TokenKind::MagazineLink, anchor};
}

TMarkupToken ReadSpeaker(QStringView& rest)
{
    if (Accept(rest, "{"))
        return {TokenKind::Speaker, ReadThrough(rest, u"}")};
    if (!At(rest, TrackLetters))
        return {};
    const QString name = u'~' + Take(rest);
    // The words that the track says, which are not shown, and its letter again.
    if (At(rest, "("))
        ReadThrough(rest, u")");
    Accept(rest, ")");
    Accept(rest, "~");
    Accept(rest, TrackLetters);
    return {TokenKind::Speaker, name};
}

TMarkupToken ReadEscape(QStringView& rest)
{
    using enum TokenKind;
    switch (const QString letter = Take(rest); letter.isEmpty() ? 0 : letter.front().unicode()) {
    case u'R':
        return ReadRating(rest);
    case u'(':
        return {BracketOpen};
    case u')':
        return {BracketClose};
    case u'@':
        return {Link, ReadThrough(rest, u"\\@")};
    case u'F':
        PWideSkipWhile(rest, " ");
        return {Heading};
    case u'N':
        return {NormalHeight};
    case u'#':
        return {Bullet, {}, At(rest, "123") ? Take(rest).toInt() : 1};
    case u'$':
        return {Microphone};
    case u'&':
        return {ItemIcon};
    case u'V':
        return {PlainIcon};
    case u'W':
        return ReadMagazineLink(rest);
    case u'_':
        return {Emphasis};
    case u'§':
        return {SmallRaised};
    case u'o':
        return {EmptyBox, {}, ReadNumber(rest)};
    case u'x':
        return {TickedBox, {}, ReadNumber(rest)};
    case u'~':
        return ReadSpeaker(rest);
    default:
        return {};
    }
}

QString NextAlternative(QStringView& rest, int& number, bool strict)
{
    Accept(rest, "{|");
    QString alternative = PWideReadUntil(rest, ":;|}");
    if (At(rest, ":")) {
        alternative += PWideReadUntil(rest, "|}");
    } else if (Accept(rest, ";")) {
        const QString digits = PWideReadWhile(rest, Digits);
        number = strict ? StrToInt(digits) : StrToIntDef(digits, TGroup::NoNumber);
    } else if (!Accept(rest, "|")) {
        number = TGroup::NoNumber;
    }
    return alternative;
}

TGroup ReadGroup(QStringView group, bool strict)
{
    TGroup parsed;
    while (!group.isEmpty() && !group.startsWith(u'}'))
        parsed.Alternatives << NextAlternative(group, parsed.Number, strict);
    return parsed;
}

} // namespace

TMarkupToken NextToken(QStringView& rest)
{
    using enum TokenKind;
    if (rest.isEmpty() || rest.front().isNull())
        return {};
    if (At(rest, WordStarts))
        return {Text, PWideReadWhile(rest, WordChars)};
    if (At(rest, "{"))
        return {Group, ReadThrough(rest, u"}") + u'}'};
    if (Accept(rest, "\t"))
        return {Tab};
    if (Accept(rest, "\r")) {
        Take(rest);
        return {LineEnd};
    }
    if (Accept(rest, "~"))
        return {TrackLetter, Take(rest)};
    if (Accept(rest, "\\"))
        return ReadEscape(rest);
    const qsizetype length = rest.front().isHighSurrogate() ? 2 : 1;
    return {Text, std::exchange(rest, rest.mid(length)).left(length).toString()};
}

bool ContinuesWord(QChar c)
{
    return WideCharInSet(c, WordChars);
}

QString ShownText(QString word)
{
    static constexpr TCharSet Marks = "\x86\x87\xB0\xB2\xB3\xB9";
    WideDeleteCharsInSet(word, Marks);
    return word;
}

TGroup ParseGroup(QStringView group)
{
    return ReadGroup(group, true);
}

TGroup ParseGroupLeniently(QStringView group)
{
    return ReadGroup(group, false);
}

QString TakeGroupKey(QString& group)
{
    if (!group.startsWith(u"{#"))
        return {};
    QStringView rest = QStringView(group).mid(2);
    QString key = u'#' + PWideReadWhile(rest, Digits);
    group.remove(1, key.size());
    return key;
}

bool IsCommandGroup(const QString& group)
{
    return group.startsWith(u"{\\");
}

bool IsPictureGroup(const QString& group)
{
    return group.startsWith(PicturePrefix);
}

TPictureReference ParsePictureGroup(const QString& group)
{
    QStringView rest = QStringView(group).mid(PicturePrefix.size());
    TPictureReference picture{WideAddDefaultExt(PWideReadUntil(rest, "\r\n;@}"), ".JPG")};
    PWideSkipUntil(rest, "\r\n@}");
    if (!Accept(rest, "@"))
        return picture;
    if (Accept(rest, "S")) {
        if (At(rest, "01234"))
            picture.Size = StandardPictureSizes[Take(rest).toInt()];
        return picture;
    }
    picture.Size.Width = std::min(ReadNumber(rest), LargestPictureSide);
    if (Accept(rest, ","))
        picture.Size.Height = std::min(ReadNumber(rest), LargestPictureSide);
    return picture;
}

int DistanceToTabStop(const std::vector<int>& stops, int x)
{
    if (stops.size() == 1)
        return stops.front() > 0 ? stops.front() - x % stops.front() : 0;
    const auto next = std::ranges::find_if(stops, [&](int stop) { return stop > x; });
    return next == stops.end() ? 0 : *next - x;
}
