#include "frame/printing/PageParts.h"

#include "base/SystemHelpers.h"
#include "base/graphics/TextOutput.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/course/TextIF.h"
#include "widgets/services/Help.h"

namespace VekPrint {

namespace {

constexpr int CardWidth = 1050;
constexpr int CardHeight = 700;
constexpr int CardsTop = 85;
// Within a card, from its top left corner: the label square with the title bar right of it, the rules along the
// left and the bottom, the copyright below, and the texts in between.
constexpr TRect CardLabel = TRect::Bounds(60, 60, 50, 50);
constexpr int CardInnerRight = 960;
constexpr int CardFrameBottom = 650;
constexpr int CardTitlePadding = 20;
constexpr int CardLabelFontHeight = 32;
constexpr TRect CardCopyright{130, 655, CardInnerRight, 690};
constexpr int CardCopyrightFontHeight = 20;
constexpr TRect CardMainText = TRect::Bounds(CardCopyright.Left, 160, 800, 108);
// What the word leaves of its line for the gender.
constexpr int CardGenderRoom = 100;
constexpr int CardTextGap = 50;
constexpr int CardSentencesHeight = 156;
constexpr int CardWordFontHeight = 54;
constexpr int CardSecondTranslationFontHeight = 36;
constexpr int CardSentenceFontHeight = 26;
// Each sentence has a square bullet left of its first line.
constexpr int SentenceBulletSize = 12;
constexpr int SentenceBulletIndent = 30;

void DrawCardFrame(TCanvas& canvas, const TRect& card, const QString& title)
{
    const TRect square = CardLabel.Offset(card.Left, card.Top);
    Box(canvas, square, Scheme(SchemeColor::PrintLabel), Scheme(SchemeColor::PrintText));
    Text(canvas, GetAppText(AppPrintLetterVocabulary), square, Arial(CardLabelFontHeight, FontStyle::Bold, clWhite),
         {TextFormat::Center, TextFormat::VCenter, TextFormat::SingleLine});
    const TRect bar{square.Right, square.Top, card.Left + CardInnerRight, square.Bottom};
    Box(canvas, bar, Scheme(SchemeColor::PrintTitleBar), Scheme(SchemeColor::PrintText));
    Text(canvas, title, bar.Inflated(-CardTitlePadding, 0), Arial(CardLabelFontHeight, {}, clWhite),
         {TextFormat::VCenter, TextFormat::SingleLine, TextFormat::EndEllipsis});
    const TPoint corner{square.Right, card.Top + CardFrameBottom};
    Rule(canvas, {square.Right, square.Bottom}, corner);
    Rule(canvas, corner, {bar.Right, corner.Y});
    Text(canvas, FirstLine(GetCopyrightText()), CardCopyright.Offset(card.Left, card.Top),
         Arial(CardCopyrightFontHeight, {}, Scheme(SchemeColor::PrintText)),
         {TextFormat::SingleLine, TextFormat::Right});
}

void DrawSentences(TCanvas& canvas, const QString& sentences, TRect box)
{
    canvas.Font = Arial(CardSentenceFontHeight);
    for (const QString& line : sentences.split(u'\n', Qt::SkipEmptyParts)) {
        const QString text = line.trimmed();
        if (text.isEmpty() || box.Top >= box.Bottom)
            continue;
        const int lineHeight = canvas.TextHeight();
        canvas.FillRect(TRect::Bounds(box.Left - SentenceBulletIndent,
                                      box.Top + lineHeight / 2 - SentenceBulletSize / 2, SentenceBulletSize,
                                      SentenceBulletSize),
                        Scheme(SchemeColor::PrintTitleBar));
        box.Top += UniDrawText(canvas, text, box, {TextFormat::WordBreak, TextFormat::EndEllipsis});
    }
}

void PrintCardSide(const TNodeList& nodes, bool front)
{
    TPage page;
    TCanvas& canvas = page.Canvas();
    for (int i = 0; i < std::ssize(nodes); ++i) {
        // The back is mirrored: its card 0 lies in the right column, behind the front's card 0.
        const bool right = front ? i % 2 == 1 : i % 2 == 0;
        const TRect card = TRect::Bounds(right ? CardWidth : 0, CardsTop + (i / 2) * CardHeight, CardWidth, CardHeight);
        const TWordTexts texts = ReadWord(*nodes[i]);
        DrawCardFrame(canvas, card, WordTitle(*nodes[i]));
        TRect main = CardMainText.Offset(card.Left, card.Top);
        const TTextFormat wrapped{TextFormat::WordBreak, TextFormat::EndEllipsis};
        if (front) {
            const int genderLeft = main.Right - CardGenderRoom;
            Text(canvas, texts.Word, {main.Left, main.Top, genderLeft, main.Bottom},
                 Arial(CardWordFontHeight, FontStyle::Bold), wrapped);
            Text(canvas, texts.Gender, {genderLeft, main.Top, main.Right, main.Bottom},
                 Arial(CardWordFontHeight, {FontStyle::Bold, FontStyle::Italic}, Grey), {TextFormat::SingleLine});
        } else {
            Text(canvas, texts.Translation, main, Arial(CardWordFontHeight, FontStyle::Bold), wrapped);
            main = main.Offset(0, main.Height() + CardTextGap);
            Text(canvas, texts.SecondTranslation, main, Arial(CardSecondTranslationFontHeight), wrapped);
        }
        if (!Settings().NoSentenceDisplay) {
            const TRect box = TRect::Bounds(main.Left, main.Bottom + CardTextGap, main.Width(), CardSentencesHeight);
            DrawSentences(canvas, front ? texts.Sentence : texts.TranslatedSentence, box);
        }
    }
}

} // namespace

void PrintCards(TSagiPlan& plan, TNodeList nodes)
{
    (void)plan;
    PrintInPages(std::move(nodes), CardsPerSheet, [](const TNodeList& sheet) {
        PrintCardSide(sheet, true);
        PrintNewPage();
        PrintCardSide(sheet, false);
    });
}
namespace {

// A word list page: rows of the word with its gender, its translation and its sentence, in three columns.
constexpr int WordListTop = 160;
constexpr int WordRowHeight = 130;
constexpr int WordRowIndent = 20;
constexpr int WordRowPadding = 16;
constexpr int WordColumnWidth = 523;
// What the word leaves of its column for the gender.
constexpr int GenderRoom = 100;
constexpr int GenderGap = 12;
constexpr int WordFontHeight = 43;
constexpr int WordSentenceFontHeight = 28;
constexpr int TextWidthStep = 50;

// Widens the rectangle a step at a time, up to the column's end, until the wrapped text fits its height.
TRect FitTextWidth(TCanvas& canvas, const QString& text, TRect rect)
{
    while (rect.Right < ColumnRight &&
           UniMeasureText(canvas, text, rect.Width(), TextFormat::WordBreak).Height > rect.Height())
        rect.Right = std::min(rect.Right + TextWidthStep, ColumnRight);
    return rect;
}

void PrintWordListPage(const QString& title, const TNodeList& nodes)
{
    TPage page;
    TCanvas& canvas = page.Canvas();
    PrintPageHeader(canvas, title, GetAppText(AppPrintLetterVocabulary), 0, false, false, false);
    PrintPageFooter(canvas, 0);
    int top = WordListTop;
    const TTextFormat wrapped{TextFormat::WordBreak, TextFormat::EndEllipsis};
    for (const TPlanNode* node : nodes) {
        const TRect row = TRect::Bounds(ColumnLeft, top, ColumnWidth, WordRowHeight);
        const int firstColumn = row.Left + WordRowIndent;
        const TWordTexts texts = ReadWord(*node);
        const TRect word = TRect::Bounds(firstColumn, row.Top + WordRowPadding, WordColumnWidth - GenderRoom,
                                         WordRowHeight - 2 * WordRowPadding);
        canvas.Font = Arial(WordFontHeight, FontStyle::Bold);
        const int wordWidth = std::min(word.Width(), UniMeasureText(canvas, texts.Word, word.Width(), wrapped).Width);
        UniDrawText(canvas, texts.Word, word, wrapped);
        Text(canvas, texts.Gender,
             {word.Left + wordWidth + GenderGap, word.Top, firstColumn + WordColumnWidth, word.Bottom},
             Arial(WordFontHeight, {FontStyle::Bold, FontStyle::Italic}, Grey), {TextFormat::SingleLine});
        canvas.Font = Arial(WordFontHeight);
        TRect translation = TRect::Bounds(firstColumn + WordColumnWidth, word.Top, WordColumnWidth, word.Height());
        if (texts.TranslatedSentence.isEmpty())
            translation = FitTextWidth(canvas, texts.Translation, translation);
        UniDrawText(canvas, texts.Translation, translation, wrapped);
        if (!texts.TranslatedSentence.isEmpty())
            Text(canvas, WithoutLineBreaks(texts.TranslatedSentence),
                 TRect::Bounds(firstColumn + 2 * WordColumnWidth + WordRowIndent, word.Top, WordColumnWidth,
                               word.Height()),
                 Arial(WordSentenceFontHeight), wrapped);
        Rule(canvas, {row.Left, row.Top}, {row.Left, row.Bottom});
        Rule(canvas, {row.Left, row.Bottom}, {row.Right, row.Bottom});
        top += WordRowHeight;
    }
}

} // namespace

void PrintWordList(const QString& title, TSagiPlan& plan, TNodeList nodes)
{
    (void)plan;
    PrintInPages(std::move(nodes), WordsPerPage, [&title](const TNodeList& page) { PrintWordListPage(title, page); });
}

} // namespace VekPrint
