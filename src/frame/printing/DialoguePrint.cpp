#include "frame/printing/PageParts.h"

#include "base/program/AppTexts.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/course/DlgIF2.h"
#include "coursedata/course/Placeholders.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "screens/dialogue/Dialog.h"

namespace VekPrint {

namespace {

// A dialogue page holds its tracks in two columns: each its picture with the bubble and its number, then its line
// and its translation below.
constexpr int TrackPictureTop = 200;
constexpr int TrackColumnPitch = 845;
constexpr int TrackRowPitch = 890;
constexpr int TrackPictureWidth = 785;
constexpr int TrackPictureHeight = 588;
constexpr int TrackNumberBox = 40;
constexpr int TrackLineHeight = 140;
constexpr int TrackTranslationHeight = 120;
constexpr int TrackTextPadding = 12;
constexpr int TrackNumberFontHeight = 24;
constexpr int TrackLineFontHeight = 34;
constexpr int TrackTranslationFontHeight = 28;

// The screen's marks for a missing text stay off the paper: such a box stays empty.
QString PrintedTrackText(const TMultiLangText& text, TLanguage language)
{
    const QStringList* lines = text.GetStrings(language);
    if (!lines || *lines == QStringList{EmptyMark})
        return QString();
    return WithoutLineBreaks(lines->join(u'\n')).remove(u'[').remove(u']').trimmed();
}

// The track in that place of the page, counted along the rows; its line in the course's language and in the
// translation's.
void PrintDialogTrack(TCanvas& canvas, TDialogForm& form, int track, int place, TLanguage course, TLanguage translation)
{
    const TRect picture =
        TRect::Bounds(ColumnLeft + (place % 2) * TrackColumnPitch, TrackPictureTop + TrackRowPitch * (place / 2),
                      TrackPictureWidth, TrackPictureHeight);
    TBitmap bitmap;
    form.DrawBubble(bitmap, track);
    canvas.StretchDraw(picture, bitmap);
    const TRect number = TRect::Bounds(picture.Left, picture.Top, TrackNumberBox, TrackNumberBox);
    canvas.FillRect(number, clBlack);
    Text(canvas, QString::number(track + 1), number, Arial(TrackNumberFontHeight, FontStyle::Bold, clWhite),
         {TextFormat::Center, TextFormat::VCenter, TextFormat::SingleLine});

    const TMultiLangText& text = form.TrackText(track);
    const TRect lineBox = TRect::Bounds(picture.Left, picture.Bottom, picture.Width(), TrackLineHeight);
    canvas.FillRect(lineBox, Scheme(SchemeColor::PrintBox));
    Rule(canvas, lineBox.TopLeft(), {lineBox.Left, lineBox.Bottom + TrackTranslationHeight});
    Rule(canvas, {lineBox.Left, lineBox.Bottom}, {lineBox.Right, lineBox.Bottom});
    Text(canvas, PrintedTrackText(text, course), lineBox.Inflated(-TrackTextPadding, -TrackTextPadding),
         Arial(TrackLineFontHeight), {TextFormat::WordBreak, TextFormat::EndEllipsis});
    const TRect translationBox = TRect::Bounds(picture.Left, lineBox.Bottom, picture.Width(), TrackTranslationHeight);
    Rule(canvas, {translationBox.Left, translationBox.Bottom}, {translationBox.Right, translationBox.Bottom});
    Text(canvas, PrintedTrackText(text, translation), translationBox.Inflated(-TrackTextPadding, -TrackTextPadding),
         Arial(TrackTranslationFontHeight, {}, Scheme(SchemeColor::PrintText)),
         {TextFormat::WordBreak, TextFormat::EndEllipsis});
}

} // namespace

void PrintDialogNode(TDialogForm& form, const QString& title, int& pageNo, int& audioTrack, bool showPageNumbers)
{
    TCoverWhilePrinting cover(form);
    const int count = form.TrackCount();
    const TLanguage courseLanguage = DialogInterface().Current().Language;
    const TLanguage translation = ProjectInterface().GetTranslationLanguage();
    for (int first = 0; first < count; first += TracksPerPage) {
        if (first > 0)
            PrintNewPage();
        TPage page;
        TCanvas& canvas = page.Canvas();
        PrintPageHeader(canvas, title, GetAppText(AppPrintLetterDialog), audioTrack, false, false, false);
        PrintPageFooter(canvas, showPageNumbers ? pageNo : 0);
        for (int place = 0; place < TracksPerPage && first + place < count; ++place)
            PrintDialogTrack(canvas, form, first + place, place, courseLanguage, translation);
        ++pageNo;
    }
    ++audioTrack;
}

} // namespace VekPrint
