#include "frame/printing/VekPrint.h"

#include "base/DebugIF.h"
#include "base/SystemHelpers.h"
#include "base/graphics/PictureFiles.h"
#include "base/graphics/TextOutput.h"
#include "base/graphics/VekGraphics.h"
#include "base/images/ImageIndex.h"
#include "base/images/ImageMod.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/Messages.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/course/DlgIF2.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/Placeholders.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "coursedata/dictionary/DictIF2.h"
#include "plan/window/PlanCells.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/gui/Keyboard.h"
#include "platform/gui/Printer.h"
#include "screens/dialogue/Dialog.h"
#include "screens/exercise/Exercise.h"
#include "screens/exercise/GrammarViewer.h"
#include "screens/results/Results.h"
#include "widgets/services/Help.h"

#include "platform/gui/QtConvert.h"
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

namespace VekPrint {

namespace {

constexpr int TenthsPerMillimetre = 10;
constexpr int TenthsPerInch = 254;
constexpr double MillimetresPerInch = 25.4;
// Geometry on the screen is in pixels of 96 dpi.
constexpr int ScreenDpi = 96;

// The header is a bar across the text column, with the page's label in a square left of it.
constexpr int HeaderTop = 100;
constexpr int HeaderHeight = 60;
constexpr int HeaderPadding = 16;
constexpr int HeaderFontHeight = 44;
constexpr int AudioSymbolWidth = 44;
constexpr int AudioSymbolGap = 32;
// The frame of an exercise page runs down from the header; a half frame and the middle line end half way.
constexpr int FrameHeight = 2520;
constexpr int FooterTop = 2880;
constexpr int FooterHeight = 26;
constexpr int FooterFontHeight = 26;
constexpr int PageMiddle = 1500;
constexpr int RowsPerPlanPage = 64;
constexpr TColor Grey = 0x808080;
constexpr TColor GrammarFrame = 0xC0C0C0;
// Qt measures arcs in sixteenths of a degree.
constexpr int ArcStart = -50 * 16;
constexpr int ArcSpan = 100 * 16;
// How much lighter than their mean colour the contents' icons are.
constexpr double IconLightening = 1.05;

// The loudspeaker that marks a numbered audio track, in a square at the left of the rectangle.
void DrawAudioSymbol(TCanvas& canvas, const TRect& rect, TColor color)
{
    const int size = std::min(rect.Width(), rect.Height()) * 3 / 4;
    const int left = rect.Left, top = rect.Top + (rect.Height() - size) / 2;
    canvas.Pen.Color = color;
    canvas.Brush.Color = color;
    canvas.Polygon({{left, top + size * 3 / 10},
                    {left + size * 3 / 10, top + size * 3 / 10},
                    {left + size * 6 / 10, top},
                    {left + size * 6 / 10, top + size},
                    {left + size * 3 / 10, top + size * 7 / 10},
                    {left, top + size * 7 / 10}});
    canvas.Brush.Color = clNone;
    canvas.Pen.Width = std::max(1, size / 12);
    canvas.WithPainter([&](QPainter& painter) {
        painter.setPen(QPen(ToQColor(color), std::max(1, size / 12)));
        painter.drawArc(QRect(left + size * 3 / 10, top + size / 4, size / 2, size / 2), ArcStart, ArcSpan);
        painter.drawArc(QRect(left + size / 10, top + size / 20, size * 9 / 10, size * 9 / 10), ArcStart, ArcSpan);
    });
    canvas.Pen.Width = 1;
}

TColor Scheme(SchemeColor entry)
{
    return GetSchemeColor(entry);
}

TFont Arial(int height, TFontStyles style = {}, TColor color = clBlack)
{
    TFont font;
    font.PixelSize = height;
    font.Style = style;
    font.Color = color;
    return font;
}

// One logical unit is a tenth of a millimetre, measured from the edge of the paper.
void SetPrinterPageMapping(QPainter& painter)
{
    const TPrinterMetrics& metrics = PrinterMetrics();
    painter.resetTransform();
    painter.translate(-metrics.PhysicalOffsetX, -metrics.PhysicalOffsetY);
    // Isotropic: the smaller scale serves both directions.
    const double scale = std::min(
        double(metrics.Width) / (TenthsPerMillimetre * MillimetreFromPixels(metrics.Width, metrics.HorzDpi)),
        double(metrics.Height) / (TenthsPerMillimetre * MillimetreFromPixels(metrics.Height, metrics.VertDpi)));
    painter.scale(scale, scale);
}

// A screen of that width in pixels, from the corner on the page (in printer pixels from the printable area's origin)
// across a width of the page, with the height that follows.
void MapScreenOntoPage(QPainter& painter, QPoint corner, int pageWidth, int screenWidth)
{
    const TPrinterMetrics& metrics = PrinterMetrics();
    painter.resetTransform();
    painter.translate(corner);
    const double scale = double(TenthMMToDevice(pageWidth, metrics.HorzDpi)) / screenWidth;
    painter.scale(scale, scale);
}

// The widths in pixels of the two screens that pages show, in the classic and the face-lift layout.
constexpr int ExerciseScreenWidth = 720;
constexpr int FaceLiftExerciseScreenWidth = 864;
constexpr int WholeScreenWidth = 800;
constexpr int FaceLiftWholeScreenWidth = 960;
constexpr TPoint ExerciseScreenCorner{290, 350};
constexpr int ExerciseScreenPageWidth = 1600;
constexpr int WholeScreenPageWidth = 2000;

} // namespace

void SetPrinterScreenMapping720(QPainter& painter)
{
    const TPrinterMetrics& metrics = PrinterMetrics();
    const QPoint corner(TenthMMToDevice(ExerciseScreenCorner.X, metrics.HorzDpi) - metrics.PhysicalOffsetX,
                        TenthMMToDevice(ExerciseScreenCorner.Y, metrics.VertDpi) - metrics.PhysicalOffsetY);
    MapScreenOntoPage(painter, corner, ExerciseScreenPageWidth,
                      Settings().FaceLiftStyle ? FaceLiftExerciseScreenWidth : ExerciseScreenWidth);
}

void SetPrinterScreenMapping800(QPainter& painter)
{
    MapScreenOntoPage(painter, {0, 0}, WholeScreenPageWidth,
                      Settings().FaceLiftStyle ? FaceLiftWholeScreenWidth : WholeScreenWidth);
}

namespace {

QString WithoutLineBreaks(QString text)
{
    text.replace("\r\n", " ").replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

QString FirstLine(const QString& text)
{
    const qsizetype end = text.indexOf(u'\r');
    return (end < 0 ? text : text.left(end)).split(u'\n').first();
}

void Box(TCanvas& canvas, const TRect& rect, TColor fill, TColor pen)
{
    canvas.Brush.Color = fill;
    canvas.Pen.Color = pen;
    canvas.Rectangle(rect);
}

void Rule(TCanvas& canvas, TPoint from, TPoint to)
{
    canvas.Pen.Color = Scheme(SchemeColor::PrintText);
    canvas.Line(from, to);
}

void Text(TCanvas& canvas, const QString& text, const TRect& rect, const TFont& font, TTextFormat format)
{
    canvas.Font = font;
    UniDrawText(canvas, text, rect, format);
}

QString WordTitle(const TPlanNode& word)
{
    const TPlanNode* parent = word.Parent();
    if (!parent || parent->IsRoot())
        return {};
    const QString caption = TSagiPlan::GetNodeCaption(parent);
    return caption.isEmpty() ? parent->Proxy.Name : caption;
}

struct TWordTexts
{
    QString Word, Gender, Translation, SecondTranslation, Sentence, TranslatedSentence;
};

TWordTexts ReadWord(const TPlanNode& node)
{
    TDictionaryInterface& dictionary = DictionaryInterface();
    TWordTexts texts;
    texts.Word = TSagiPlan::GetNodeCaption(&node);
    texts.Gender = GrammarFlagsToText(dictionary.GetGender(node.ID()));
    TTranslations translations = dictionary.GetTranslations(node.ID()).value_or(TTranslations());
    ReplaceWordIDs(translations.Primary);
    texts.Translation = FormatEntryText(translations.Primary, dictionary.GetReference(node.ID()), {}, false,
                                        ProjectInterface().GetTranslationLanguage());
    texts.SecondTranslation = translations.Secondary;
    if (texts.Translation.isEmpty())
        std::swap(texts.Translation, texts.SecondTranslation);
    texts.Sentence = dictionary.GetSentence(node.ID()).trimmed();
    texts.TranslatedSentence = translations.Sentences.trimmed();
    return texts;
}

TNodeList TakeFront(TNodeList& nodes, int count)
{
    const auto end = nodes.begin() + std::min<std::ptrdiff_t>(count, std::ssize(nodes));
    TNodeList taken(nodes.begin(), end);
    nodes.erase(nodes.begin(), end);
    return taken;
}

// A page's worth of nodes at a time, each after a new page; Escape stops between pages.
void PrintInPages(TNodeList nodes, int perPage, const std::function<void(const TNodeList&)>& printPage)
{
    const TPrintInputHold input;
    bool first = true;
    while (!nodes.empty() && !input.StopRequested()) {
        if (!std::exchange(first, false))
            PrintNewPage();
        printPage(TakeFront(nodes, perPage));
        QCoreApplication::processEvents();
    }
}

bool IsBoldRow(const TPlanNode& node)
{
    return node.Kind() == inCourse || node.Kind() == inFolder || node.Kind() == inWordFolder;
}

// Holds the frame's cover over the screen while the screen is changed and painted onto paper, so that the learner
// sees none of it.
class TCoverWhilePrinting
{
public:
    explicit TCoverWhilePrinting(TVekForm& screen) : frame_(screen.FrameWindow)
    {
        SendMessage(frame_, AppMessage::CoverScreen, true);
    }
    TCoverWhilePrinting(const TCoverWhilePrinting&) = delete;
    TCoverWhilePrinting& operator=(const TCoverWhilePrinting&) = delete;
    ~TCoverWhilePrinting() { SendMessage(frame_, AppMessage::CoverScreen, false); }

private:
    QPointer<QObject> frame_;
};

// Buttons are drawn as plain outlines while this lives.
class TCaptureWhilePrinting
{
public:
    TCaptureWhilePrinting() { FrameState().PaintingForPrint = true; }
    TCaptureWhilePrinting(const TCaptureWhilePrinting&) = delete;
    TCaptureWhilePrinting& operator=(const TCaptureWhilePrinting&) = delete;
    ~TCaptureWhilePrinting() { FrameState().PaintingForPrint = false; }
};

// An icon of the plan in grey, as the contents print it: every pixel that is not transparent takes the mean of its
// colour, a little lighter.
TBitmap Greyed(QImage image)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int grey = std::min(255, int((qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3.0 * IconLightening));
            line[x] = qRgba(grey, grey, grey, qAlpha(pixel));
        }
    }
    return TBitmap(image);
}

} // namespace

