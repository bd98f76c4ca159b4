#include "platform/core/Text.h"

#include <algorithm>
#include <array>

namespace {

// Where code page 1252 differs from Latin-1.
constexpr unsigned FirstSpecialByte = 0x80;
constexpr std::array<char16_t, 32> SpecialCharacters = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsSpecialByte(unsigned code)
{
    return code - FirstSpecialByte < SpecialCharacters.size();
}

std::array<char, 256> MakeCaseTable(QChar (*map)(QChar))
{
    std::array<char, 256> table{};
    for (int code = 0; code < 256; ++code)
        table[code] = WideToAnsi(map(AnsiToWide(char(code))).unicode()).value_or(char(code));
    return table;
}

QString DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    QString text(qsizetype(bytes.size() / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(uchar(bytes[2 * i + bigEndian]), uchar(bytes[2 * i + !bigEndian]));
    return text;
}

template <class Text, class Fold>
int CompareFolded(Text a, Text b, Fold fold)
{
    const auto common = std::min(a.size(), b.size());
    for (decltype(a.size()) i = 0; i < common; ++i) {
        if (a[i] != b[i] && fold(a[i]) != fold(b[i]))
            return fold(a[i]) < fold(b[i]) ? -1 : 1;
    }
    return (a.size() > b.size()) - (a.size() < b.size());
}

} // namespace

char16_t AnsiToWide(char c)
{
    const unsigned code = uchar(c);
    return IsSpecialByte(code) ? SpecialCharacters[code - FirstSpecialByte] : char16_t(code);
}

std::optional<char> WideToAnsi(char16_t c)
{
    if (c < 0x100 && !IsSpecialByte(c))
        return char(c);
    const auto found = std::ranges::find(SpecialCharacters, c);
    if (found == SpecialCharacters.end())
        return std::nullopt;
    return char(FirstSpecialByte + (found - SpecialCharacters.begin()));
}

QString AnsiToWide(std::string_view text)
{
    QString wide(qsizetype(text.size()), Qt::Uninitialized);
    std::ranges::transform(text, wide.data(), [](char c) { return QChar(AnsiToWide(c)); });
    return wide;
}

std::string WideToAnsi(QStringView text, char replacement)
{
    std::string narrow(text.size(), '\0');
    std::ranges::transform(text, narrow.begin(),
                           [=](QChar c) { return WideToAnsi(c.unicode()).value_or(replacement); });
    return narrow;
}

bool FitsAnsi(QStringView text)
{
    return std::ranges::all_of(text, [](QChar c) { return WideToAnsi(c.unicode()).has_value(); });
}

std::string Utf8Encode(QStringView text)
{
    return text.toUtf8().toStdString();
}

QString Utf8Decode(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString DecodeMarkedText(std::string_view bytes)
{
    return bytes.starts_with(Utf8Bom) ? Utf8Decode(bytes.substr(Utf8Bom.size())) : AnsiToWide(bytes);
}

std::string EncodeMarkedText(QStringView text)
{
    if (FitsAnsi(text)) {
        std::string narrow = WideToAnsi(text);
        if (!narrow.starts_with(Utf8Bom))
            return narrow;
    }
    return std::string(Utf8Bom) + Utf8Encode(text);
}

QString DecodeTextFile(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE"))
        return DecodeUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return DecodeUtf16(bytes.substr(2), true);
    return DecodeMarkedText(bytes);
}

QChar WideUpperCase(QChar c)
{
    // The micro sign is a symbol here, and must not turn into a Greek letter.
    return c == u'µ' ? c : c.toUpper();
}

QChar WideLowerCase(QChar c)
{
    return c.toLower();
}

QString WideUpperCase(QString text)
{
    for (QChar& c : text)
        c = WideUpperCase(c);
    return text;
}

QString WideLowerCase(QString text)
{
    for (QChar& c : text)
        c = WideLowerCase(c);
    return text;
}

char AnsiUpperCase(char c)
{
    static const auto table = MakeCaseTable(WideUpperCase);
    return table[uchar(c)];
}

char AnsiLowerCase(char c)
{
    static const auto table = MakeCaseTable(WideLowerCase);
    return table[uchar(c)];
}

std::string AnsiUpperCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = AnsiUpperCase(c);
    return result;
}

std::string AnsiLowerCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = AnsiLowerCase(c);
    return result;
}

int CompareText(QStringView a, QStringView b)
{
    return CompareFolded(a, b, [](QChar c) { return WideUpperCase(c).unicode(); });
}

int CompareText(std::string_view a, std::string_view b)
{
    return CompareFolded(a, b, [](char c) { return uchar(AnsiUpperCase(c)); });
}

bool SameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}

bool AnsiSameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}

qsizetype RemoveMnemonicMarks(QString& text)
{
    qsizetype marked = -1;
    for (qsizetype at = text.indexOf('&'); at >= 0 && at + 1 < text.size(); at = text.indexOf('&', at + 1)) {
        text.remove(at, 1);
        if (text[at] != '&')
            marked = at;
    }
    return marked;
}

QString WithoutMnemonics(QString text)
{
    RemoveMnemonicMarks(text);
    return text;
}

QString Trim(const QString& text)
{
    return TrimLeft(TrimRight(text));
}

QString TrimLeft(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] <= u' ')
        ++start;
    return text.mid(start);
}

QString TrimRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] <= u' ')
        --end;
    return text.left(end);
}

std::string AnsiTrim(std::string_view text)
{
    while (!text.empty() && uchar(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && uchar(text.back()) <= ' ')
        text.remove_suffix(1);
    return std::string(text);
}
