// contact_sheet FOLDER: for each colour scheme that a course can choose, one picture of all its panels, bubbles,
// colours and images, as the Player prepares them.

#include "base/graphics/AlphaBitmap.h"
#include "base/graphics/VekGraphics.h"
#include "base/images/ImageMod.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "platform/gui/Canvas.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <iostream>

namespace {

using enum SchemeColor;

constexpr TSize SheetSize{860, 760};
constexpr int Margin = 12;
constexpr int Gap = 4;

constexpr struct
{
    const char* Name;
    ColorScheme Scheme;
    bool TCourseSettings::*Switch;
} Editions[] = {
    {"default", ColorScheme::Default, nullptr},
    {"start", ColorScheme::Start, &TCourseSettings::StartStyle},
    {"morvane", ColorScheme::Morvane, &TCourseSettings::MorvaneStyle},
    {"andavo", ColorScheme::Andavo, &TCourseSettings::AndavoStyle},
    {"gray", ColorScheme::Gray, &TCourseSettings::GrayStyle},
    {"kellith", ColorScheme::Kellith, &TCourseSettings::KellithStyle},
    {"special", ColorScheme::Special, &TCourseSettings::SpecialStyle},
    {"face-lift", ColorScheme::FaceLift, &TCourseSettings::FaceLiftStyle},
};

class TSheet
{
public:
    TBitmap Paint()
    {
        canvas_.FillRect(bitmap_.Bounds(), GetSchemeColor(Background));
        Settings().FaceLiftStyle ? PaintFaceLiftBar() : PaintClassicBar();
        PaintPanels();
        PaintPlanRows();
        PaintColors();
        PaintLists();
        PaintSharedImages();
        return bitmap_;
    }

private:
    // The next free place, from left to right and then downwards.
    TRect Place(TSize size)
    {
        if (next_.X + size.Width > SheetSize.Width - Margin)
            NewRow();
        const TRect place = TRect::Bounds(next_, size);
        next_.X = place.Right + Gap;
        rowBottom_ = std::max(rowBottom_, place.Bottom);
        return place;
    }

    void NewRow() { next_ = {Margin, rowBottom_ + 2 * Gap}; }

    void Write(TPoint at, const QString& text, FontId font, TColor color = clNone)
    {
        canvas_.Font = GetFont(font);
        if (color != clNone)
            canvas_.Font.Color = color;
        canvas_.TextOut(at.X, at.Y, text);
    }

    void Draw(TPoint at, SharedImage image)
    {
        if (IsPremultiplied(image))
            canvas_.DrawPremultiplied(at.X, at.Y, SharedBitmap(image));
        else
            canvas_.Draw(at.X, at.Y, SharedBitmap(image));
    }

    void PaintFaceLiftBar()
    {
        using enum SharedImage;
        constexpr SharedImage buttons[][3] = {
            {GradientActive, LeftFrameActive, GlyphRewind},      {GradientActive, CenterFrameActive, GlyphPrev},
            {GradientHover, CenterFrameActive, GlyphRightArrow}, {GradientActive, CenterFrameActive, GlyphStop},
            {GradientActive, RightFrameActive, GlyphNext},       {GradientPressed, SingleFramePressed, GlyphShowText},
            {GradientActive, LeftFrameActive, GlyphHome},        {GradientActive, RightFrameActive, GlyphMinimize},
            {GradientActive, LeftFrameActive, GlyphArrowRed},    {GradientActive, RightFrameActive, GlyphArrowGreen},
            {GradientActive, LeftFrameActive, GlyphLeftArrow},   {GradientActive, RightFrameActive, GlyphRightArrow}};
        DrawDefaultHeaderBand(canvas_, {0, 0, SheetSize.Width, 45});
        Write({Margin, 15}, "Help", FontId::NavCaption);
        TPoint at{100, 9};
        for (const auto& [gradient, frame, glyph] : buttons) {
            Draw(at + TPoint{1, 1}, gradient);
            Draw(at, frame);
            Draw(at + TPoint{10, 3}, glyph);
            const bool groupGoesOn = frame == LeftFrameActive || frame == CenterFrameActive;
            at.X += SharedBitmap(frame).Width() + (groupGoesOn ? 0 : 20);
        }
        Draw(at + TPoint{0, 3}, OptionIcon);
    }

