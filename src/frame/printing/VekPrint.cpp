#include "frame/printing/PageParts.h"

#include "base/DebugIF.h"
#include "base/SystemHelpers.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/course/DlgIF2.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/gui/Keyboard.h"
#include "platform/gui/Printer.h"
#include "platform/gui/QtConvert.h"
#include "widgets/services/Help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace VekPrint {

namespace {

// A screen of that size in pixels, from the corner on the page (in printer pixels from the printable area's origin)
// across a width of the page in tenths of a millimetre, with the height that follows.
void MapScreenOntoPage(QPainter& painter, QPoint corner, int pageWidth, QSize screen)
{
    const TPrinterMetrics& metrics = PrinterMetrics();
    const int pageHeight = MulDiv(pageWidth, screen.height(), screen.width());
    const QSizeF scale = IsotropicScale(
        metrics, screen,
        QSizeF(TenthMMToDevice(pageWidth, metrics.HorzDpi), TenthMMToDevice(pageHeight, metrics.VertDpi)));
    painter.resetTransform();
    painter.translate(corner);
    painter.scale(scale.width(), scale.height());
}

// The two screens that pages show, in the classic and the face-lift layout.
constexpr QSize ExerciseScreen{720, 480};
constexpr QSize FaceLiftExerciseScreen{864, 576};
constexpr QSize WholeScreen{800, 600};
constexpr QSize FaceLiftWholeScreen{960, 720};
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
                      Settings().FaceLiftStyle ? FaceLiftExerciseScreen : ExerciseScreen);
}

void SetPrinterScreenMapping800(QPainter& painter)
{
    MapScreenOntoPage(painter, {0, 0}, WholeScreenPageWidth,
                      Settings().FaceLiftStyle ? FaceLiftWholeScreen : WholeScreen);
}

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

QSizeF IsotropicScale(const TPrinterMetrics& metrics, QSizeF window, QSizeF viewport)
{
    // Printer pixels in a tenth of a millimetre.
    const double across = metrics.HorzDpi / double(TenthsPerInch);
    const double down = metrics.VertDpi / double(TenthsPerInch);
    if (across <= 0 || down <= 0 || window.isEmpty())
        return {1, 1};
    // Tenths of a millimetre in a unit: the fewer of the two that fit.
    const double tenths =
        std::min(viewport.width() / across / window.width(), viewport.height() / down / window.height());
    return {tenths * across, tenths * down};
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

} // namespace VekPrint
