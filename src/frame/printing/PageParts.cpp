#include "frame/printing/PageParts.h"

#include "base/graphics/TextOutput.h"
#include "base/images/ImageIndex.h"
#include "base/program/AppTexts.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/course/Placeholders.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/dictionary/DictIF2.h"
#include "platform/core/Format.h"
#include "platform/gui/Printer.h"
#include "platform/gui/QtConvert.h"

#include <QApplication>
#include <QPainter>

#include <functional>

namespace VekPrint {

namespace {

// Qt measures arcs in sixteenths of a degree.
constexpr int ArcStart = -50 * 16;
constexpr int ArcSpan = 100 * 16;
// How much lighter than their mean colour the contents' icons are.
constexpr double IconLightening = 1.05;

} // namespace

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
    const QString caption = RowCaption(*parent);
    return caption.isEmpty() ? parent->Proxy.Name : caption;
}

TWordTexts ReadWord(const TPlanNode& node)
{
    TDictionaryInterface& dictionary = DictionaryInterface();
    TWordTexts texts;
    texts.Word = RowCaption(node);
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

TFont Arial(int height, TFontStyles style, TColor color)
{
    TFont font;
    font.PixelSize = height;
    font.Style = style;
    font.Color = color;
    return font;
}

void SetPrinterPageMapping(QPainter& painter)
{
    const TPrinterMetrics& metrics = PrinterMetrics();
    painter.resetTransform();
    painter.translate(-metrics.PhysicalOffsetX, -metrics.PhysicalOffsetY);
    const QSizeF scale =
        IsotropicScale(metrics,
                       QSizeF(TenthsPerMillimetre * MillimetreFromPixels(metrics.Width, metrics.HorzDpi),
                              TenthsPerMillimetre * MillimetreFromPixels(metrics.Height, metrics.VertDpi)),
                       QSizeF(metrics.Width, metrics.Height));
    painter.scale(scale.width(), scale.height());
}

} // namespace VekPrint
