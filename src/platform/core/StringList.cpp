#include "platform/core/StringList.h"

#include "platform/core/Text.h"

#include <algorithm>

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        lines << text.mid(start, end - start);
        start = end + (QStringView(text).mid(end).startsWith(u"\r\n") ? 2 : 1);
    }
    return lines;
}

QString JoinLines(const QStringList& lines)
{
    return lines.isEmpty() ? QString() : lines.join("\r\n") + "\r\n";
}

QString QuotedStr(const QString& text, QChar quote)
{
    return quote + QString(text).replace(quote, QString(2, quote)) + quote;
}

QString ExtractQuotedStr(const QString& text, qsizetype& position, QChar quote)
{
    QString result;
    if (position >= text.size() || text[position] != quote)
        return result;
    for (++position; position < text.size(); ++position) {
        // A doubled quote stands for one.
        if (text[position] == quote) {
            ++position;
            if (position == text.size() || text[position] != quote)
                break;
        }
        result += text[position];
    }
    return result;
}

QStringList SplitCommaText(const QString& text, QChar delimiter, bool strict)
{
    qsizetype position = 0;
    const auto atBlank = [&] { return !strict && text[position] <= u' ' && text[position] != delimiter; };
    const auto skipBlanks = [&] {
        while (position < text.size() && atBlank())
            ++position;
    };
    const auto readPlain = [&] {
        const qsizetype start = position;
        while (position < text.size() && text[position] != delimiter && !atBlank())
            ++position;
        return text.mid(start, position - start);
    };

    QStringList items;
    skipBlanks();
    while (position < text.size()) {
        items << (text[position] == u'"' ? ExtractQuotedStr(text, position) : readPlain());
        skipBlanks();
        if (position < text.size() && text[position] == delimiter) {
            if (++position == text.size())
                items << QString();
            skipBlanks();
        }
    }
    return items;
}

QString JoinCommaText(const QStringList& items, QChar delimiter)
{
    if (items.size() == 1 && items.first().isEmpty())
        return QuotedStr({});
    const auto needsQuotes = [=](QChar c) { return c <= u' ' || c == u'"' || c == delimiter; };
    QStringList written;
    for (const QString& item : items)
        written << (std::ranges::any_of(item, needsQuotes) ? QuotedStr(item) : item);
    return written.join(delimiter);
}

QString NameOfEntry(const QString& entry)
{
    const qsizetype sign = entry.indexOf(u'=');
    return sign < 0 ? QString() : entry.left(sign);
}

QString ValueOfEntry(const QString& entry)
{
    const qsizetype sign = entry.indexOf(u'=');
    return sign < 0 ? QString() : entry.mid(sign + 1);
}

int IndexOfName(const QStringList& list, const QString& name)
{
    const auto found = std::ranges::find_if(list, [&](const QString& entry) {
        return entry.indexOf(u'=') == name.size() && CompareText(QStringView(entry).left(name.size()), name) == 0;
    });
    return found == list.end() ? -1 : int(found - list.begin());
}

QString GetValue(const QStringList& list, const QString& name)
{
    return ValueOfEntry(list.value(IndexOfName(list, name)));
}

void SetValue(QStringList& list, const QString& name, const QString& value)
{
    const int index = IndexOfName(list, name);
    if (value.isEmpty()) {
        if (index >= 0)
            list.removeAt(index);
    } else if (index >= 0) {
        list[index] = name + u'=' + value;
    } else {
        list << name + u'=' + value;
    }
}
