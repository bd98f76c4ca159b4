// The lexer of the language in which types and properties are defined. It skips comments, obeys the conditional
// directives written inside them, and hands out one token at a time. An error is reported and ends in EAbort.
#pragma once

#include "platform/core/Streams.h"

#include <QPoint>
#include <QString>

#include <bitset>
#include <functional>
#include <set>

// One of the kinds below, or the code of a single character.
using TToken = char16_t;
inline constexpr TToken toEOF = 0;
inline constexpr TToken toUnread = 1;
inline constexpr TToken toSymbol = 2;
inline constexpr TToken toString = 3;
inline constexpr TToken toInteger = 4;
inline constexpr TToken toFloat = 5;

// The position is a column and a line, both from 1.
using TParseErrorEvent = std::function<void(QPoint position, const QString& message)>;

// A stream over a text in memory, which must outlive it. Seeking stops at either end.
class TParserStream : public TViewStream
{
public:
    // Two bytes for each character.
    explicit TParserStream(QStringView text);

    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
};

bool IsIdentifierStart(QChar c);
bool IsIdentifierPart(QChar c);

class TSimpleDefinitionParser
{
public:
    // Reads the stream from its position on as UTF-16, little-endian. A Unicode stream may begin with a byte-order
    // mark, in either order. Without an event, errors go to a message box.
    TSimpleDefinitionParser(TStream& stream, bool unicode, TParseErrorEvent onError = {});
    TSimpleDefinitionParser(const TSimpleDefinitionParser&) = delete;
    TSimpleDefinitionParser& operator=(const TSimpleDefinitionParser&) = delete;
    // Moves the stream back to the start of the current token, where its owner may read on.
    ~TSimpleDefinitionParser();

    TToken NextToken();
    // Reads the first token when none has been read yet.
    TToken CurrentToken();
    QString TokenText() const;
    // These two throw EConvertError.
    int TokenInteger() const;
    double TokenFloat() const;
    bool TokenIsSymbol(const QString& symbol);

    void ExpectToken(TToken kind);
    void ExpectSymbol(const QString& symbol);
    // Extends the current symbol over ".Name" parts and returns it.
    QString ReadDottedIdent();
    [[noreturn]] void RaiseParseError(const QString& message) const;

private:
    enum class Bracket
    {
        Brace,
        Parenthesis
    };

    QChar Peek(qsizetype ahead = 0) const;
    bool At(QStringView characters) const;
    bool AtEnd() const { return position_ >= text_.size(); }
    bool AtLineBreak() const;
    void Advance(int count = 1);
    void AdvanceWhile(bool (*belongs)(QChar));
    void CheckLineLength() const;

    void SkipBlanks();
    void SkipComments();
    void SkipRestOfLine();
    Bracket OpenComment();
    void CloseComment(Bracket bracket, const char* messageAtEnd);
    QString ReadWord();

    TToken ReadToken();
    TToken ReadNumber();
    void ReadString();
    void ReadQuotedPart();
    void ReadCharacterCode();

    void ProcessDirective();
    void ApplySetting(const QString& directive);
    QString ReadArgument();
    bool IsBlockWanted(const QString& directive);
    void SkipBlock(bool stopAtElse);
    void SkipQuotedText();

    TStream& stream_;
    // Where the text begins in the stream.
    std::int64_t textOffset_ = 0;
    QString text_;
    TParseErrorEvent onError_;
    qsizetype position_ = 0;
    qsizetype lineStart_ = 0;
    int line_ = 1;

    TToken token_ = toUnread;
    qsizetype tokenStart_ = 0;
    bool hasFloatSuffix_ = false;
    QString stringValue_;

    std::set<QString> defines_; // in capitals
    std::bitset<26> switches_;
};
