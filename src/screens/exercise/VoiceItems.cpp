#include "screens/exercise/VoiceItems.h"

#include "base/CharClasses.h"
#include "platform/core/Exceptions.h"

namespace {

constexpr QStringView ItemMark = u"\\&";
constexpr char16_t ItemEnd = u'~';
constexpr char16_t LineEnd = u'\n';
// Letters and digits, and the signs that belong to a spoken amount or number.
constexpr QStringView ItemSigns = u"$\u20AC\u2020\u2021\u00A0\u00A2\u00A3\u00A5\u00AA\u00BA\u00B0\u00B9\u00B2\u00B3";
constexpr QStringView UnspokenMarks = u"!,?\u00A1\u00BF";
constexpr QStringView Ellipsis = u"...";

bool IsItemChar(QChar c)
{
    return c.isLetterOrNumber() || ItemSigns.contains(c);
}

QString CleanItem(QString item)
{
    qsizetype first = 0;
    while (first < item.size() && !IsItemChar(item[first]))
        ++first;
    qsizetype last = item.size();
    while (last > first && !IsItemChar(item[last - 1]))
        --last;
    item = item.mid(first, last - first);
    item.removeIf([](QChar c) { return UnspokenMarks.contains(c); });
    if (const qsizetype dots = item.indexOf(Ellipsis); dots >= 0)
        item.remove(dots, Ellipsis.size());
    while (!item.isEmpty() && item.back().isSpace())
        item.chop(1);
    return item;
}

} // namespace

QStringList ParseVoiceItems(const QString& text)
{
    QStringList items;
    for (qsizetype mark = text.indexOf(ItemMark); mark >= 0; mark = text.indexOf(ItemMark, mark)) {
        const qsizetype start = mark + ItemMark.size();
        const qsizetype tilde = text.indexOf(ItemEnd, start);
        if (tilde < 0)
            break;
        const qsizetype lineEnd = text.indexOf(LineEnd, start);
        const qsizetype end = lineEnd >= 0 && lineEnd < tilde ? lineEnd : tilde;
        items << CleanItem(text.mid(start, end - start));
        mark = end;
    }
    return items;
}

QStringList ParseVoiceCommands(const QStringList& lines, const QString& activator)
{
    QStringList commands;
    for (const QString& line : lines) {
        const qsizetype mark = line.indexOf(ItemMark);
        if (mark < 0)
            continue;
        const QString rest = line.mid(mark + ItemMark.size()).trimmed();
        const qsizetype word = activator.isEmpty() ? -1 : rest.indexOf(activator, 0, Qt::CaseInsensitive);
        if (word < 0)
            throw Exception("Invalid command format!");
        QString command = rest.mid(word + activator.size());
        command.removeIf([](QChar c) { return c == u'!' || c == u','; });
        command = command.trimmed();
        if (const qsizetype tilde = command.indexOf(ItemEnd); tilde >= 0)
            command = command.left(tilde).trimmed();
        commands << command;
    }
    if (commands.isEmpty())
        throw Exception("Exercise does not contain any commands!");
    return commands;
}
