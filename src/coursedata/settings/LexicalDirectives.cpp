// The part of the lexer that obeys {$IFDEF X} and its kin. A directive of any other name is just a comment.
#include "coursedata/settings/LexicalTools.h"

#include "platform/core/Text.h"

#include <optional>

namespace {

constexpr const char* InvalidDirective = "Invalid compiler directive.";
constexpr const char* UnexpectedEnd = "Unexpected end of file";

constexpr struct
{
    const char* Name;
    char Letter;
} LongSwitches[] = {
    {"align", 'A'},          {"booleval", 'B'},        {"assertions", 'C'},     {"debuginfo", 'D'},
    {"importeddata", 'G'},   {"longstrings", 'H'},     {"iochecks", 'I'},       {"writableconst", 'J'},
    {"localsymbols", 'L'},   {"typeinfo", 'M'},        {"optimization", 'O'},   {"openstrings", 'P'},
    {"overflowchecks", 'Q'}, {"rangechecks", 'R'},     {"typedaddress", 'T'},   {"savedivide", 'U'},
    {"stackframes", 'W'},    {"varstringchecks", 'V'}, {"extendedsyntax", 'X'}, {"referenceinfo", 'Y'},
};

std::optional<int> ShortSwitchIndex(const QString& name)
{
    const QString letter = WideUpperCase(name);
    if (letter.size() != 1 || letter[0] < u'A' || letter[0] > u'Z')
        return std::nullopt;
    return letter[0].unicode() - u'A';
}

std::optional<int> LongSwitchIndex(const QString& name)
{
    for (const auto& [longName, letter] : LongSwitches)
        if (SameText(name, longName))
            return letter - 'A';
    return std::nullopt;
}

bool OpensBlock(const QString& name)
{
    return SameText(name, "ifdef") || SameText(name, "ifndef") || SameText(name, "ifopt");
}

} // namespace

void TSimpleDefinitionParser::ProcessDirective()
{
    const Bracket bracket = OpenComment();
    Advance();

    QString name = ReadWord();
    while (const auto index = ShortSwitchIndex(name)) {
        if (Peek() != u'+' && Peek() != u'-')
            break;
        switches_[*index] = Peek() == u'+';
        Advance();
        if (Peek() != u',')
            break;
        Advance();
        name = ReadWord();
    }

    const bool isElse = SameText(name, "else");
    const bool skipsBlock = isElse || (OpensBlock(name) && !IsBlockWanted(name));
    ApplySetting(name);
    CloseComment(bracket, InvalidDirective);
    if (skipsBlock)
        SkipBlock(!isElse);
}

void TSimpleDefinitionParser::ApplySetting(const QString& directive)
{
    if (SameText(directive, "define")) {
        defines_.insert(ReadArgument());
    } else if (SameText(directive, "undef")) {
        defines_.erase(ReadArgument());
    } else if (const auto index = LongSwitchIndex(directive)) {
        const QString state = ReadArgument();
        if (state != u"ON" && state != u"OFF")
            RaiseParseError(InvalidDirective);
        switches_[*index] = state == u"ON";
    }
}

QString TSimpleDefinitionParser::ReadArgument()
{
    SkipBlanks();
    return WideUpperCase(ReadWord());
}

bool TSimpleDefinitionParser::IsBlockWanted(const QString& directive)
{
    const QString argument = ReadArgument();
    if (!SameText(directive, "ifopt"))
        return defines_.contains(argument) == SameText(directive, "ifdef");
    const auto index = ShortSwitchIndex(argument);
    if (!index)
        RaiseParseError(InvalidDirective);
    return switches_[*index];
}

// Ends behind the directive that closes the block. Inner blocks are counted, so that their depth costs no stack.
void TSimpleDefinitionParser::SkipBlock(bool stopAtElse)
{
    for (qsizetype depth = 1; depth > 0;) {
        if (AtEnd()) {
            RaiseParseError(UnexpectedEnd);
        } else if (At(u"'")) {
            SkipQuotedText();
        } else if (At(u"//")) {
            SkipRestOfLine();
        } else if (At(u"{$") || At(u"(*$")) {
            const Bracket bracket = OpenComment();
            Advance();
            const QString name = ReadWord();
            if (OpensBlock(name))
                ++depth;
            else if (SameText(name, "endif") || (stopAtElse && depth == 1 && SameText(name, "else")))
                --depth;
            else
                continue;
            CloseComment(bracket, InvalidDirective);
        } else if (At(u"{") || At(u"(*")) {
            CloseComment(OpenComment(), UnexpectedEnd);
        } else {
            Advance();
        }
    }
}

// A doubled quote ends the text and starts the next, which comes to the same.
void TSimpleDefinitionParser::SkipQuotedText()
{
    Advance();
    AdvanceWhile([](QChar c) { return c != u'\''; });
    Advance();
}
