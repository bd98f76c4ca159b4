#include "coursedata/settings/LexicalTools.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

constexpr qsizetype MaxLineLength = 4096;
constexpr QChar LineSeparator = QChar::LineSeparator;

bool IsDigit(QChar c)
{
    return c.isNumber();
}

bool IsHexDigit(QChar c)
{
    constexpr char16_t firstFullWidth = 0xFF01;
    constexpr char16_t fullWidthOffset = firstFullWidth - u'!';
    const char16_t plain = c.unicode() >= firstFullWidth ? c.unicode() - fullWidthOffset : c.unicode();
    return QStringView(u"0123456789ABCDEFabcdef").contains(QChar(plain));
}

bool EndsLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == LineSeparator;
}

bool IsExponent(QChar c)
{
    return c == u'E' || c == u'e';
}

} // namespace

bool IsIdentifierStart(QChar c)
{
    return c == u'_' || c.isLetter() || c.category() == QChar::Number_Letter;
}

bool IsIdentifierPart(QChar c)
{
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Number_DecimalDigit:
    case QChar::Other_Format:
    case QChar::Punctuation_Connector:
        return true;
    default:
        return IsIdentifierStart(c);
    }
}

TParserStream::TParserStream(QStringView text)
    : TViewStream(std::string_view(reinterpret_cast<const char*>(text.utf16()), 2 * std::size_t(text.size())))
{}

std::int64_t TParserStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    return TViewStream::Seek(std::clamp(TViewStream::Seek(offset, origin), std::int64_t(0), Size()), SeekOrigin::Begin);
}

TSimpleDefinitionParser::TSimpleDefinitionParser(TStream& stream, bool unicode, TParseErrorEvent onError)
    : stream_(stream), onError_(std::move(onError))
{
    if (unicode) {
        char16_t mark = 0;
        const std::int64_t read = stream_.Read(&mark, sizeof mark);
        if (read < std::int64_t(sizeof mark) || (mark != QChar::ByteOrderMark && mark != QChar::ByteOrderSwapped))
            stream_.Seek(-read, SeekOrigin::Current);
    }
    textOffset_ = stream_.Position();
    const std::string bytes = stream_.ReadToEnd();
    text_ = QString(reinterpret_cast<const QChar*>(bytes.data()), qsizetype(bytes.size() / 2));
    if (const qsizetype terminator = text_.indexOf(QChar::Null); terminator >= 0)
        text_.truncate(terminator);
}

TSimpleDefinitionParser::~TSimpleDefinitionParser()
{
    try {
        stream_.SetPosition(textOffset_ + 2 * tokenStart_);
    } catch (const Exception&) {
        // The owner reads nothing more from a stream that cannot seek.
    }
}

TToken TSimpleDefinitionParser::NextToken()
{
    if (token_ == toUnread)
        CheckLineLength();
    for (SkipComments(); At(u"{$") || At(u"(*$"); SkipComments())
        ProcessDirective();
    tokenStart_ = position_;
    hasFloatSuffix_ = false;
    stringValue_.clear();
    return token_ = ReadToken();
}

TToken TSimpleDefinitionParser::CurrentToken()
{
    return token_ == toUnread ? NextToken() : token_;
}

QString TSimpleDefinitionParser::TokenText() const
{
    return token_ == toString ? stringValue_ : text_.mid(tokenStart_, position_ - tokenStart_);
}

int TSimpleDefinitionParser::TokenInteger() const
{
    return StrToInt(TokenText());
}

double TSimpleDefinitionParser::TokenFloat() const
{
    return StrToFloat(TokenText().chopped(hasFloatSuffix_ ? 1 : 0));
}

bool TSimpleDefinitionParser::TokenIsSymbol(const QString& symbol)
{
    return CurrentToken() == toSymbol && SameText(TokenText(), symbol);
}

void TSimpleDefinitionParser::ExpectToken(TToken kind)
{
    if (CurrentToken() == kind)
        return;
    const QString expected = kind == toSymbol                       ? "Identifier expected"
                             : kind == toString                     ? "String expected"
                             : kind == toInteger || kind == toFloat ? "Number expected"
                                                                    : Format("\"%s\"", QChar(kind));
    RaiseParseError(Format("%s expected, but \"%s\" found!", expected, TokenText()));
}

void TSimpleDefinitionParser::ExpectSymbol(const QString& symbol)
{
    if (!TokenIsSymbol(symbol))
        RaiseParseError(Format("\"%s\" expected but \"%s\" found", symbol, TokenText()));
}

QString TSimpleDefinitionParser::ReadDottedIdent()
{
    ExpectToken(toSymbol);
    while (Peek() == u'.') {
        Advance();
        if (ReadWord().isEmpty())
            RaiseParseError("Identifier expected");
    }
    return TokenText();
}

void TSimpleDefinitionParser::RaiseParseError(const QString& message) const
{
    if (onError_)
        onError_(QPoint(int(position_ - lineStart_) + 1, line_), message);
    else
        ShowError(Format("%s on line %d", message, line_), "Parse Error");
    throw EAbort();
}

