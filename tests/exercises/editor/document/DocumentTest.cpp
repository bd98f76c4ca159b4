#include "exercises/editor/document/EditorStream.h"
#include "exercises/editor/document/Words.h"
#include "platform/core/Exceptions.h"

#include <QStringList>
#include <gmock/gmock.h>

using namespace std::string_literals;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

using TRanges = std::vector<TCharRange>;
const TCharAttributes Bold{.Style = FontStyle::Bold};

TRanges RangesOf(const auto& list)
{
    return {list.begin(), list.end()};
}

TStoredDocument Read(const std::string& bytes, bool tabs = false, int codepage = WesternCodepage)
{
    TMemoryStream stream(bytes);
    return ReadEditorStream(stream, tabs, codepage);
}

TEST(EditorDocument, FormatsGrowAtTheirEndButLinksDoNot)
{
    TEditorDocument document;
    document.Append(u"ab");
    document.Append(u"cd", Bold, "link");
    document.InsertText(u"x", 4);
    document.InsertText(u"y", 2);
    EXPECT_EQ(RangesOf(document.Formats), (TRanges{{3, 6}}));
    EXPECT_EQ(RangesOf(document.Markups), (TRanges{{3, 5}}));

    document.DeleteText({1, 5});
    EXPECT_EQ(RangesOf(document.Formats), (TRanges{{1, 2}}));
    EXPECT_EQ(document.Markups.GetCount(), 0);
}

TEST(EditorDocument, JoinsSplitsAndDropsFormats)
{
    TEditorDocument document;
    document.Append(u"0123456789");
    const auto setBold = [&](TCharRange range, bool on) {
        document.ChangeFormat(range, [&](TCharAttributes& format) { format.Style.Set(FontStyle::Bold, on); });
        return RangesOf(document.Formats);
    };
    setBold({2, 4}, true);
    EXPECT_EQ(setBold({4, 8}, true), (TRanges{{2, 8}}));
    EXPECT_EQ(setBold({4, 5}, false), (TRanges{{2, 4}, {5, 8}}));
    EXPECT_EQ(setBold({0, 99}, false), TRanges{});
}

TEST(EditorDocument, CompletesFormatsAndLetsLinksOverrideThem)
{
    TEditorDocument document;
    document.DefaultFormat = {"Arial", {}, clNavy, 12};
    document.Append(u"a", {.Name = "IPA"});
    document.Append(u"b", Bold, "7");
    EXPECT_EQ(document.GetCharFormat(0, false), (TCharAttributes{"DejaVu Sans", PhoneticStyle, clBlack, 10}));
    EXPECT_EQ(document.GetCharFormat(1, false), (TCharAttributes{"Arial", {}, clBlue, 12}));
    EXPECT_EQ(document.GetCharFormat(1, true), (TCharAttributes{"Arial", FontStyle::Bold, clBlue, 12}));
}

TEST(EditorDocument, RefusesTextBeyondItsLimits)
{
    TEditorDocument document;
    document.Append(QString(TEditorDocument::Capacity - 1, 'a'));
    EXPECT_TRUE(document.InsertText(u"bc", 0).IsEmpty());
    EXPECT_EQ(document.InsertText(u"b", 0), (TCharRange{0, 1}));
    EXPECT_THROW(EncodeEditorStream(document), ERangeError);
}

TEST(EditorDocument, TakesMarkupCodesForTokens)
{
    TEditorDocument document;
    document.Append(u"~aone ~ {\\PICT:a b} \\~x\\n two-fold");
    QStringList tokens;
    for (TCharRange token; !(token = NextSpellToken(document, token.End, false)).IsEmpty();)
        tokens << document.TextOf(token);
    EXPECT_EQ(tokens.join('|'), "~a|one|~|{\\PICT:a b}|\\~x|\\n|two-fold");
}

TEST(EditorDocument, FindsTheFieldAroundTheCaret)
{
    TEditorDocument document;
    document.Append(u"\uE000ab\uE001 \uE000c\uE002d\uE001");
    const AnchorKind kinds[] = {AnchorKind::Opening, AnchorKind::Closing, AnchorKind::Opening, AnchorKind::Neutral,
                                AnchorKind::ClosingLined};
    for (int i = 0, pos = 0; pos < document.Length(); ++pos)
        if (IsAnchorChar(document.At(pos)))
            document.Anchors.AddSorted({pos, pos + 1}, {.Kind = kinds[i++]});
    const struct
    {
        int Caret;
        TAnchorState State;
    } cases[] = {
        {0, {0, 1, 0}}, {2, {0, 1, -1}}, {3, {0, 1, 1}}, {4, {-1, -1, -1}},  {5, {2, 4, 2}},
        {7, {2, 4, 3}}, {8, {2, 4, -1}}, {9, {2, 4, 4}}, {10, {-1, -1, -1}},
    };
    for (const auto& [caret, state] : cases)
        EXPECT_EQ(FindAnchorPair(document.Anchors, caret), state) << caret;
    EXPECT_EQ(NeighbourFieldEnd(document.Anchors, 2, true), 9);
    EXPECT_EQ(NeighbourFieldEnd(document.Anchors, 8, true), -1);
    EXPECT_EQ(NeighbourFieldEnd(document.Anchors, 8, false), 3);
    EXPECT_EQ(NeighbourFieldEnd(document.Anchors, 4, true), -1);
}

