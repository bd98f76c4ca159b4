#include "platform/core/Text.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/QtConvert.h"

#include <QPainter>
#include <QTextLayout>

namespace {

constexpr int TabColumns = 8;

struct TTextLine
{
    QString Text;
    qsizetype Underlined = -1;
};

QStringList SplitParagraphs(QString text, TTextFormat format)
{
    text.replace("\r\n", "\n").replace('\r', '\n');
    if (format.Has(TextFormat::SingleLine))
        return {text.replace('\n', ' ')};
    if (text.endsWith('\n'))
        text.chop(1);
    return text.split('\n');
}

QString ExpandTabs(const QString& text, TTextFormat format)
{
    QString result;
    for (const QChar c : text)
        if (c != '\t')
            result += c;
        else
            result += QString(format.Has(TextFormat::ExpandTabs) ? TabColumns - result.size() % TabColumns : 1, ' ');
    return result;
}

void AppendWrapped(const TTextLine& paragraph, const TFont& font, int width, std::vector<TTextLine>& lines)
{
    QTextLayout layout(paragraph.Text, ToQFont(font));
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Widths are rounded, so a text must still fit into the width that was measured for it.
        line.setLineWidth(width + 0.5);
        QString text = paragraph.Text.mid(line.textStart(), line.textLength());
        while (text.endsWith(' '))
            text.chop(1);
        lines.push_back({text, paragraph.Underlined - line.textStart()});
    }
    layout.endLayout();
}

std::vector<TTextLine> BreakLines(const QString& text, const TFont& font, int width, TTextFormat format)
{
    const bool wraps = format.Has(TextFormat::WordBreak) && !format.Has(TextFormat::SingleLine);
    std::vector<TTextLine> lines;
    for (const QString& source : SplitParagraphs(text, format)) {
        TTextLine paragraph{ExpandTabs(source, format)};
        if (format.Has(TextFormat::Mnemonic))
            paragraph.Underlined = RemoveMnemonicMarks(paragraph.Text);
        if (wraps && font.TextWidth(paragraph.Text) > width)
            AppendWrapped(paragraph, font, width, lines);
        else
            lines.push_back(paragraph);
    }
    return lines;
}

int LineLeft(const TRect& rect, int width, TTextFormat format)
{
    if (format.Has(TextFormat::Center))
        return rect.Left + (rect.Width() - width) / 2;
    return format.Has(TextFormat::Right) ? rect.Right - width : rect.Left;
}

int FirstLineTop(const TRect& rect, int height, TTextFormat format)
{
    if (format.HasAll({TextFormat::SingleLine, TextFormat::VCenter}))
        return rect.Top + (rect.Height() - height) / 2;
    return format.HasAll({TextFormat::SingleLine, TextFormat::Bottom}) ? rect.Bottom - height : rect.Top;
}

} // namespace

void TCanvas::TextOut(int x, int y, const QString& text)
{
    if (text.isEmpty())
        return;
    if (TextBackground != clNone)
        FillRect(TRect::Bounds({x, y}, TextExtent(text)), TextBackground);
    WithPainter([&](QPainter& painter) {
        painter.setFont(ToQFont(Font));
        painter.setPen(ToQColor(Font.Color));
        // Qt's shortcut for opaque text takes straight alpha for premultiplied, which thins the letters.
        constexpr double NearlyOpaque = 0.999;
        if (bitmap_ && bitmap_->PixelFormat() == pf32bit)
            painter.setOpacity(NearlyOpaque);
        painter.drawText(x, y + Font.Ascent(), text);
    });
}

int TCanvas::DrawText(const QString& text, const TRect& rect, TTextFormat format)
{
    static const QChar RightToLeftMark(0x200F);
    const auto saved = Save();
    if (!format.Has(TextFormat::NoClip))
        IntersectClip(rect);
    const std::vector<TTextLine> lines = BreakLines(text, Font, rect.Width(), format);
    int y = FirstLineTop(rect, TextHeight(), format);
    for (auto [line, underlined] : lines) {
        if (format.Has(TextFormat::EndEllipsis) && TextWidth(line) > rect.Width())
            line = QFontMetrics(ToQFont(Font)).elidedText(line, Qt::ElideRight, rect.Width());
        const int x = LineLeft(rect, TextWidth(line), format);
        TextOut(x, y, format.Has(TextFormat::RightToLeft) ? RightToLeftMark + line : line);
        if (underlined >= 0 && underlined < line.size())
            FillRect(TRect::Bounds(x + TextWidth(line.left(underlined)), y + Font.Ascent() + 1,
                                   TextWidth(line[underlined]), 1),
                     Font.Color);
        y += TextHeight();
    }
    return int(lines.size()) * TextHeight();
}

TSize TCanvas::MeasureText(const QString& text, int width, TTextFormat format) const
{
    TSize size;
    for (const TTextLine& line : BreakLines(text, Font, width, format))
        size = {std::max(size.Width, TextWidth(line.Text)), size.Height + TextHeight()};
    return size;
}
