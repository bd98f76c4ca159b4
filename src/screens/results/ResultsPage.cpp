// Drawing the results page: the categories, the products, the matrix of the two, and the suggestions.
#include "screens/results/Results.h"

#include "base/graphics/PictureFiles.h"
#include "base/graphics/VekGraphics.h"
#include "base/images/Cursors.h"
#include "base/images/ImageIndex.h"
#include "base/images/ImageMod.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "exercises/hotspot/Hotspot.h"
#include "media/players/SndPlay.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "widgets/FixedColors.h"
#include "widgets/ListLabel.h"

namespace {

constexpr int RowHeight = 20;
constexpr int TextHeight = 16;
constexpr int TextDrop = 4;
constexpr int ColumnGap = 10;
constexpr int FaceLiftCaptionGap = 4;
constexpr int MarkerSize = 15;
constexpr int IconWidth = 16;
constexpr int CategoriesTop = 140;
constexpr int ProductsTop = 215;
constexpr int TitlesTop = 368;
constexpr int SuggestionsTop = 420;
constexpr int MatrixTop = 460;
constexpr int DefaultSuggestionIndex = 5;
constexpr int MostProducts = 100;

int ProductLeft(int product)
{
    return Settings().ResultProductColumnIndent + product * Settings().ResultProductColumnWidth;
}

int MarkerLeft(int product)
{
    return ProductLeft(product) + (Settings().ResultProductColumnWidth - ColumnGap - MarkerSize) / 2;
}

TRect RowCaptionRect(int rowTop)
{
    return {ColumnGap, rowTop + TextDrop, MarkerLeft(0), rowTop + TextDrop + TextHeight};
}

void DrawRules(TCanvas& canvas, std::initializer_list<int> heights)
{
    for (const int y : heights)
        canvas.Line({ProductLeft(0), y}, {Settings().ContentClientWidth, y});
}

void DrawBand(TCanvas& canvas, int left, int rowTop, int right)
{
    if (!Settings().FaceLiftStyle)
        canvas.FillRect({left, rowTop + 1, right, rowTop + RowHeight}, GetSchemeColor(SchemeColor::ResultBand));
}

int RatingIcon(int percent)
{
    constexpr int FairFrom = 50;
    constexpr int GoodFrom = 80;

    return int(percent < FairFrom   ? ExerciseImage::ScorePoor
               : percent < GoodFrom ? ExerciseImage::ScoreFair
                                    : ExerciseImage::ScoreGood);
}

// A picture keeps its proportions at the column's width. A missing one has none to keep, so that its placeholder
// stands as high as the column allows above the titles.
TBitmap LoadProductPicture(const QString& fileName, int width)
{
    TPictureRequest request{.Size = {width, 0}, .Stretch = true, .PlaceholderColor = MissingPictureColor};
    TLoadedPicture picture = LoadPictureOrPlaceholder(fileName, request);
    if (picture.IsPlaceholder) {
        request.Size.Height = TitlesTop - ColumnGap - ProductsTop;
        picture = LoadPictureOrPlaceholder(fileName, request);
    }
    return std::move(picture.Bitmap);
}

QString CaptionOf(const TFolderResult& category)
{
    return TextpoolInterface().GetText(category.CaptionID, ProjectInterface().GetTranslationLanguage());
}

} // namespace

void TResultsForm::DrawPage(TCanvas& canvas)
{
    std::vector<TFolderResult> categories;
    for (int index = 0; Node() && index < Node()->Proxy.GetCategoryResultCount(); ++index)
        categories.push_back(Node()->Proxy.GetCategoryResultByIndex(index));
    if (categories.empty())
        return;
    productCount_ = std::clamp(StrToIntDef(Property("ProductCount"), 0), 0, MostProducts);
    canvas.Font = GetFont(FontId::ResultCaption);
    canvas.Pen.Color = GetSchemeColor(SchemeColor::ResultRule);

    DrawCategories(canvas, categories);
    for (int product = 0; product < productCount_; ++product)
        DrawProduct(canvas, product);
    if (!Settings().FaceLiftStyle)
        DrawRules(canvas, {ProductsTop, TitlesTop, TitlesTop + RowHeight});
    DrawSuggestions(canvas, DrawMatrix(canvas, categories));
}

TListLabel& TResultsForm::AddLabel(const QString& caption, const TRect& bounds)
{
    auto& label = static_cast<TListLabel&>(*pageControls_.emplace_back(std::make_unique<TListLabel>(this)));
    label.HintAsTooltip = true;
    label.SetFont(GetFont(FontId::ResultCaption));
    label.SetBounds(bounds);
    label.SetCaption(caption);
    if (!printCanvas_) {
        label.show();
        return label;
    }
    const auto saved = printCanvas_->Save();
    printCanvas_->Font = GetFont(FontId::ResultCaption);
    printCanvas_->DrawText(caption, bounds, {TextFormat::SingleLine, TextFormat::EndEllipsis});
    return label;
}

void TResultsForm::PrintPage(TCanvas& canvas)
{
    std::vector<std::unique_ptr<QWidget>> shown = std::move(pageControls_);
    pageControls_.clear();
    {
        const TScopedValue printing(printCanvas_, &canvas);
        DrawPage(canvas);
    }
    pageControls_ = std::move(shown);
}

