#include "coursedata/course/TextMarkup.h"

#include "base/VekTypes.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/StringList.h"

namespace {

constexpr QStringView TildeMark = u"\\~";
constexpr QStringView Digits = u"0123456789";

[[noreturn]] void FailIndex(int index)
{
    throw EListError(Format("List index out of bounds (%d)", index));
}

QString RemoveEnclosed(QString text, QStringView opener, QStringView closer)
{
    for (auto start = text.indexOf(opener); start >= 0; start = text.indexOf(opener)) {
        const auto end = text.indexOf(closer, start + opener.size());
        if (end < 0)
            break;
        text.remove(start, end + closer.size() - start);
    }
    return text;
}

QString FirstAlternative(QStringView group)
{
    group = group.mid(1);
    if (group.endsWith(u'}'))
        group.chop(1);
    if (group.startsWith(u'#')) {
        do
            group = group.mid(1);
        while (!group.isEmpty() && (group.front() == u' ' || Digits.contains(group.front())));
    }
    if (group.isEmpty())
        FailIndex(0);
    return GetDelimitedItem(group.toString(), 0).section(u';', 0, 0);
}

class TMarkupStripper
{
public:
    explicit TMarkupStripper(QStringView text) : rest_(text) {}

    QString Strip()
    {
        while (!rest_.isEmpty()) {
            const QChar c = Take();
            if (c == u'\\')
                SkipEscape();
            else if (c == u'~')
                Take();
            else if (c == u'(')
                SkipPast(u')');
            else if (c == u'{')
                CopyFirstAlternative();
            else if (c != u'°')
                plain_ += QStringView(u"\t\n\r;[]").contains(c) ? u' ' : c;
        }
        return plain_;
    }

private:
    QChar Take()
    {
        const QChar c = rest_.isEmpty() ? QChar() : rest_.front();
        rest_ = rest_.mid(1);
        return c;
    }

    bool SkipOneOf(QStringView characters)
    {
        const bool found = !rest_.isEmpty() && characters.contains(rest_.front());
        if (found)
            Take();
        return found;
    }

    void SkipPast(QChar closer)
    {
        const auto end = rest_.indexOf(closer);
        rest_ = end < 0 ? QStringView() : rest_.mid(end + 1);
    }

    void SkipEscape()
    {
        if (SkipOneOf(u"#"))
            SkipOneOf(u"123");
        else if (SkipOneOf(u"OXox"))
            SkipOneOf(Digits);
        else
            Take();
    }

    void CopyFirstAlternative()
    {
        if (SkipOneOf(u"#"))
            while (SkipOneOf(Digits)) {
            }
        while (!rest_.isEmpty() && rest_.front() != u'|' && rest_.front() != u'}') {
            const QChar c = Take();
            if (c == u'[' || c == u']' || (c == u';' && SkipOneOf(Digits)))
                plain_ += u' ';
            else if (c != u';')
                plain_ += c;
        }
        SkipPast(u'}');
    }

    QStringView rest_;
    QString plain_;
};

void RemoveExampleMarkers(QString& text)
{
    for (const QString marker : ExampleMarkers) {
        const auto start = text.indexOf(marker);
        if (start >= 0)
            text.remove(start, marker.size() + (QStringView(text).mid(start + marker.size()).startsWith(u':') ? 1 : 0));
    }
}

void TidyBlanks(QString& text)
{
    while (text.contains(u"  "))
        text.replace("  ", " ");
    while (text.startsWith(u' ') || text.startsWith(u'\t'))
        text.remove(0, 1);
    while (text.endsWith(u' ') || text.endsWith(u'\t'))
        text.chop(1);
}

} // namespace

QString StripBracketTags(QString text, bool markersOnly)
{
    return RemoveEnclosed(std::move(text), markersOnly ? u"[#" : u"[", u"]");
}

QString StripDoubleParenComments(QString text)
{
    return RemoveEnclosed(std::move(text), u"((", u"))");
}

QString StripTildeArguments(QString text, bool& tildeFollows)
{
    tildeFollows = false;
    for (auto at = text.indexOf(TildeMark); at >= 0; at = text.indexOf(TildeMark, at)) {
        at += TildeMark.size() + 1;
        if (!QStringView(text).mid(at).startsWith(u'('))
            continue;
        const auto end = text.indexOf(u')', at);
        if (end < 0)
            break;
        text.remove(at, end + 1 - at);
        tildeFollows |= QStringView(text).mid(at).startsWith(u'~');
    }
    return text;
}

QString ParseAlternatives(QString text)
{
    text.replace("}\u00A0", "}").replace("\u00A0{", "{");
    const QStringView source(text);
    QString result;
    qsizetype done = 0;
    for (auto start = source.indexOf(u'{'); start >= 0; start = source.indexOf(u'{', done)) {
        result += source.mid(done, start - done);
        const auto end = source.indexOf(u'}', start);
        done = end < 0 ? source.size() : end + 1;
        const QStringView group = source.mid(start, done - start);
        const bool isEscaped = group.startsWith(u"{\\") || source.left(start).endsWith(u'~');
        result += isEscaped ? group.toString() : FirstAlternative(group);
    }
    return result.append(source.mid(done));
}

void StripMarkupInPlace(QString& text)
{
    text = TMarkupStripper(text).Strip();
    RemoveExampleMarkers(text);
    TidyBlanks(text);
}

std::vector<std::string> CollectTildeGroups(std::string_view text)
{
    std::vector<std::string> groups;
    for (auto at = text.find("\\~"); at != text.npos; at = text.find("\\~")) {
        text.remove_prefix(at + TildeMark.size());
        if (text.starts_with('{')) {
            const auto length = std::min(text.find('}'), text.size() - 1) + 1;
            groups.emplace_back(text.substr(0, length));
            text.remove_prefix(length);
        } else if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') {
            groups.emplace_back(1, text.front());
        }
    }
    return groups;
}

bool IsBraced(const QString& text)
{
    return text.startsWith(u'{') && text.endsWith(u'}');
}

QString ExtractDelimitedItem(const QString& text, int index)
{
    if (index < 0)
        FailIndex(index);
    return GetDelimitedItem(text, index);
}

QString GetDelimitedItem(const QString& text, int index)
{
    return SplitCommaText(text, u'|', true).value(index);
}

int GetDelimitedInt(const QString& text, int index)
{
    const QString item = GetDelimitedItem(text, index);
    return item.isEmpty() ? 0 : StrToInt(item);
}