// A message box that a screen shows meanwhile, such as one that it cannot open, takes input all the same, or the
// print would wait for it for ever.
TPrintInputHold::TPrintInputHold()
    : hook_([this](QObject& receiver, QEvent& event) {
          if (TMessage::From(event))
              return false;
          const QWidget* modal = QApplication::activeModalWidget();
          if (const auto* widget = qobject_cast<const QWidget*>(&receiver);
              modal && widget && widget->window() == modal)
              return false;
          if (event.type() == QEvent::KeyPress && static_cast<QKeyEvent&>(event).key() == Qt::Key_Escape)
              escapePressed_ = true;
          return true;
      })
{}

bool TPrintInputHold::StopRequested() const
{
    return escapePressed_ || IsEscapeDown();
}

bool SelectPrinter()
{
    if (!CanChoosePrinter() || !ChoosePrinter())
        return false;
    const TPrinterMetrics& m = PrinterMetrics();
    TracePoint(Format("VekPrint.PrintSelect:\rPrinterWidth: %d\rPrinterHeight: %d\rPrinterPhysicalOffsetX: "
                      "%d\rPrinterPhysicalOffsetY: %d\rPrinterPhysicalPageWidth: %d\rPrinterPhysicalPageHeight: "
                      "%d\rPrinterHorzDpi: %d\rPrinterVertDpi: %d\rPhysicalPageWidth: %d\rPhysicalPageHeight: %d",
                      m.Width, m.Height, m.PhysicalOffsetX, m.PhysicalOffsetY, m.PhysicalPageWidth,
                      m.PhysicalPageHeight, m.HorzDpi, m.VertDpi, m.PageWidthMillimetres, m.PageHeightMillimetres)
                   .toStdString());
    return true;
}

