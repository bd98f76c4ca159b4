#include "platform/gui/Printer.h"

#include "platform/core/Exceptions.h"
#include "platform/gui/MessageDialog.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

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
    if (!painter->begin(&printer))
        throw Exception("The printer cannot start the job");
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
    state.Printer->newPage();
    ++state.PageCount;
}

void EndPrinterDocument()
{
    if (std::unique_ptr<QPainter> painter = std::move(State().Painter))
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
