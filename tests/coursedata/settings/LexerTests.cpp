#include "coursedata/settings/LexicalTools.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "support/common/Printers.h"
#include "support/common/Replacements.h"

#include <gtest/gtest.h>

namespace {

// The tokens with their kinds, and last any error with its line and column.
QString Lex(const QString& text)
{
    QStringList tokens;
    TParserStream source(text);
    TSimpleDefinitionParser lexer(source, true, [&](QPoint at, const QString& message) {
        tokens << Format("%d:%d %s", at.y(), at.x(), message);
    });
    try {
        for (TToken token = lexer.CurrentToken(); token != toEOF; token = lexer.NextToken())
            tokens << (token == toString    ? "s:"
                       : token == toInteger ? "i:"
                       : token == toFloat   ? "f:"
                                            : "") +
                          lexer.TokenText();
    } catch (const EAbort&) {
    }
    return tokens.join(u' ');
}

void ExpectTokens(std::initializer_list<std::pair<QString, QString>> cases)
{
    for (const auto& [text, tokens] : cases)
        EXPECT_EQ(Lex(text), tokens) << text.left(100).toStdString();
}

} // namespace

TEST(DefinitionLexer, SplitsTextIntoTokens)
{
    ExpectTokens({
        {"", ""},
        {"\uFEFFЖук_1:(x) {a} (* } *) // b\ny", "Жук_1 : ( x ) y"},
        {R"('it''s'#33"a""b" #65#65602)", "s:it's!ab s:AB"},
        {"1..5 $fF -7 -", "i:1 . . i:5 i:$fF i:-7 i:-"},
        {"1.5 1.E-5 1e5 1.5E3 2d", "f:1.5 f:1.E-5 f:1e5 f:1.5 E3 f:2d"},
    });
    const QString text = "2.5d Colors.Dark -";
    TParserStream source(text);
    TSimpleDefinitionParser lexer(source, true);
    lexer.NextToken();
    EXPECT_EQ(lexer.TokenFloat(), 2.5);
    lexer.NextToken();
    EXPECT_EQ(lexer.ReadDottedIdent(), "Colors.Dark");
    lexer.NextToken();
    EXPECT_THROW(lexer.TokenInteger(), EConvertError);
}

TEST(DefinitionLexer, ReadsStreamsAndLeavesThemAtTheCurrentToken)
{
    const struct
    {
        std::string bytes;
        bool unicode;
        QString tokens;
        std::int64_t positionAfterTwo;
    } cases[] = {
        {std::string("\xFF\xFE"
                     "a\0 \0b\0c\0",
                     10),
         true, "a bc", 6},
        {std::string("\xFE\xFF"
                     "a\0 \0b\0c\0",
                     10),
         true, "a bc", 6},
        {std::string("a\0 \0b\0c\0", 8), true, "a bc", 4},
        {std::string("\xFF\xFE"
                     "a\0",
                     4),
         false, QChar(QChar::ByteOrderMark) + QString(" a"), 2},
        {"a", true, "", 0},
    };
    for (const auto& [bytes, unicode, tokens, position] : cases) {
        TMemoryStream stream(bytes);
        {
            TSimpleDefinitionParser lexer(stream, unicode);
            QStringList read;
            for (TToken token = lexer.CurrentToken(); token != toEOF; token = lexer.NextToken()) {
                read << lexer.TokenText();
                if (read.size() == 2)
                    break;
            }
            EXPECT_EQ(read.join(u' '), tokens);
        }
        EXPECT_EQ(stream.Position(), position) << tokens.toStdString();
    }

    const QString text = "ab";
    TParserStream source(text);
    char buffer[8];
    EXPECT_EQ(source.Read(buffer, 8), 4);
    EXPECT_EQ(source.Read(buffer, 8), 0);
    EXPECT_EQ(source.Seek(-10, SeekOrigin::Current), 0);
    EXPECT_EQ(source.Seek(99, SeekOrigin::Begin), 4);
    EXPECT_EQ(source.Seek(-1, SeekOrigin::End), 3);
}

TEST(DefinitionLexer, ObeysDirectives)
{
    ExpectTokens({
        {"{$DEFINE X}{$IFDEF x}a{$ELSE}b{$ENDIF}", "a"},
        {"{$DEFINE X}(*$IFNDEF X*)a(*$ELSE*)b(*$ENDIF*)", "b"},
        {"{$define X}{$undef X}{$IFDEF X}a{$ENDIF}{$strange it}b", "b"},
        {"{$IFDEF Y}(* {$ENDIF} *) 2 / '{$ENDIF}' {$IFDEF Z}x{$ELSE}y{$ENDIF}{$ENDIF}c", "c"},
        {"{$Q-,R+}{$IFOPT R-}k{$ENDIF}{$IFOPT Q}q{$ENDIF}", "k"},
        {"{$R+}{$rangechecks off}{$IFOPT R}k{$ENDIF}", ""},
        {QString("{$IFDEF A}\n").repeated(100000) + QString("{$ENDIF}\n").repeated(100000) + "z", "z"},
    });
}

TEST(DefinitionLexer, ReportsErrorsWithTheirPlace)
{
    ExpectTokens({
        {"\r\n\r\u2028\n'ab\n'", "5:4 Invalid string constant"},
        {"a {", "a 1:4 Unexpected end of file"},
        {"{$IFDEF A}b", "1:12 Unexpected end of file"},
        {"{$rangechecks maybe}", "1:20 Invalid compiler directive."},
        {"{$IFOPT RR}", "1:11 Invalid compiler directive."},
        {QString(4095, u' ') + "a\r\n" + QString(4097, u'b'), "a 2:1 Line too long"},
    });
    const TMessageBoxLog boxes;
    const QString text = "\nx";
    TParserStream source(text);
    EXPECT_THROW(TSimpleDefinitionParser(source, true).ExpectToken(u';'), EAbort);
    EXPECT_EQ(boxes.Texts.join(u'|'), R"(";" expected, but "x" found! on line 2)");
}
