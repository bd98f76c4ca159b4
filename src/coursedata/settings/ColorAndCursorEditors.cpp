#include "coursedata/settings/PropertyEditors.h"

#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/gui/QtConvert.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int ListImageMargin = 2;
constexpr double BrightSwatch = 0.51;

QString ColorToString(TColor color, const TWideTypeInfo& type)
{
    for (const auto& [name, value] : NamedConstants(type)) {
        if (value == int(color))
            return name;
    }
    return Format("$%.8X", unsigned(color));
}

// The colour of the value, with those of the desktop's theme taken from the palette.
QColor SwatchColor(TColor color)
{
    if ((color & 0xFF000000) == 0)
        return ToQColor(color);
    return QApplication::palette().color(QPalette::Window);
}

Qt::CursorShape CursorShape(int cursor)
{
    switch (cursor) {
    case -3:
        return Qt::CrossCursor;
    case -4:
        return Qt::IBeamCursor;
    case -6:
        return Qt::SizeBDiagCursor;
    case -7:
        return Qt::SizeVerCursor;
    case -8:
        return Qt::SizeFDiagCursor;
    case -9:
        return Qt::SizeHorCursor;
    case -10:
        return Qt::UpArrowCursor;
    case -11:
    case -17:
        return Qt::WaitCursor;
    case -12:
    case -16:
        return Qt::DragCopyCursor;
    case -13:
    case -18:
        return Qt::ForbiddenCursor;
    case -14:
        return Qt::SplitHCursor;
    case -15:
        return Qt::SplitVCursor;
    case -19:
        return Qt::BusyCursor;
    case -20:
        return Qt::WhatsThisCursor;
    case -21:
        return Qt::PointingHandCursor;
    case -22:
        return Qt::SizeAllCursor;
    case -1:
        return Qt::BlankCursor;
    default:
        return Qt::ArrowCursor;
    }
}

constexpr int CursorSize = 32;

} // namespace

// Colours

QString TColorProperty::GetValue()
{
    return ColorToString(TColor(GetOrdValue()), *PropertyType());
}

void TColorProperty::SetValue(const QString& text)
{
    if (const std::optional<int> named = IdentToValue(*PropertyType(), text))
        return SetOrdValue(*named);
    // As the value text shows it: 32 bits, where $FFFFFFFF is -1. Longer numbers are refused, not cut.
    if (text.startsWith(u'$')) {
        const std::optional<int> value = TryStrToInt(text);
        if (!value)
            throw EConvertError("'" + text + "' is not a valid integer value");
        return SetOrdValue(*value);
    }
    TIntegerProperty::SetValue(text);
}

void TColorProperty::GetValues(QStringList& values)
{
    values.clear();
    for (const auto& constant : NamedConstants(*PropertyType()))
        values << constant.Name;
}

void TColorProperty::Edit()
{
    const auto current = TColor(GetOrdValue());
    std::optional<TColor> chosen;
    if (ChooseColor) {
        chosen = ChooseColor(current);
    } else {
        const QColor color = QColorDialog::getColor(SwatchColor(current));
        if (color.isValid())
            chosen = FromQColor(color);
    }
    if (chosen)
        SetOrdValue(int(*chosen));
}

void TColorProperty::DrawSwatch(QPainter& painter, TColor color, const QRect& rect, bool selected)
{
    const QColor fill = SwatchColor(color);
    const double luminance = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF();
    const QColor frame = luminance > BrightSwatch ? QColor(Qt::black) : selected ? QColor(Qt::white) : fill;
    const QRect square(rect.left(), rect.top(), rect.height(), rect.height());
    painter.fillRect(square, fill);
    painter.setPen(frame);
    painter.drawRect(square.adjusted(0, 0, -1, -1));
}

void TColorProperty::ListDrawValue(const QString& text, QPainter& painter, const QRect& rect, bool selected)
{
    const std::optional<int> color = IdentToValue(*PropertyType(), text);
    DrawSwatch(painter, TColor(color.value_or(0)), rect, selected);
    TPropertyEditor::ListDrawValue(text, painter, rect.adjusted(rect.height() + 2, 0, 0, 0), selected);
}

void TColorProperty::PropDrawValue(QPainter& painter, const QRect& rect, bool selected)
{
    if (!AllEqual())
        return;
    if (GetVarValue().IsEmpty())
        return TPropertyEditor::PropDrawValue(painter, rect, selected);
    DrawSwatch(painter, TColor(GetOrdValue()), rect, selected);
    DrawText(painter, GetVisualValue(), (GetEnabled() ? pdsEnabled : 0) | (selected ? pdsSelected : 0),
             PropertyAlignment::Left, rect.adjusted(rect.height() + 2, 0, 0, 0));
}

// Cursors

QString TCursorProperty::GetValue()
{
    const std::int64_t value = GetOrdValue();
    for (const auto& [name, cursor] : NamedConstants(*PropertyType())) {
        if (cursor == value)
            return name;
    }
    return QString::number(value);
}

void TCursorProperty::SetValue(const QString& text)
{
    if (const std::optional<int> named = IdentToValue(*PropertyType(), text))
        return SetOrdValue(*named);
    TIntegerProperty::SetValue(text);
}

void TCursorProperty::GetValues(QStringList& values)
{
    values.clear();
    for (const auto& constant : NamedConstants(*PropertyType()))
        values << constant.Name;
}

void TCursorProperty::ListMeasureWidth(const QString& text, const QFontMetrics& metrics, int& width)
{
    TPropertyEditor::ListMeasureWidth(text, metrics, width);
    width += CursorSize + 4;
}

int TCursorProperty::ListMeasureHeight(const QFontMetrics&, int height)
{
    return std::max(height, CursorSize + 4);
}

void TCursorProperty::ListDrawValue(const QString& text, QPainter& painter, const QRect& rect, bool selected)
{
    const QPixmap image = QCursor(CursorShape(IdentToValue(*PropertyType(), text).value_or(0))).pixmap();
    if (!image.isNull())
        painter.drawPixmap(rect.left() + ListImageMargin, rect.top() + ListImageMargin, image);
    TPropertyEditor::ListDrawValue(text, painter, rect.adjusted(CursorSize + 4, 0, 0, 0), selected);
}