void BeginPrintJob(const QString& title)
{
    BeginPrinterDocument(title);
}

void PrintNewPage()
{
    NewPrinterPage();
}

void EndPrintJob()
{
    if (!IsPrinting())
        return;
    EndPrinterDocument();
    TracePoint(Format("Printed %d pages", PrintedPageCount()).toStdString());
}

int MillimetreFromPixels(int pixels, int dpi)
{
    return dpi > 0 ? Round(pixels * MillimetresPerInch / dpi) : 0;
}

int TenthMMToDevice(int tenths, int dpi)
{
    return Round(tenths * double(dpi) / TenthsPerInch);
}

void DeviceToLogical(const QPainter& painter, std::span<TPoint> points)
{
    const QTransform toLogical = painter.deviceTransform().inverted();
    for (TPoint& point : points)
        point = FromQPoint(toLogical.map(QPointF(ToQPoint(point))).toPoint());
}

TExerciseOptions GetExerciseOptionFlags(int exerciseID)
{
    return ExerciseInterface().GetOptionFlags(exerciseID);
}

bool IsExercisePrintable(int exerciseID)
{
    return GetExerciseOptionFlags(exerciseID).Has(ExerciseOption::Listening);
}

bool IsNodePrintable(const TPlanNode& node)
{
    return node.Kind() == inDialog || (node.Kind() == inExercise && IsExercisePrintable(node.ID()));
}