QChar TSimpleDefinitionParser::Peek(qsizetype ahead) const
{
    return position_ + ahead < text_.size() ? text_[position_ + ahead] : QChar();
}

bool TSimpleDefinitionParser::At(QStringView characters) const
{
    return QStringView(text_).sliced(position_).startsWith(characters);
}

bool TSimpleDefinitionParser::AtLineBreak() const
{
    return EndsLine(Peek()) && !At(u"\r\n");
}

void TSimpleDefinitionParser::Advance(int count)
{
    for (; count > 0 && !AtEnd(); --count) {
        const bool newLine = AtLineBreak();
        ++position_;
        if (newLine) {
            ++line_;
            lineStart_ = position_;
            CheckLineLength();
        }
    }
}

void TSimpleDefinitionParser::AdvanceWhile(bool (*belongs)(QChar))
{
    while (!AtEnd() && belongs(Peek()))
        Advance();
}

void TSimpleDefinitionParser::CheckLineLength() const
{
    const auto start = text_.cbegin() + lineStart_;
    if (std::find_if(start, text_.cend(), EndsLine) - start > MaxLineLength)
        RaiseParseError("Line too long");
}

void TSimpleDefinitionParser::SkipBlanks()
{
    AdvanceWhile([](QChar c) { return c.isSpace(); });
}

void TSimpleDefinitionParser::SkipComments()
{
    for (SkipBlanks(); !At(u"{$") && !At(u"(*$"); SkipBlanks()) {
        if (At(u"//"))
            SkipRestOfLine();
        else if (At(u"{") || At(u"(*"))
            CloseComment(OpenComment(), "Unexpected end of file");
        else
            return;
    }
}

void TSimpleDefinitionParser::SkipRestOfLine()
{
    AdvanceWhile([](QChar c) { return c != u'\n' && c != LineSeparator; });
}

TSimpleDefinitionParser::Bracket TSimpleDefinitionParser::OpenComment()
{
    const bool brace = At(u"{");
    Advance(brace ? 1 : 2);
    return brace ? Bracket::Brace : Bracket::Parenthesis;
}

void TSimpleDefinitionParser::CloseComment(Bracket bracket, const char* messageAtEnd)
{
    const QStringView closer = bracket == Bracket::Brace ? QStringView(u"}") : QStringView(u"*)");
    for (; !At(closer); Advance())
        if (AtEnd())
            RaiseParseError(messageAtEnd);
    Advance(int(closer.size()));
}

QString TSimpleDefinitionParser::ReadWord()
{
    const qsizetype start = position_;
    if (IsIdentifierStart(Peek()))
        AdvanceWhile(IsIdentifierPart);
    return text_.mid(start, position_ - start);
}

TToken TSimpleDefinitionParser::ReadToken()
{
    const QChar first = Peek();
    if (IsIdentifierStart(first)) {
        AdvanceWhile(IsIdentifierPart);
        return toSymbol;
    }
    if (first == u'"' || first == u'\'' || first == u'#') {
        ReadString();
        return toString;
    }
    Advance();
    if (first == u'$') {
        AdvanceWhile(IsHexDigit);
        return toInteger;
    }
    if (first == u'-' || (first >= u'0' && first <= u'9'))
        return ReadNumber();
    // A control character must not pass for the token kind of the same number.
    return first.isNull() || first.unicode() > toFloat ? first.unicode() : TToken(QChar::ReplacementCharacter);
}

TToken TSimpleDefinitionParser::ReadNumber()
{
    AdvanceWhile(IsDigit);
    if (At(u".."))
        return toInteger;

    // A number has a fraction or an exponent, never both.
    const bool isFloat = Peek() == u'.' || IsExponent(Peek());
    if (isFloat) {
        if (Peek() == u'.' && IsExponent(Peek(1)))
            Advance();
        if (IsExponent(Peek()) && (Peek(1) == u'+' || Peek(1) == u'-'))
            Advance();
        Advance();
        AdvanceWhile(IsDigit);
    }
    hasFloatSuffix_ = QStringView(u"CDScds").contains(Peek());
    if (hasFloatSuffix_)
        Advance();
    return isFloat || hasFloatSuffix_ ? toFloat : toInteger;
}

void TSimpleDefinitionParser::ReadString()
{
    for (;;) {
        if (Peek() == u'#')
            ReadCharacterCode();
        else if (Peek() == u'"' || Peek() == u'\'')
            ReadQuotedPart();
        else
            return;
    }
}

void TSimpleDefinitionParser::ReadQuotedPart()
{
    const QChar quote = Peek();
    for (Advance();; Advance()) {
        if (AtEnd() || EndsLine(Peek()))
            RaiseParseError("Invalid string constant");
        if (Peek() == quote) {
            Advance();
            const bool doubled = quote == u'\'' && Peek() == quote;
            if (!doubled)
                return;
        }
        stringValue_ += Peek();
    }
}

void TSimpleDefinitionParser::ReadCharacterCode()
{
    char16_t code = 0;
    for (Advance(); Peek().isDigit(); Advance())
        code = char16_t(code * 10 + Peek().digitValue());
    stringValue_ += QChar(code);
}
