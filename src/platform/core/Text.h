// Conversions between UTF-16 text (QString) and 8-bit text (std::string, code page 1252), and case mapping that
// turns one code unit into one, so that positions in a text survive it. Nothing here depends on the user's locale.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// The five bytes that the code page leaves undefined map to the control characters of the same number.
char16_t AnsiToWide(char c);
std::optional<char> WideToAnsi(char16_t c);
QString AnsiToWide(std::string_view text);
// One byte for each UTF-16 unit.
std::string WideToAnsi(QStringView text, char replacement = '?');
bool FitsAnsi(QStringView text);

std::string Utf8Encode(QStringView text);
QString Utf8Decode(std::string_view bytes);

// Text as course tables hold it: UTF-8 behind a byte order mark, else code page 1252.
QString DecodeMarkedText(std::string_view bytes);
// Marks the text only where the code page cannot hold it.
std::string EncodeMarkedText(QStringView text);
// The content of a text file: UTF-16 of either order or UTF-8 by its mark, else code page 1252.
QString DecodeTextFile(std::string_view bytes);

QChar WideUpperCase(QChar c);
QChar WideLowerCase(QChar c);
QString WideUpperCase(QString text);
QString WideLowerCase(QString text);
char AnsiUpperCase(char c);
char AnsiLowerCase(char c);
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);

// Ordinal comparison without case.
int CompareText(QStringView a, QStringView b);
int CompareText(std::string_view a, std::string_view b);
bool SameText(const QString& a, const QString& b);
bool AnsiSameText(std::string_view a, std::string_view b);

// Orders the keys of a map without case.
struct TLessText
{
    bool operator()(const QString& a, const QString& b) const { return CompareText(a, b) < 0; }
};

// A caption as a menu or a button shows it: "&" marks the next character, and "&&" stands for one "&". The first
// returns the position of the marked character, or -1.
qsizetype RemoveMnemonicMarks(QString& text);
QString WithoutMnemonics(QString text);

// These remove blanks and control characters, and keep the no-break space that QString::trimmed removes.
QString Trim(const QString& text);
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);
std::string AnsiTrim(std::string_view text);