bool PrintsGrammarAsSolution(int exerciseID)
{
    const TCourseSettings& settings = Settings();
    // The setting NoStaticGrammar, which some styles force on, changes the screen only: the book keeps one page.
    return settings.MorvaneStyle || settings.PrintGrammarAsSolution ||
           GetExerciseOptionFlags(exerciseID).Has(ExerciseOption::NoStaticGrammar);
}

bool PrintsSolutionPage(int exerciseID)
{
    return PrintsGrammarAsSolution(exerciseID) &&
           ExerciseInterface().GetExerciseClass(exerciseID).Has(ExerciseClass::Written);
}

int GetNodePrintPageCount(const TPlanNode& node)
{
    if (node.Kind() == inExercise)
        return PrintsSolutionPage(node.ID()) ? 2 : 1;
    if (node.Kind() == inDialog) {
        TTrackList tracks;
        // A dialogue without tracks has no page; its screen cannot open either.
        try {
            DialogInterface().LoadTracks(node.ID(), tracks);
        } catch (const Exception&) {
            return 0;
        }
        return CeilDiv6(int(tracks.size()));
    }
    return 0;
}

void PrintPageHeader(TCanvas& canvas, const QString& title, const QString& label, int audioTrack, bool middleLine,
                     bool frame, bool halfFrame)
{
    const TCourseSettings& settings = Settings();
    if (!settings.KellithStyle) {
        const TRect square = TRect::Bounds(ColumnLeft - HeaderHeight, HeaderTop, HeaderHeight, HeaderHeight);
        Box(canvas, square, Scheme(SchemeColor::PrintLabel), Scheme(SchemeColor::PrintText));
        Text(canvas, label.left(1), square, Arial(HeaderFontHeight, FontStyle::Bold, clWhite),
             {TextFormat::Center, TextFormat::VCenter, TextFormat::SingleLine});
    }
    const TRect bar = TRect::Bounds(ColumnLeft, HeaderTop, ColumnWidth, HeaderHeight);
    Box(canvas, bar, Scheme(settings.KellithStyle ? SchemeColor::NavBar : SchemeColor::PrintTitleBar),
        Scheme(SchemeColor::PrintText));
    TRect room = bar.Inflated(-HeaderPadding, 0);
    if (audioTrack >= 1 && settings.AudioExportEnabled && !settings.KellithStyle) {
        const QString number = QString::number(audioTrack);
        canvas.Font = Arial(HeaderFontHeight, FontStyle::Bold, clWhite);
        const int numberWidth = canvas.TextWidth(number);
        Text(canvas, number, {room.Right - numberWidth, room.Top, room.Right, room.Bottom}, canvas.Font,
             {TextFormat::VCenter, TextFormat::SingleLine});
        room.Right -= numberWidth;
        DrawAudioSymbol(canvas, {room.Right - AudioSymbolWidth, room.Top, room.Right, room.Bottom}, clWhite);
        room.Right -= AudioSymbolWidth + AudioSymbolGap;
    }
    canvas.Font = Arial(HeaderFontHeight, {}, clWhite);
    QString shown = title;
    for (int dropped = 1; !shown.isEmpty() && canvas.TextWidth(shown) > room.Width(); ++dropped)
        shown = "..." + title.mid(dropped);
    Text(canvas, shown, room, canvas.Font, {TextFormat::VCenter, TextFormat::SingleLine});

    if (frame) {
        const int bottom = bar.Bottom + (halfFrame ? FrameHeight / 2 : FrameHeight);
        Rule(canvas, {bar.Left, bar.Bottom}, {bar.Left, bottom});
        Rule(canvas, {bar.Left, bottom}, {bar.Left + ColumnWidth, bottom});
    }
    if (middleLine)
        Rule(canvas, {bar.Left, bar.Bottom + FrameHeight / 2}, {bar.Right, bar.Bottom + FrameHeight / 2});
}

void PrintPageFooter(TCanvas& canvas, int pageNo)
{
    const TRect rect = TRect::Bounds(ColumnLeft, FooterTop, ColumnWidth, FooterHeight);
    const TFont font = Arial(FooterFontHeight, {}, Scheme(SchemeColor::PrintText));
    const TTextFormat line{TextFormat::SingleLine, TextFormat::VCenter, TextFormat::NoClip};
    Text(canvas, WithoutLineBreaks(ProjectInterface().GetTitle()), rect, font, line);
    Text(canvas, FirstLine(GetCopyrightText()), rect, font, line | TextFormat::Right);
    if (pageNo != 0)
        Text(canvas, Format("| %d |", pageNo), rect, Arial(FooterFontHeight, FontStyle::Bold),
             line | TextFormat::Center);
}