    void PaintClassicBar()
    {
        canvas_.FillRect({0, 0, SheetSize.Width, 18}, GetSchemeColor(NavBar));
        canvas_.FillRect({0, 18, SheetSize.Width, 19}, GetSchemeColor(NavBarLine));
        canvas_.FillRect({0, 19, SheetSize.Width, 45}, GetSchemeColor(InstructionBand));
        canvas_.FillRect({70, 0, 130, 18}, GetSchemeColor(NavBarHighlight));
        Write({Margin, 2}, "Check", FontId::Instruction, GetSchemeColor(NavBarText));
        Write({76, 2}, "Solution", FontId::Instruction, GetSchemeColor(NavBarText));
        Write({140, 2}, "Repeat", FontId::Instruction, GetSchemeColor(NavBarDisabledText));
        Write({Margin, 25}, "Drag the words into the gaps.", FontId::Instruction);
        for (int glyph = int(SharedImage::SagiGlyphBack), x = 220; glyph <= int(SharedImage::SagiGlyphHideText);
             x += 26)
            Draw({x, 2}, SharedImage(glyph++));
    }

    void PaintFaceLiftBubble(const TRect& place)
    {
        DrawRoundedPanel(canvas_, place, 38);
        DrawSoftPanel(canvas_, {place.Left, place.Bottom - 3, place.Right, place.Bottom + 17}, 30, 60, true);
    }

    void PaintClassicBubble(const TRect& place)
    {
        TAlphaBitmap bubble;
        bubble.SetSize(196, 96);
        bubble.TransparentColor = clFuchsia;
        TCanvas& shape = bubble.GetCanvas();
        shape.FillRect({0, 0, 196, 96}, clFuchsia);
        shape.Pen.Color = shape.Brush.Color = clWhite;
        shape.Polygon({{2, 2}, {192, 4}, {186, 74}, {76, 74}, {56, 92}, {52, 74}, {6, 74}});
        bubble.SetShadowX(2);
        bubble.SetShadowY(2);
        bubble.SetSoftEdges(true);
        bubble.Draw(canvas_, place.Left, place.Top);
    }

    void PaintPanels()
    {
        const TRect viewer = Place({200, 100});
        const int band = GetLayoutMetric(LayoutMetric::ViewerBandHeight);
        if (Settings().FaceLiftStyle)
            DrawRoundedPanel(canvas_, viewer, band + GetLayoutMetric(LayoutMetric::PanelHeaderExtra));
        else
            DrawBarBox(canvas_, viewer, band, GetSchemeColor(ViewerFrame), GetSchemeColor(ViewerFill),
                       GetSchemeColor(ViewerBand));
        Write(viewer.TopLeft() + TPoint{8, 5}, "journey", FontId::ViewerTitle);
        Write(viewer.TopLeft() + TPoint{8, 36}, "die Reise, die Fahrt", FontId::ViewerText);
        Write(viewer.TopLeft() + TPoint{8, 54}, "see also: trip", FontId::ViewerText, GetSchemeColor(Hyperlink));

        const TRect bubble = Place({200, 80});
        Settings().FaceLiftStyle ? PaintFaceLiftBubble(bubble) : PaintClassicBubble(bubble);
        Write(bubble.TopLeft() + TPoint{16, 28}, "Good morning!", FontId::Bubble);

        const TRect note = Place({130, 100});
        DrawBarBox(canvas_, note, 20, GetSchemeColor(GrammarFrame), GetSchemeColor(NotePaper),
                   GetSchemeColor(NoteBand));
        Draw(note.TopLeft() + TPoint{4, 2}, SharedImage::Bookmark16);

        const TRect tiles = Place({100, 100});
        for (int state = 0; state < 3; ++state) {
            const TPoint at = tiles.TopLeft() + TPoint{4, 32 * state};
            DrawButtonFrame(canvas_, TRect::Bounds(at, {90, GetLayoutMetric(LayoutMetric::SlotHeight)}),
                            ButtonState(state),
                            {GetSchemeColor(TileFrame), GetSchemeColor(TileFace), GetSchemeColor(TileShade)});
            Write(at + TPoint{20, 2}, "answer", FontId::ExerciseText, GetSchemeColor(AnswerText));
        }
    }