TEST(EditorDocument, MovesByWordsOverTheirPunctuation)
{
    TEditorDocument document;
    document.Append(u"one, two  three\rfour");
    const struct
    {
        int From;
        bool Forward;
        int To;
    } cases[] = {{0, true, 5},    {5, true, 10},  {10, true, 16}, {16, true, 20}, {20, false, 16},
                 {16, false, 10}, {10, false, 5}, {5, false, 0},  {3, false, 0},  {0, false, 0}};
    for (const auto& [from, forward, to] : cases)
        EXPECT_EQ(WordBoundary(document, from, forward), to) << from << (forward ? " on" : " back");
}

TEST(EditorStream, StoresARangeCountedFromItsStart)
{
    TEditorDocument document;
    document.Append(u"ab", Bold);
    document.Append(u"c", {}, std::string(50, 't'));
    const std::string expected = "BFFE\0\2\2\0b\0c\0\1\0\2\0\3\0"s + "\1\0\0\0\1\0"s + std::string(41, 0) +
                                 "\1\0\0\0\0\0\0"s + "\1\0\1\0\2\0\x28"s + std::string(40, 't') + "\0\0"s;
    EXPECT_EQ(EncodeEditorStream(document, {3, 1}, {.Selection = {1, 2, 3}}), expected);
    EXPECT_EQ(Read(expected).Selection.SelEnd, 2);
}

TEST(EditorStream, KeepsOnlyTheEntriesThatFitItsText)
{
    const auto word = [](int value) { return std::string{char(value & 0xFF), char(value >> 8)}; };
    const std::string format = std::string(41, '\0') + "\1"s + std::string(6, '\0');
    const std::string longName = "\xC8"s + std::string(40, 'N') + "\1"s + std::string(6, '\0');
    const std::string tag = "\1x"s + std::string(39, '\0');
    const std::string bytes = "BFFE\0\2"s + word(3) + "a\0b\0c\0"s + word(1) + word(1) + word(2) + word(3) + word(2) +
                              word(2) + format + word(1) + word(60'000) + format + word(0) + word(1) + longName +
                              word(2) + word(0) + word(1) + std::string(41, '\0') + word(0) + word(2) + tag + word(0);
    const TEditorDocument document = Read(bytes).Document;
    EXPECT_EQ(RangesOf(document.Formats), (TRanges{{0, 1}, {1, 3}}));
    EXPECT_EQ(document.Formats.GetItem(0).Value.Name, std::string(40, 'N'));
    EXPECT_EQ(RangesOf(document.Markups), (TRanges{{0, 2}}));
}

TEST(EditorStream, DecodesEightBitTextByCodePage)
{
    const struct
    {
        int Codepage;
        QStringView Text;
        QStringView Western; // the same bytes in code page 1252
    } cases[] = {{1250, u"čas", u"èas"}, {874, u"ก…“€”", u"¡…“€”"}};
    for (const auto& [codepage, text, western] : cases) {
        TEditorDocument document;
        document.Append(text);
        const std::string bytes = EncodeEditorStream(document, {0, 5}, {.Ansi = true, .Codepage = codepage});
        EXPECT_EQ(Read(bytes, false, codepage).Document.Text(), text) << codepage;
        TMemoryStream stream(bytes);
        EXPECT_EQ(ReadEditorStreamText(stream), western) << codepage;
    }
}

TEST(EditorStream, RefusesForeignAndCutStreamsAndDropsStrayAnchors)
{
    TEditorDocument document;
    document.Append(u"\uE000a", Bold);
    document.Anchors.AddSorted({0, 2}, {1, 2, AnchorKind::Opening});
    document.Anchors.AddSorted({1, 2}, {1, 2, AnchorKind::Closing});
    const std::string bytes = EncodeEditorStream(document, {0, 2});
    EXPECT_EQ(RangesOf(Read(bytes).Document.Anchors), (TRanges{{0, 1}}));

    EXPECT_THAT([] { Read("RIFF...."); }, ThrowsMessage<Exception>(HasSubstr("Invalid file format")));
    EXPECT_THAT([] { Read("BFFE\0\3"s); }, ThrowsMessage<Exception>(HasSubstr("Unexpected file version")));
    EXPECT_THAT([&] { Read(bytes, true); }, ThrowsMessage<Exception>(HasSubstr("Unexpected end of stream!")));
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_THROW(Read(bytes.substr(0, size)), Exception) << size;
}

} // namespace