namespace {

// The printer's canvas with the page mapping.
class TPage
{
public:
    TPage() : painter_(PrinterPainter()), canvas_(painter_) { SetPrinterPageMapping(painter_); }
    TCanvas& Canvas() { return canvas_; }
    QPainter& Painter() { return painter_; }

private:
    QPainter& painter_;
    TCanvas canvas_;
};

// The cover: its picture under the header's line, the title below with a rule along its left and under it, the two
// subtitles and the page count ruled at the right, and the logo above the foot.
constexpr TRect CoverPicture = TRect::Bounds(ColumnLeft, HeaderTop, ColumnWidth, 1400);
constexpr TRect CoverLogo = TRect::Bounds(780, 2690, 520, 216);
constexpr TRect CoverTitle = TRect::Bounds(310, 1570, 1550, 260);
constexpr int CoverTitleFontHeight = 130;
// The rule under the title lies this far below the title's top and its height.
constexpr int CoverTitleRuleDrop = 10;
constexpr TRect CoverFirstSubtitle = TRect::Bounds(1410, 2250, 450, 70);
constexpr int CoverSubtitleFontHeight = 40;

} // namespace

void PrintBookCover(const QString& title, const QString& subtitle, const QString& subtitle2, int count)
{
    TPage page;
    TCanvas& canvas = page.Canvas();
    canvas.StretchDraw(CoverPicture, LoadPictureOrPlaceholder("Cover.jpg", {.Size = CoverPicture.Size()}).Bitmap);

    const TLoadedPicture logo = LoadPictureOrPlaceholder(Settings().PrintLogo, {.Size = CoverLogo.Size()});
    if (!logo.Bitmap.Size().IsEmpty())
        canvas.StretchDraw(
            CenterRectIn(CoverLogo, FitRectToAspect(CoverLogo, logo.Bitmap.Width(), logo.Bitmap.Height())),
            logo.Bitmap);

    const int height = UniDrawText((canvas.Font = Arial(CoverTitleFontHeight, FontStyle::Bold), canvas), title,
                                   CoverTitle, {TextFormat::WordBreak, TextFormat::EndEllipsis});
    const int ruleTop = CoverTitle.Top + CoverTitleRuleDrop + height;
    Rule(canvas, {ColumnLeft, CoverPicture.Top}, {ColumnLeft, ruleTop});
    Rule(canvas, {ColumnLeft, ruleTop}, {ColumnRight, ruleTop});

    const QString countText =
        Format("%d %s", count, GetAppText(count == 1 ? AppPrintPageSingular : AppPrintPagePlural));
    const QString lines[] = {subtitle, subtitle2, countText};
    TRect line = CoverFirstSubtitle;
    for (const QString& text : lines) {
        Text(canvas, text, line, Arial(CoverSubtitleFontHeight),
             {TextFormat::Right, TextFormat::Bottom, TextFormat::SingleLine});
        Rule(canvas, {line.Left, line.Bottom}, {line.Right, line.Bottom});
        if (line == CoverFirstSubtitle)
            Rule(canvas, {line.Right, line.Top}, {line.Right, line.Top + int(std::size(lines)) * line.Height()});
        line = line.Offset(0, line.Height());
    }
}

