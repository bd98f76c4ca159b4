#include "platform/gui/Printer.h"

#include "platform/core/Exceptions.h"
#include "platform/gui/MessageDialog.h"

#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct TPrinterState
{
    std::unique_ptr<QPrinter> Printer;
    std::unique_ptr<QPainter> Painter;
    QString OutputFile;
    TPrinterMetrics Metrics;
    int PageCount = 0;
};

TPrinterState& State()
{
    static TPrinterState state;
    return state;
}

QPrinter& ThePrinter()
{
    TPrinterState& state = State();
    if (!state.Printer)
        state.Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!state.OutputFile.isEmpty()) {
        state.Printer->setOutputFormat(QPrinter::PdfFormat);
        state.Printer->setOutputFileName(state.OutputFile);
    }
    return *state.Printer;
}

void ReadMetrics(QPrinter& printer)
{
    const int dpi = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect paper = layout.fullRectPixels(dpi);
    const QRect printable = layout.paintRectPixels(dpi);
    const QRectF millimetres = layout.paintRect(QPageLayout::Millimeter);
    TPrinterMetrics& metrics = State().Metrics;
    metrics.Width = printable.width();
    metrics.Height = printable.height();
    metrics.PhysicalOffsetX = printable.left() - paper.left();
    metrics.PhysicalOffsetY = printable.top() - paper.top();
    metrics.PhysicalPageWidth = paper.width();
    metrics.PhysicalPageHeight = paper.height();
    metrics.HorzDpi = dpi;
    metrics.VertDpi = dpi;
    metrics.PageWidthMillimetres = int(std::lround(millimetres.width()));
    metrics.PageHeightMillimetres = int(std::lround(millimetres.height()));
}

bool IsPdfFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

// The PDF writer does not report a write that failed, as on a full disk; but a whole file ends with its end mark.
bool IsWholePdfFile(const QString& fileName)
{
    constexpr qint64 tailLength = 1024;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential() || file.size() == 0)
        return false;
    file.seek(std::max<qint64>(0, file.size() - tailLength));
    return file.read(tailLength).contains("%%EOF");
}

EPrintJob JobFailure(const QPrinter& printer)
{
    if (IsPdfFile(printer))
        return EPrintJob(QString("The printed pages could not be written to \"%1\"!").arg(printer.outputFileName()));
    return EPrintJob(QString("The printer \"%1\" did not take the printed pages!").arg(printer.printerName()));
}

} // namespace

bool CanChoosePrinter()
{
    return !IsPrinting();
}

bool ChoosePrinter()
{
    if (!CanChoosePrinter())
        return false;
    QPrinter& printer = ThePrinter();
    if (State().OutputFile.isEmpty()) {
        QPrintDialog dialog(&printer);
        dialog.setOption(QAbstractPrintDialog::PrintToFile);
        KeepAboveActiveWindow(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    ReadMetrics(printer);
    return true;
}

void SetPrinterOutputFile(const QString& fileName)
{
    State().OutputFile = fileName;
}

const TPrinterMetrics& PrinterMetrics()
{
    if (State().Metrics.HorzDpi == 0)
        ReadMetrics(ThePrinter());
    return State().Metrics;
}

void BeginPrinterDocument(const QString& title)
{
    TPrinterState& state = State();
    if (state.Painter)
        throw Exception("A print job is already running");
    QPrinter& printer = ThePrinter();
    printer.setDocName(title);
    ReadMetrics(printer);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&printer)) {
        if (IsPdfFile(printer))
            throw JobFailure(printer);
        throw EPrintJob("The printer cannot start the job");
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    state.Painter = std::move(painter);
    state.PageCount = 1;
}

void NewPrinterPage()
{
    TPrinterState& state = State();
    if (!state.Painter)
        return;
    state.Painter->resetTransform();
    if (!state.Printer->newPage())
        throw JobFailure(*state.Printer);
    ++state.PageCount;
}

void EndPrinterDocument()
{
    TPrinterState& state = State();
    const std::unique_ptr<QPainter> painter = std::move(state.Painter);
    if (!painter)
        return;
    const QPrinter& printer = *state.Printer;
    if (!painter->end() || printer.printerState() == QPrinter::Error ||
        (IsPdfFile(printer) && !IsWholePdfFile(printer.outputFileName())))
        throw JobFailure(printer);
}

void AbandonPrinterDocument() noexcept
{
    if (const std::unique_ptr<QPainter> painter = std::move(State().Painter))
        painter->end();
}

bool IsPrinting()
{
    return State().Painter != nullptr;
}

QPainter& PrinterPainter()
{
    if (!State().Painter)
        throw Exception("No print job is running");
    return *State().Painter;
}

int PrintedPageCount()
{
    return State().PageCount;
}
