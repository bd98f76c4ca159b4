// Small helpers for UTF-16 text: file extensions, searching, and cutting out enclosed parts.
#pragma once

#include <QString>

#include <string>
#include <vector>

class TStream;

// The extension includes its dot, and compares without case.
bool WideHasFileExt(const QString& fileName, const QString& extension);
// Leaves alone the empty name, and one with a dot anywhere.
QString WideAddDefaultExt(const QString& name, const QString& extension);
// Whether the stream starts as little-endian UTF-16 does. Keeps its position.
bool StreamHasUnicodeBOM(TStream& stream);

// Without case.
bool WideContainsText(const QString& text, const QString& part);
bool WideStartsWithText(const QString& start, const QString& text);
// Positions count from 1; 0 when the part is absent or empty.
int WidePosFrom(const QString& part, const QString& text, int start);
// The difference of the first unequal pair among the first count code units. A text ends in zeros.
int WideStrLCompare(QStringView a, QStringView b, int count);

template <class Text>
struct TEnclosed
{
    Text Content;
    // Where the opener stood, counted from 1, once the parts before it were gone.
    int Position = 0;

    bool operator==(const TEnclosed&) const = default;
};

// Cuts every part from an opener to the next closer out of the text.
std::vector<TEnclosed<QString>> ExtractEnclosedWide(QString& text, QChar open, QChar close);
std::vector<TEnclosed<std::string>> ExtractEnclosedAnsi(std::string& text, char open, char close);

QString DefaultIfEmpty(const QString& text, const QString& fallback);