namespace {

// The width of an icon in the contents, and where a caption ends, before the first icon.
constexpr int IconBox = 50;
constexpr int ContentsCaptionEnd = 980;
constexpr int ContentsHeadingTop = 160;
constexpr int ContentsRowHeight = 60;
// Where the columns of the contents begin, right of the column's left edge.
constexpr int ContentsCaptionIndent = 16;
constexpr int ContentsTypeLeft = 780;
constexpr int ContentsResultLeft = 890;
constexpr int ContentsTrackLeft = 1320;
constexpr int ContentsTrackNumberLeft = 1360;
constexpr int ContentsPageLeft = 1500;
// A heading ends this much before the next one begins.
constexpr int ContentsHeadingGap = 10;
constexpr int ContentsIconInset = 5;
constexpr int ContentsPageNumberInset = 16;
constexpr int ContentsHeadingFontHeight = 30;
constexpr int ContentsFontHeight = 36;

const TTextFormat ContentsLine{TextFormat::SingleLine, TextFormat::VCenter};

void PrintContentsHeading(TCanvas& canvas)
{
    const TRect heading = TRect::Bounds(ColumnLeft, ContentsHeadingTop, ColumnWidth, ContentsRowHeight);
    Box(canvas, heading, Scheme(SchemeColor::PrintBox), Scheme(SchemeColor::PrintText));
    const struct
    {
        TAppTextID Caption;
        int Left, Right;
    } cells[] = {
        {AppPrintCaptionContents, ContentsCaptionIndent, ContentsTypeLeft - ContentsHeadingGap},
        {AppPrintCaptionType, ContentsTypeLeft, ContentsResultLeft - ContentsHeadingGap},
        {AppPrintCaptionResult, ContentsResultLeft, ContentsTrackLeft - ContentsHeadingGap},
        {AppPrintCaptionTrack, ContentsTrackLeft, ContentsPageLeft},
    };
    const TFont font = Arial(ContentsHeadingFontHeight);
    const int x = heading.Left;
    for (const auto& cell : cells)
        Text(canvas, GetAppText(cell.Caption), {x + cell.Left, heading.Top, x + cell.Right, heading.Bottom}, font,
             ContentsLine);
    Text(canvas, GetAppText(AppPrintCaptionPage),
         {x + ContentsPageLeft, heading.Top, heading.Right - ContentsHeadingGap, heading.Bottom}, font,
         ContentsLine | TextFormat::Right);
}

// The node's caption indented by its depth, its icons, its first page and its audio track, which both move on.
void PrintContentsRow(TCanvas& canvas, const TRect& row, TPlanNode& node, int indent, int& startPage, int& audioTrack)
{
    const int x = row.Left;
    Text(canvas, TSagiPlan::GetNodeCaption(&node),
         {x + indent * node.Depth() + ContentsCaptionIndent, row.Top, ContentsCaptionEnd, row.Bottom},
         Arial(ContentsFontHeight, IsBoldRow(node) ? TFontStyles(FontStyle::Bold) : TFontStyles()),
         ContentsLine | TextFormat::EndEllipsis);
    const int typeImage = CellImage(node, PlanColumn::Type);
    const TImageList& images = ImageModule().ExerciseImageList;
    const auto icon = [&](int left, int index) {
        canvas.StretchDraw(
            TRect::Bounds(left, row.Top + ContentsIconInset, IconBox, row.Height() - 2 * ContentsIconInset),
            Greyed(images.Image(index)));
    };
    if (typeImage != NoImage)
        icon(x + ContentsTypeLeft, typeImage);
    if (CellImage(node, PlanColumn::Content) != NoImage && !IsBoldRow(node))
        icon(x + ContentsResultLeft, ExerciseImage::ScoreBlank); // an empty dot, for the learner's own mark
    if (typeImage != NoImage) {
        Text(canvas, QString::number(startPage),
             {x + ContentsPageLeft, row.Top, row.Right - ContentsPageNumberInset, row.Bottom},
             Arial(ContentsFontHeight), ContentsLine | TextFormat::Right);
        startPage += GetNodePrintPageCount(node);
    }
    if (IsNodePrintable(node)) {
        DrawAudioSymbol(canvas, {x + ContentsTrackLeft, row.Top, x + ContentsTrackNumberLeft, row.Bottom},
                        Scheme(SchemeColor::PrintText));
        Text(canvas, QString::number(audioTrack),
             {x + ContentsTrackNumberLeft, row.Top, x + ContentsPageLeft, row.Bottom}, Arial(ContentsFontHeight),
             ContentsLine);
        ++audioTrack;
    }
    Rule(canvas, {row.Left, row.Top}, {row.Left, row.Bottom});
    Rule(canvas, {row.Left, row.Bottom}, {row.Right, row.Bottom});
}

void PrintContentsPage(TSagiPlan& plan, const TNodeList& nodes, int& startPage, int& audioTrack)
{
    TPage page;
    TCanvas& canvas = page.Canvas();
    PrintPageHeader(canvas, GetAppText(AppPrintCaptionTableOfContents), GetAppText(AppPrintLetterTableOfContents), 0,
                    false, false, false);
    PrintContentsHeading(canvas);
    canvas.Font = Arial(ContentsFontHeight);
    const int indent = canvas.TextWidth("ABC");
    int top = ContentsHeadingTop + ContentsRowHeight;
    for (TPlanNode* node : nodes) {
        PrintContentsRow(canvas, TRect::Bounds(ColumnLeft, top, ColumnWidth, ContentsRowHeight), *node, indent,
                         startPage, audioTrack);
        top += ContentsRowHeight;
    }
    PrintPageFooter(canvas, 0);
    (void)plan;
}

} // namespace

void PrintBookContents(TSagiPlan& plan, TNodeList nodes)
{
    int startPage = 1, audioTrack = 1;
    bool first = true;
    while (!nodes.empty()) {
        if (!std::exchange(first, false))
            PrintNewPage();
        PrintContentsPage(plan, TakeFront(nodes, ContentsPerPage), startPage, audioTrack);
    }
}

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

