#include "coursedata/settings/SettingsText.h"

#include "coursedata/settings/LexicalTools.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

namespace {

bool IsBlank(QChar c)
{
    return c.isSpace();
}

} // namespace

std::optional<TSettingsTextReader::Entry> TSettingsTextReader::Next()
{
    SkipWhile(IsBlank);
    if (Peek().isNull())
        return std::nullopt;
    QString path = ReadPath();
    SkipWhile(IsBlank);
    Skip(u'=');
    SkipWhile(IsBlank);
    return Entry{std::move(path), ReadValue()};
}

void TSettingsTextReader::SkipWhile(bool (*belongs)(QChar))
{
    while (!Peek().isNull() && belongs(Peek()))
        ++position_;
}

void TSettingsTextReader::Skip(QChar expected)
{
    if (Peek() != expected)
        Fail(expected);
    ++position_;
}

QString TSettingsTextReader::ReadPath()
{
    const qsizetype start = position_;
    if (!IsIdentifierStart(Peek()))
        Fail("Identifier");
    do {
        SkipWhile([](QChar c) { return c == u'.' || IsIdentifierPart(c); });
        if (Peek() != u'[')
            break;
        ++position_;
        if (!Peek().isNumber())
            Fail("Number");
        SkipWhile([](QChar c) { return c.isNumber(); });
        Skip(u']');
    } while (Peek() == u'.');
    return text_.mid(start, position_ - start);
}

QString TSettingsTextReader::ReadValue()
{
    Skip(u'"');
    const qsizetype start = position_;
    SkipWhile([](QChar c) { return c != u'"'; });
    QString value = text_.mid(start, position_ - start);
    Skip(u'"');
    return value;
}

void TSettingsTextReader::Fail(const QString& expected) const
{
    throw Exception(Format("%s expected but \r\r%s\r\rfound", expected, text_.mid(position_)));
}
