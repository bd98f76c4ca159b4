#include "exercises/markup/Markup.h"

#include "platform/core/Exceptions.h"
#include "support/common/Printers.h"

#include <gmock/gmock.h>

namespace {

using enum TokenKind;
using TTokens = std::vector<std::tuple<TokenKind, QString, int>>;

TTokens::value_type Token(TokenKind kind, const QString& text = {}, int number = 0)
{
    return {kind, text, number};
}

TTokens::value_type Word(const QString& text)
{
    return Token(Text, text);
}

TEST(Markup, CutsTextIntoTokens)
{
    const std::pair<QString, TTokens> cases[] = {
        {"It's R&D. да!", {Word("It's"), Word(" "), Word("R&D."), Word(" "), Word("да"), Word("!")}},
        {".5&😀", {Word("."), Word("5&"), Word("😀")}},
        {"a\r\n\tb\r", {Word("a"), Token(LineEnd), Token(Tab), Word("b"), Token(LineEnd)}},
        {"go{es|ne;2}~ab{open",
         {Word("go"), Token(Group, "{es|ne;2}"), Token(TrackLetter, "a"), Word("b"), Token(Group, "{open}")}},
        {"\\F  Hi\\N\\_\\§", {Token(Heading), Word("Hi"), Token(NormalHeight), Token(Emphasis), Token(SmallRaised)}},
        {"\\(\\)\\$\\&\\V",
         {Token(BracketOpen), Token(BracketClose), Token(Microphone), Token(ItemIcon), Token(PlainIcon)}},
        {"\\x12\\o \\#3\\#4",
         {Token(TickedBox, {}, 12), Token(EmptyBox), Word(" "), Token(Bullet, {}, 3), Token(Bullet, {}, 1), Word("4")}},
        {"\\R2\\RC\\RFx", {Token(Rating, "2"), Token(Rating, "C"), Token(Rating, "Fx"), Word("x")}},
        {"\\@see|101\\@\\W\\W(top)", {Token(Link, "see|101"), Token(MagazineLink), Token(MagazineLink, "top")}},
        {"\\~{bell}\\~a(said)~aText\\~b c",
         {Token(Speaker, "bell"), Token(Speaker, "~a"), Word("Text"), Token(Speaker, "~b"), Word(" "), Word("c")}},
        {"a\rb{a{b}c}", {Word("a"), Token(LineEnd), Token(Group, "{a{b}"), Word("c"), Word("}")}},
        {"\\@open", {Token(Link, "open")}},
        {"don’t €5 †a", {Word("don"), Word("’"), Word("t"), Word(" "), Word("€5"), Word(" "), Word("†a")}},
        {"\\W(a\rb)", {Token(MagazineLink, "a"), Token(LineEnd), Word(")")}},
        {"a\\Zb", {Word("a")}},
        {"a\\Rcb", {Word("a")}},
        {"a\\~Qb", {Word("a")}},
        {"a\\R9b", {Word("a")}},
        {"a\\", {Word("a")}},
    };
    for (const auto& [text, expected] : cases) {
        TTokens tokens;
        QStringView rest = text;
        for (TMarkupToken token; (token = NextToken(rest)).Kind != End;)
            tokens.push_back(Token(token.Kind, token.Text, token.Number));
        EXPECT_EQ(tokens, expected) << text.toStdString();
    }
}

TEST(Markup, ReadsAlternativesAndGroupNumbers)
{
    const std::tuple<QString, QStringList, int> cases[] = {
        {"{red}", {"red"}, TGroup::NoNumber},
        {"{red|green;2}", {"red", "green"}, 2},
        {"{word:note;3|other}", {"word:note;3", "other"}, TGroup::NoNumber},
        {"{}", {""}, TGroup::NoNumber},
        {"{a||b}", {"a", "b"}, TGroup::NoNumber},
        {"{|b;4}", {"", "b"}, 4},
        {"{a;12;3}", {"a", ""}, 3},
    };
    for (const auto& [text, alternatives, number] : cases) {
        EXPECT_EQ(ParseGroup(text).Alternatives, alternatives) << text.toStdString();
        EXPECT_EQ(ParseGroup(text).Number, number) << text.toStdString();
    }
    EXPECT_THROW(ParseGroup(u"{red;}"), EConvertError);
    EXPECT_EQ(ParseGroupLeniently(u"{red;|blue;5}").Alternatives, QStringList({"red", "blue"}));
    EXPECT_EQ(ParseGroupLeniently(u"{red;|blue;}").Number, TGroup::NoNumber);

    // A key stands only right after the opening brace; a brace inside a group is part of an alternative.
    const std::tuple<QString, QString, QString> keys[] = {
        {"{#07 yes}", "#07", "{ yes}"},
        {"{#yes}", "#", "{yes}"},
        {"{yes {#07 no}", "", "{yes {#07 no}"},
        {"{yes|#07}", "", "{yes|#07}"},
    };
    for (auto [group, key, rest] : keys) {
        EXPECT_EQ(TakeGroupKey(group), key) << group.toStdString();
        EXPECT_EQ(group, rest);
    }
}

TEST(Markup, ReadsPictureReferences)
{
    const std::tuple<QString, QString, TSize> cases[] = {
        {"cat", "cat.JPG", {}},           {"cat.png;3@S2", "cat.png", {187, 140}},
        {"cat@S7", "cat.JPG", {}},        {"cat@40", "cat.JPG", {40, 0}},
        {"cat@0,30", "cat.JPG", {0, 30}}, {"cat@999999,99999999999", "cat.JPG", {LargestPictureSide, 0}},
    };
    for (const auto& [reference, name, size] : cases) {
        const TPictureReference picture = ParsePictureGroup("{\\PICT:" + reference + "}");
        EXPECT_EQ(picture.Name, name);
        EXPECT_EQ(picture.Size, size) << reference.toStdString();
    }
}

TEST(Markup, TabsToRegularOrListedStops)
{
    EXPECT_EQ(DistanceToTabStop({40}, 40), 40);
    EXPECT_EQ(DistanceToTabStop({40}, 95), 25);
    EXPECT_EQ(DistanceToTabStop({0}, 95), 0);
    EXPECT_EQ(DistanceToTabStop({30, 100}, 30), 70);
    EXPECT_EQ(DistanceToTabStop({30, 100}, 100), 0);
}

} // namespace