namespace {

// The right end of the instruction box and the page's middle, as points of the screen printed on the page.
struct TScreenReference
{
    int RightEnd = 0;
    int Middle = 0;
};

TScreenReference ScreenReference(QPainter& painter)
{
    std::array<TPoint, 1> corner{FromQPoint(painter.deviceTransform().map(QPoint(ColumnRight, PageMiddle)))};
    SetPrinterScreenMapping720(painter);
    DeviceToLogical(painter, corner);
    return {corner[0].X, corner[0].Y};
}

// A grammar that starts further right than this on the screen stands beside the exercise.
constexpr int SideGrammarLeft = 100;

// Where the grammar goes on the printed screen: below the exercise, at its side, or in the page's lower half.
TPoint GrammarPosition(const TGrammarViewer& viewer, ExercisePage part, const TScreenReference& reference)
{
    const TExerciseLayout& layout = ExerciseInterface().Current().Layout;
    if (part == ExercisePage::WithGrammar)
        return {0, reference.Middle};
    if (Settings().NoStaticGrammar)
        return {reference.RightEnd - viewer.width(), 0};
    if (layout.Grammar.Left > SideGrammarLeft)
        return {reference.RightEnd - layout.Grammar.Width(), 0};
    return {0, layout.Exercise.Height()};
}

void PrintGrammar(TCanvas& screen, TGrammarViewer& viewer, TPoint at)
{
    viewer.PrintTo(screen, at);
    screen.Brush.Color = clNone;
    screen.Pen.Color = GrammarFrame;
    screen.Rectangle(TRect::Bounds(at, {viewer.width(), viewer.GetTextBottom()}));
}

constexpr int InstructionTop = 160;
constexpr int InstructionHeight = 120;
constexpr int InstructionPadding = 16;
constexpr int InstructionFontHeight = 34;

void PrintInstruction(TCanvas& canvas, const QString& instruction)
{
    const TRect box = TRect::Bounds(ColumnLeft, InstructionTop, ColumnWidth, InstructionHeight);
    Box(canvas, box, Scheme(SchemeColor::PrintBox), Scheme(SchemeColor::PrintText));
    Text(canvas, instruction, box.Inflated(-InstructionPadding, -InstructionPadding), Arial(InstructionFontHeight),
         {TextFormat::WordBreak, TextFormat::EndEllipsis});
}

// The screen's exercise control as it paints itself, the grammar where that page wants it, and the solution in the
// lower half when asked.
void PrintExerciseScreen(TPage& page, TExerciseForm& form, ExercisePage part, bool withSolution)
{
    TGrammarViewer* viewer = form.GrammarViewer();
    const auto saved = page.Painter().transform();
    const TScreenReference reference = ScreenReference(page.Painter());
    TCanvas screen(page.Painter());
    if (part == ExercisePage::Solution)
        form.ShowSolution(true);
    if (TBaseExerciseControl* control = form.ExerciseControl()) {
        control->SetPreview(false);
        control->PaintTo(screen, 0, 0);
    }
    if (viewer && part != ExercisePage::Solution) {
        TracePoint("VekPrint #11.3");
        PrintGrammar(screen, *viewer, GrammarPosition(*viewer, part, reference));
    }
    if (part == ExercisePage::Whole && withSolution) {
        form.ShowSolution(true);
        if (TBaseExerciseControl* control = form.ExerciseControl())
            control->PaintTo(screen, 0, reference.Middle);
    }
    page.Painter().setTransform(saved);
}

} // namespace

void PrintExerciseNode(TExerciseForm& form, const QString& title, ExercisePage part, int& pageNo, int& audioTrack,
                       bool withSolution, bool showPageNumbers)
{
    TCoverWhilePrinting cover(form);
    const int id = form.ID;
    const TExerciseInfo& info = ExerciseInterface().GetExerciseInfo(id);
    const TLanguage translation = ProjectInterface().GetTranslationLanguage();
    form.PrintExercise();
    QString instruction = TextpoolInterface().GetText(info.Instruction, translation);
    instruction.remove(u'\u00AC');
    std::optional<TCaptureWhilePrinting> capture(std::in_place);
    const bool hasGrammar = form.GrammarViewer() && part != ExercisePage::Solution;
    const bool middleLine =
        part == ExercisePage::Whole ? withSolution : part == ExercisePage::WithGrammar && hasGrammar;
    const bool printable = IsExercisePrintable(id);

    TPage page;
    TCanvas& canvas = page.Canvas();
    PrintPageHeader(canvas, title,
                    GetAppText(part == ExercisePage::Solution ? AppPrintLetterSolution : AppPrintLetterExercise),
                    printable ? audioTrack : 0, middleLine, true, part == ExercisePage::Solution);
    PrintPageFooter(canvas, showPageNumbers ? pageNo : 0);
    if (part != ExercisePage::Solution)
        PrintInstruction(canvas, instruction);
    PrintExerciseScreen(page, form, part, withSolution);
    capture.reset();
    form.PrintExercise();
    ++pageNo;
    if (printable)
        ++audioTrack;
}

