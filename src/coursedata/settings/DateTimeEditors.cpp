#include "coursedata/settings/PropertyEditors.h"

#include "platform/core/DateTime.h"
#include "platform/gui/QtConvert.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// The date and time parts of the forms: Qt's letters, with "/" and ":" as the separators.
constexpr char DateForm[] = "dd/MM/yyyy";
constexpr char TimeForm[] = "HH:mm:ss";
constexpr char RightAlignedCalendar[] = "RightAlignedCalendar";

TDateTime NodeDateTime(const TPropertyEditor& editor)
{
    return editor.GetVarValue().IsEmpty() ? 0 : editor.GetFloatValue();
}

// Qt opens a picker's calendar below its left edge; this one moves it to the right edge, keeping the picker and the
// calendar left to right (a right-to-left picker would open there too, but mirrored).
class TRightAlignedCalendar : public QObject
{
public:
    TRightAlignedCalendar(const QDateTimeEdit& picker, QWidget* calendar) : QObject(calendar), picker_(picker)
    {
        setObjectName(RightAlignedCalendar);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* calendar = static_cast<QWidget*>(watched);
            const int right = picker_.mapToGlobal(QPoint(picker_.width(), 0)).x();
            const int screenLeft = picker_.screen()->availableGeometry().left();
            calendar->move(std::max(screenLeft, right - calendar->width()), calendar->y());
        }
        return false;
    }

private:
    const QDateTimeEdit& picker_;
};

} // namespace

// Dates and times

QString TDateProperty::GetValue()
{
    const TDateTime value = NodeDateTime(*this);
    return value == 0 ? QString() : ToQDateTime(value).date().toString(DateForm);
}

void TDateProperty::SetValue(const QString& text)
{
    if (text.isEmpty())
        return SetFloatValue(0);
    const QDate date = QDate::fromString(text, DateForm);
    if (!date.isValid())
        throw EConvertError("'" + text + "' is not a valid date");
    SetFloatValue(EncodeDate(date.year(), date.month(), date.day()));
}

void TDateProperty::SetFloatValue(double value)
{
    TPropertyEditor::SetFloatValue(std::trunc(value));
}

void TDateProperty::InitEditControl(QWidget& control)
{
    auto* picker = qobject_cast<QDateTimeEdit*>(&control);
    if (!picker)
        return;
    picker->setCalendarPopup(true);
    QWidget* calendar = picker->calendarWidget()->window();
    if (!calendar->findChild<QObject*>(RightAlignedCalendar, Qt::FindDirectChildrenOnly))
        calendar->installEventFilter(new TRightAlignedCalendar(*picker, calendar));
}

QString TTimeProperty::GetValue()
{
    const TDateTime value = NodeDateTime(*this);
    return value == 0 ? QString() : ToQDateTime(value).time().toString(TimeForm);
}

void TTimeProperty::SetValue(const QString& text)
{
    if (text.isEmpty())
        return SetFloatValue(0);
    const QTime time = QTime::fromString(text, TimeForm);
    if (!time.isValid())
        throw EConvertError("'" + text + "' is not a valid time");
    SetFloatValue(EncodeTime(time.hour(), time.minute(), time.second()));
}

QString TDateTimeProperty::GetValue()
{
    const TDateTime value = NodeDateTime(*this);
    if (value == 0)
        return {};
    const QDateTime moment = ToQDateTime(value);
    // Midnight shows the date alone.
    return moment.time() == QTime(0, 0) ? moment.date().toString(DateForm)
                                        : moment.toString(QString(DateForm) + " " + TimeForm);
}

void TDateTimeProperty::SetValue(const QString& text)
{
    if (text.isEmpty())
        return SetFloatValue(0);
    for (const QString& form : {QString(DateForm) + " " + TimeForm, QString(DateForm)}) {
        const QDateTime moment = QDateTime::fromString(text, form);
        if (moment.isValid())
            return SetFloatValue(FromQDateTime(moment));
    }
    throw EConvertError("'" + text + "' is not a valid date and time");
}
