// What the printed pages share: their measures in tenths of a millimetre, fonts, boxes and rules, the page mapping,
// the texts of a word for cards and lists, and what holds the screen and the learner's input while pages are made.
#pragma once

#include "frame/printing/VekPrint.h"

#include "base/program/FrameState.h"
#include "base/program/Messages.h"
#include "base/style/ColorSchemes.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Printer.h"
#include "screens/base/VekForms.h"

#include <QPainter>
#include <QPointer>

#include <functional>

namespace VekPrint {

inline constexpr int TenthsPerMillimetre = 10;
inline constexpr int TenthsPerInch = 254;
inline constexpr double MillimetresPerInch = 25.4;
// Geometry on the screen is in pixels of 96 dpi.
inline constexpr int ScreenDpi = 96;

// The header is a bar across the text column, with the page's label in a square left of it.
inline constexpr int HeaderTop = 100;
inline constexpr int HeaderHeight = 60;
inline constexpr int HeaderPadding = 16;
inline constexpr int HeaderFontHeight = 44;
inline constexpr int AudioSymbolWidth = 44;
inline constexpr int AudioSymbolGap = 32;
// The frame of an exercise page runs down from the header; a half frame and the middle line end half way.
inline constexpr int FrameHeight = 2520;
inline constexpr int FooterTop = 2880;
inline constexpr int FooterHeight = 26;
inline constexpr int FooterFontHeight = 26;
inline constexpr int PageMiddle = 1500;
inline constexpr TColor Grey = 0x808080;
inline constexpr TColor GrammarFrame = 0xC0C0C0;

QString WithoutLineBreaks(QString text);

QString FirstLine(const QString& text);

void Box(TCanvas& canvas, const TRect& rect, TColor fill, TColor pen);

void Rule(TCanvas& canvas, TPoint from, TPoint to);

void Text(TCanvas& canvas, const QString& text, const TRect& rect, const TFont& font, TTextFormat format);

QString WordTitle(const TPlanNode& word);

struct TWordTexts
{
    QString Word, Gender, Translation, SecondTranslation, Sentence, TranslatedSentence;
};

TWordTexts ReadWord(const TPlanNode& node);

TNodeList TakeFront(TNodeList& nodes, int count);

// A page's worth of nodes at a time, each after a new page; Escape stops between pages.
void PrintInPages(TNodeList nodes, int perPage, const std::function<void(const TNodeList&)>& printPage);

bool IsBoldRow(const TPlanNode& node);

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
TBitmap Greyed(QImage image);

// The loudspeaker that marks a numbered audio track, in a square at the left of the rectangle.
void DrawAudioSymbol(TCanvas& canvas, const TRect& rect, TColor color);

TColor Scheme(SchemeColor entry);

TFont Arial(int height, TFontStyles style = {}, TColor color = clBlack);

// One logical unit is a tenth of a millimetre, measured from the edge of the paper.
void SetPrinterPageMapping(QPainter& painter);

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

} // namespace VekPrint