void PrintResultsScreen(TResultsForm& form)
{
    QPainter& painter = PrinterPainter();
    SetPrinterScreenMapping800(painter);
    TCanvas canvas(painter);
    form.PrintPage(canvas);
}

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

namespace {

// The plan's own print: rows from below the header to a little above the footer, each with the caption indented by
// its depth, after a check box or before three of the plan's columns. Places in a row are from its left edge.
constexpr int PlanRowsTop = 200;
constexpr int PlanRowsBottom = FooterTop - 40;
constexpr int PlanRowHeight = (PlanRowsBottom - PlanRowsTop) / RowsPerPlanPage;
// What a check box adds to a level of the indent: 24 pixels of the screen.
constexpr int PlanCheckBoxIndent = 24 * TenthsPerInch / ScreenDpi;
constexpr int PlanRowPadding = 10;
constexpr int PlanCheckBoxInset = 6;
constexpr int PlanCheckBoxGap = 16;
constexpr int PlanCaptionEnd = 1100;
constexpr int PlanColumnsLeft = 1110;
constexpr int PlanColumnWidth = 240;
constexpr int PlanColumnPitch = 250;
constexpr int PlanRowFontHeight = 30;
constexpr int PlanColumnFontHeight = 26;

void PrintPlanRow(TCanvas& canvas, const TRect& row, TPlanNode& node, int indent, bool withCheckBox)
{
    int left = row.Left + PlanRowPadding + indent * node.Depth();
    if (withCheckBox) {
        const TRect box = TRect::Bounds(left, row.Top + PlanCheckBoxInset, row.Height() - 2 * PlanCheckBoxInset,
                                        row.Height() - 2 * PlanCheckBoxInset);
        Box(canvas, box, clWhite, clBlack);
        left = box.Right + PlanCheckBoxGap;
    }
    const TTextFormat line{TextFormat::SingleLine, TextFormat::VCenter, TextFormat::EndEllipsis};
    Text(canvas, TSagiPlan::GetNodeCaption(&node), {left, row.Top, row.Left + PlanCaptionEnd, row.Bottom},
         Arial(PlanRowFontHeight, IsBoldRow(node) ? TFontStyles(FontStyle::Bold) : TFontStyles()), line);
    if (!withCheckBox) {
        int x = row.Left + PlanColumnsLeft;
        for (const PlanColumn column : {PlanColumn::Type, PlanColumn::Content, PlanColumn::Pronunciation}) {
            Text(canvas, CellText(node, column), {x, row.Top, x + PlanColumnWidth, row.Bottom},
                 Arial(PlanColumnFontHeight, {}, Grey), line);
            x += PlanColumnPitch;
        }
    }
    Rule(canvas, {row.Left, row.Bottom}, {row.Right, row.Bottom});
}

} // namespace

void PrintPlanRows(TSagiPlan& plan, const QString& title, bool withCheckBoxes,
                   const std::function<TPlanNode*(TPlanNode*)>& next)
{
    const auto following = [&](TPlanNode* node) { return next ? next(node) : TSagiPlan::GetNextVisibleNode(node); };
    TPlanNode* node = plan.GetFirstPlanNode();
    if (node && !node->IsVisible())
        node = following(node);
    bool first = true;
    int pageNo = 0;
    while (node) {
        if (!std::exchange(first, false))
            PrintNewPage();
        TPage page;
        TCanvas& canvas = page.Canvas();
        PrintPageHeader(canvas, title, GetAppText(AppPrintLetterTableOfContents), 0, false, false, false);
        PrintPageFooter(canvas, ++pageNo);
        canvas.Font = Arial(PlanRowFontHeight);
        const int indent = withCheckBoxes ? PlanCheckBoxIndent : canvas.TextWidth("ABC");
        for (int top = PlanRowsTop; node && top + PlanRowHeight <= PlanRowsBottom;
             top += PlanRowHeight, node = following(node))
            PrintPlanRow(canvas, TRect::Bounds(ColumnLeft, top, ColumnWidth, PlanRowHeight), *node, indent,
                         withCheckBoxes);
    }
}

} // namespace VekPrint