    void PaintPlanRows()
    {
        using namespace ExerciseImage;
        constexpr int images[] = {OpenFolder, OpenBlueFolder, Dialog, FillGap, PictureChoice};
        constexpr int selectedRow = 4;
        const TRect plan = Place({185, 100});
        const TImageList& list = ImageModule().ExerciseImageList;
        for (int row = 0; row < std::ssize(images); ++row) {
            const TRect cell = TRect::Bounds(plan.Left, plan.Top + 20 * row, plan.Width(), 20);
            canvas_.FillRect(cell, row == selectedRow ? GetSchemeColor(Selection) : GetLevelColor(row));
            list.Draw(canvas_, cell.Left + 4 + 8 * row, cell.Top + 2, images[row]);
            list.Draw(canvas_, cell.Right - 20, cell.Top + 2, ScoreBlank + row % 4);
            Write({cell.Left + 24 + 8 * row, cell.Top + 3}, "At the station", FontId::PlanTree,
                  row == selectedRow ? clWhite : clNone);
        }
        NewRow();
    }

    void PaintColors()
    {
        for (int entry = int(Background); entry <= int(ResultRule); ++entry)
            if (const TColor color = GetSchemeColor(SchemeColor(entry)); color != UndefinedSchemeColor)
                canvas_.FillRect(Place({14, 14}), color);
        NewRow();
    }

    void PaintLists()
    {
        const TImageModule& images = ImageModule();
        const TImageList* const lists[] = {
            &images.ExerciseImageList,      &images.StateImageList,      &images.StateImageList3,
            &images.TextImageList,          &images.ScanStateImageList,  &images.DictionaryStateImageList,
            &images.MainImageList16,        &images.WaveTaggerImageList, &images.ToolImageList14,
            &images.ResultImageListVariant, &images.MenuImageList,       &images.MainImageList24,
            &images.DesignerImageList};
        for (const TImageList* list : lists)
            for (int index = 0; index < list->Count(); ++index) {
                const TRect place = Place({list->Width(), list->Height()});
                list->Draw(canvas_, place.Left, place.Top, index);
            }
        NewRow();
    }

    void PaintSharedImages()
    {
        for (int index = 0; index < int(SharedImage::Count); ++index) {
            const auto image = SharedImage(index);
            if (image == SharedImage::LogoStrip)
                continue;
            const TRect place = Place(SharedBitmap(image).Size());
            if (image >= SharedImage::GradientActive && image <= SharedImage::GlyphTimer)
                canvas_.FillRect(place, clGray);
            Draw(place.TopLeft(), image);
        }
        for (const auto rating : {RatingImage::Hollow, RatingImage::Green, RatingImage::Yellow, RatingImage::Red})
            for (const TBitmap* bitmap : {&PronTrainBitmap(rating), &ScoreDotBitmap(rating)}) {
                const TRect place = Place(bitmap->Size());
                canvas_.DrawPremultiplied(place.Left, place.Top, *bitmap);
            }
    }

    TBitmap bitmap_{SheetSize.Width, SheetSize.Height};
    TCanvas canvas_{bitmap_};
    TPoint next_{Margin, 56};
    int rowBottom_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: contact_sheet FOLDER\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    const QDir folder(argv[1]);
    folder.mkpath(".");

    TImageModule images;
    images.LoadLogoImages();
    for (const auto& edition : Editions) {
        ResetCourseSettings();
        if (edition.Switch)
            Settings().*edition.Switch = true;
        SetColorScheme(edition.Scheme);
        images.ReloadImageLists();
        images.LoadImageLists();
        const QString path = folder.filePath(QString(edition.Name) + ".png");
        if (!TSheet().Paint().Image().save(path)) {
            std::cerr << "Cannot write " << qPrintable(path) << '\n';
            return 1;
        }
    }
    return 0;
}
