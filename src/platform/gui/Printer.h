// The system's printer: its dialog, one job of pages at a time, and a painter on the page. Main thread only.
// A test, or a run without a printer, can send the pages to a PDF file instead of asking.
#pragma once

#include "platform/core/Exceptions.h"

#include <QString>

class QPainter;

// A job that the printer or its file did not take: its pages are lost, and the rest of the job is pointless.
struct EPrintJob : Exception
{
    using Exception::Exception;
};

// In the printer's pixels, except where it says otherwise.
struct TPrinterMetrics
{
    int Width = 0, Height = 0; // of the printable area
    int PhysicalOffsetX = 0, PhysicalOffsetY = 0;
    int PhysicalPageWidth = 0, PhysicalPageHeight = 0;
    int HorzDpi = 0, VertDpi = 0;
    int PageWidthMillimetres = 0, PageHeightMillimetres = 0; // of the printable area
};

// False while a job is running. On Linux the system's PDF writer always counts as a printer.
bool CanChoosePrinter();
// Shows the system's print dialog, or takes the PDF file given below. False when cancelled or when a job runs.
bool ChoosePrinter();
// Empty: ask again. Otherwise every job goes to that file without a dialog.
void SetPrinterOutputFile(const QString& fileName);
const TPrinterMetrics& PrinterMetrics();

// With the chosen printer, or the default one when none was chosen. The painter starts on the first page, without
// a transformation.
void BeginPrinterDocument(const QString& title);
// Throws EPrintJob when the pages so far could not be sent.
void NewPrinterPage();
// Throws EPrintJob when the job's pages could not be written or sent. The job is over either way.
void EndPrinterDocument();
// Ends a job that failed on the way, whose failure is being told already. Nothing is checked or thrown.
void AbandonPrinterDocument() noexcept;
bool IsPrinting();
// While a job runs.
QPainter& PrinterPainter();
// How many pages the running or the last job has.
int PrintedPageCount();