void TResultsForm::DrawCategories(TCanvas& canvas, const std::vector<TFolderResult>& categories)
{
    const int percentTop = CategoriesTop + RowHeight;
    const int width = Settings().ResultTopColumnWidth;
    DrawRules(canvas, {CategoriesTop, percentTop, percentTop + RowHeight});
    DrawBand(canvas, ProductLeft(0), CategoriesTop, Settings().ContentClientWidth);
    int x = ProductLeft(0);
    for (const TFolderResult& category : categories) {
        AddLabel(CaptionOf(category), TRect::Bounds(x, CategoriesTop + TextDrop, width - ColumnGap, TextHeight));
        ImageModule().ExerciseImageList.Draw(canvas, x, percentTop + TextDrop - 1, RatingIcon(category.Percent));
        canvas.TextOut(x + IconWidth, percentTop + TextDrop, Format("%d%%", category.Percent));
        x += width;
    }
}

void TResultsForm::DrawProduct(TCanvas& canvas, int product)
{
    const int width = Settings().ResultProductColumnWidth - ColumnGap;
    const auto property = [&](const char* name) { return Property(name + QString::number(product + 1)); };
    const auto open = [this, code = property("ProductCode")] { OpenProductPage(code); };

    const TBitmap picture = LoadProductPicture(BuildMediaFileName(property("ProductImage"), ".JPG"), width);
    const TRect frame = TRect::Bounds({ProductLeft(product), ProductsTop}, picture.Size());
    DrawShadowedBox(canvas, frame, 2, clWhite);
    canvas.Draw(frame.Left, frame.Top, picture);

    auto hotspot = std::make_unique<TNormalHotspot>(this);
    hotspot->SetBounds(frame);
    hotspot->OnClick = open;
    hotspot->OnMouseEnter = [this] {
        RestartIdleTimer();
        hoverTimer_.start();
    };
    hotspot->OnMouseLeave = [this] {
        RestartIdleTimer();
        StopWave();
        hoverTimer_.stop();
    };
    if (!printCanvas_)
        hotspot->show();
    pageControls_.push_back(std::move(hotspot));

    TListLabel& title =
        AddLabel(property("ProductTitle"), TRect::Bounds(frame.Left, TitlesTop + TextDrop, width, TextHeight));
    TFont link = title.Font();
    link.Color = GetSchemeColor(SchemeColor::AnswerText);
    link.Style.Include(FontStyle::Underline);
    title.SetFont(link);
    title.setCursor(GetProgramCursor(ProgramCursor::Link));
    title.OnClick = open;
}

std::vector<TProductResult> TResultsForm::DrawMatrix(TCanvas& canvas, const std::vector<TFolderResult>& categories)
{
    std::vector<TProductResult> results;
    results.reserve(productCount_);
    for (int product = 0; product < productCount_; ++product)
        results.push_back({product});
    int top = MatrixTop;
    int number = 0;
    for (const TFolderResult& category : categories) {
        TRect captionRect = RowCaptionRect(top);
        if (Settings().FaceLiftStyle)
            captionRect.Right -= FaceLiftCaptionGap;
        AddLabel(CaptionOf(category), captionRect);
        DrawColumnLines(canvas, top);
        const QString ranges = Property(Format("RangeCategory%d", ++number));
        for (TProductResult& result : results) {
            if (IsInProductRange(ranges, result.Product, category.Percent)) {
                DrawMarker(canvas, result.Product, top);
                ++result.Matches;
                result.PercentSum += category.Percent;
            }
        }
        top += RowHeight;
    }
    DrawColumnLines(canvas, top);
    return results;
}

void TResultsForm::DrawSuggestions(TCanvas& canvas, const std::vector<TProductResult>& results)
{
    DrawColumnLines(canvas, SuggestionsTop);
    DrawBand(canvas, 0, SuggestionsTop, ProductLeft(productCount_) - ColumnGap);
    DrawColumnLines(canvas, SuggestionsTop + RowHeight);
    AddLabel(GetAppText(AppCaptionResultsSuggestion), RowCaptionRect(SuggestionsTop));

    TSuggestionRules rules{
        StrToIntDef(Property("SuggestionIndex"), DefaultSuggestionIndex), {}, Settings().ResultSuggestionCount};
    for (const QString& position : Property("SuggestionExclusivePairIndex").split(u',', Qt::SkipEmptyParts))
        rules.ExclusivePair.push_back(StrToIntDef(position, -1));
    for (const int product : SuggestProducts(results, rules))
        DrawMarker(canvas, product, SuggestionsTop);
}

void TResultsForm::DrawColumnLines(TCanvas& canvas, int y) const
{
    for (int product = 0; product < productCount_; ++product)
        canvas.Line({product == 0 ? 0 : ProductLeft(product), y}, {ProductLeft(product + 1) - ColumnGap, y});
}

void TResultsForm::DrawMarker(TCanvas& canvas, int product, int rowTop) const
{
    canvas.FillRect(TRect::Bounds(MarkerLeft(product), rowTop + TextDrop - 1, MarkerSize, MarkerSize),
                    TColor(StrToIntDef(Property(Format("ProductColor%d", product + 1)), 0)));
}
