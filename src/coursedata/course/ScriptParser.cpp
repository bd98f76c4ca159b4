#include "coursedata/course/ScriptParser.h"

#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

namespace {

constexpr std::size_t LineLimit = 1024;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSymbolStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsOneOf(char c, std::string_view characters)
{
    return characters.find(c) != characters.npos;
}

bool ToBoolean(const std::string& text)
{
    if (const auto number = TryStrToFloat(AnsiToWide(text)))
        return *number != 0;
    if (!AnsiSameText(text, "True") && !AnsiSameText(text, "False"))
        throw EConvertError(Format("'%s' is not a valid boolean value", text));
    return AnsiSameText(text, "True");
}

void AppendToList(std::string& list, const std::string& item)
{
    if (!list.empty())
        list += ',';
    list += item;
}

} // namespace

void TScriptParser::ParseUnit(std::string_view script, TParsedUnitData* data)
{
    TParsedUnitData discarded;
    TParsedUnitData& target = data ? *data : discarded;
    TScriptParser parser(script);
    if (parser.IsKeyword("Story"))
        parser.ParseStoryScript(target);
    else if (parser.IsKeyword("Silence") || parser.IsKeyword("Garbage"))
        parser.ParseListScript(target);
    else
        parser.Fail(R"("Story", "Silence" or "Garbage" expected)");
}

TScriptParser::TScriptParser(std::string_view script) : rest_(script)
{
    CheckLineLength();
    NextToken();
}

void TScriptParser::ParseStoryScript(TParsedUnitData& data)
{
    data.StoryVideo = ParseAssignment("Story");
    data.StoryComment = lastComment_;
    if (IsKeyword("Question"))
        data.QuestionVideo = ParseAssignment("Question");
    while (token_ != Token::End) {
        if (IsKeyword("Continue"))
            ParseItem(data.ContinueItems, true);
        else if (IsKeyword("Loop"))
            ParseItem(data.LoopItems, false);
        else
            Fail(R"("Continue" or "Loop" expected)");
    }
}

void TScriptParser::ParseListScript(TParsedUnitData& data)
{
    while (token_ != Token::End) {
        if (IsKeyword("Silence"))
            AppendToList(data.Silence, ParseAssignment("Silence"));
        else if (IsKeyword("Garbage"))
            AppendToList(data.Garbage, ParseAssignment("Garbage"));
        else
            Fail(R"("Silence" or "Garbage" expected)");
    }
}

void TScriptParser::ParseItem(std::vector<TUnitItem>& items, bool allowDefault)
{
    NextToken();
    CheckToken(Token::Equals);
    NextToken();
    CheckToken(Token::Open);
    TUnitItem& item = items.emplace_back();
    NextToken();
    item.Event = ParseAssignment("Event");
    item.Video = ParseAssignment("Video");
    if (allowDefault && IsKeyword("Default"))
        item.Default = ToBoolean(ParseAssignment("Default"));
    CheckToken(Token::Close);
    SkipBlanksAndComments();
    item.Comment = lastComment_;
    NextToken();
}

std::string TScriptParser::ParseAssignment(std::string_view keyword)
{
    if (!IsKeyword(keyword))
        Fail(Format(R"("%s" expected)", keyword));
    NextToken();
    CheckToken(Token::Equals);
    NextToken();
    CheckToken(Token::String);
    std::string value = text_;
    NextToken();
    return value;
}

bool TScriptParser::IsKeyword(std::string_view keyword) const
{
    return token_ == Token::Symbol && text_ == keyword;
}

void TScriptParser::CheckToken(Token kind) const
{
    if (token_ == kind)
        return;
    switch (kind) {
    case Token::Symbol:
        Fail("Identifier expected");
    case Token::String:
        Fail("String expected");
    case Token::Integer:
    case Token::Float:
        Fail("Number expected");
    case Token::Equals:
        Fail(R"("=" expected)");
    case Token::Open:
        Fail(R"("(" expected)");
    case Token::Close:
        Fail("\")\" expected");
    default:
        Fail(Format("''%s'' expected", char(kind)));
    }
}

TScriptParser::Token TScriptParser::NextToken()
{
    SkipBlanksAndComments();
    text_.clear();
    if (rest_.empty())
        return token_ = Token::End;
    const char first = Peek();
    if (first == '"') {
        ReadString();
        return token_ = Token::String;
    }
    text_ += Take();
    if (first == '-' || IsDigit(first))
        return token_ = ReadNumber();
    if (IsSymbolStart(first)) {
        while (IsSymbolStart(Peek()) || IsDigit(Peek()))
            text_ += Take();
        return token_ = Token::Symbol;
    }
    return token_ = first == '='   ? Token::Equals
                    : first == '(' ? Token::Open
                    : first == ')' ? Token::Close
                                   : Token(first);
}

void TScriptParser::SkipBlanksAndComments()
{
    while (!rest_.empty()) {
        if (static_cast<unsigned char>(Peek()) <= ' ')
            Take();
        else if (rest_.starts_with("(("))
            ReadComment();
        else
            break;
    }
}

// The opening "((" counts as one level; only a ")" that closes that level and is followed by another ends the
// comment, so a stray ")" inside leaves it open to the end of the text.
void TScriptParser::ReadComment()
{
    rest_.remove_prefix(2);
    lastComment_.clear();
    for (int level = 1;;) {
        if (rest_.empty())
            Fail("Unexpected end of comment");
        const char c = Take();
        if (c == '(')
            ++level;
        else if (c == ')' && --level == 0 && Peek() == ')')
            break;
        lastComment_ += c;
    }
    Take();
}

void TScriptParser::ReadString()
{
    Take();
    while (Peek() != '"' || Peek(1) == '"') {
        if (rest_.empty() || IsOneOf(Peek(), "\r\n"))
            Fail("Invalid string constant");
        if (Peek() == '"')
            Take();
        text_ += Take();
    }
    Take();
}

TScriptParser::Token TScriptParser::ReadNumber()
{
    Token kind = Token::Integer;
    while (IsDigit(Peek()) || IsOneOf(Peek(), "+-.Ee")) {
        if (!IsDigit(Peek()))
            kind = Token::Float;
        text_ += Take();
    }
    if (kind == Token::Float && IsOneOf(Peek(), "CDScds"))
        text_ += Take();
    return kind;
}

char TScriptParser::Peek(std::size_t ahead) const
{
    return ahead < rest_.size() ? rest_[ahead] : '\0';
}

char TScriptParser::Take()
{
    const char c = rest_.front();
    rest_.remove_prefix(1);
    if (c == '\n') {
        ++line_;
        CheckLineLength();
    }
    return c;
}

void TScriptParser::CheckLineLength() const
{
    if (rest_.size() >= LineLimit && rest_.substr(0, LineLimit).find('\n') == rest_.npos)
        Fail("Line too long");
}

void TScriptParser::Fail(const QString& message) const
{
    throw EScriptError(Format("%s on line %d", message, line_));
}
