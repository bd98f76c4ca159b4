#include "base/WideUtils.h"

#include "platform/core/Paths.h"
#include "platform/core/Streams.h"
#include "platform/core/Text.h"

#include <algorithm>

bool WideHasFileExt(const QString& fileName, const QString& extension)
{
    return SameText(ExtractFileExt(fileName), extension);
}

QString WideAddDefaultExt(const QString& name, const QString& extension)
{
    return name.isEmpty() || name.contains(u'.') ? name : name + extension;
}

bool StreamHasUnicodeBOM(TStream& stream)
{
    const std::int64_t position = stream.Position();
    char16_t mark = 0;
    stream.SetPosition(0);
    stream.Read(&mark, sizeof mark);
    stream.SetPosition(position);
    return mark == QChar::ByteOrderMark;
}

bool WideContainsText(const QString& text, const QString& part)
{
    return WideUpperCase(text).contains(WideUpperCase(part));
}

bool WideStartsWithText(const QString& start, const QString& text)
{
    return SameText(text.left(start.size()), start);
}

int WidePosFrom(const QString& part, const QString& text, int start)
{
    return part.isEmpty() ? 0 : int(text.indexOf(part, std::max(start, 1) - 1)) + 1;
}

int WideStrLCompare(QStringView a, QStringView b, int count)
{
    const auto unitAt = [](QStringView text, int index) { return index < text.size() ? text[index].unicode() : 0; };
    for (int i = 0; i < count && i < std::max(a.size(), b.size()); ++i) {
        if (const int difference = unitAt(a, i) - unitAt(b, i))
            return difference;
    }
    return 0;
}

std::vector<TEnclosed<QString>> ExtractEnclosedWide(QString& text, QChar open, QChar close)
{
    std::vector<TEnclosed<QString>> parts;
    QString kept;
    qsizetype rest = 0;
    for (;;) {
        const qsizetype opener = text.indexOf(open, rest);
        const qsizetype closer = opener < 0 ? -1 : text.indexOf(close, opener + 1);
        if (closer < 0)
            break;
        kept += text.sliced(rest, opener - rest);
        parts.push_back({text.sliced(opener + 1, closer - opener - 1), int(kept.size()) + 1});
        rest = closer + 1;
    }
    text = kept + text.sliced(rest);
    return parts;
}

std::vector<TEnclosed<std::string>> ExtractEnclosedAnsi(std::string& text, char open, char close)
{
    QString wide = AnsiToWide(text);
    std::vector<TEnclosed<std::string>> parts;
    for (const auto& [content, position] : ExtractEnclosedWide(wide, AnsiToWide(open), AnsiToWide(close)))
        parts.push_back({WideToAnsi(content), position});
    text = WideToAnsi(wide);
    return parts;
}

QString DefaultIfEmpty(const QString& text, const QString& fallback)
{
    return text.isEmpty() ? fallback : text;
}
