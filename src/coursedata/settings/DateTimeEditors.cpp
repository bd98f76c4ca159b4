#include "coursedata/settings/PropertyEditors.h"

#include "platform/core/DateTime.h"
#include "platform/gui/QtConvert.h"

#include <QDateTime>
#include <QDateTimeEdit>

#include <cmath>

namespace {

// The date and time parts of the forms: Qt's letters, with "/" and ":" as the separators.
constexpr char DateForm[] = "dd/MM/yyyy";
constexpr char TimeForm[] = "HH:mm:ss";

TDateTime NodeDateTime(const TPropertyEditor& editor)
{
    return editor.GetVarValue().IsEmpty() ? 0 : editor.GetFloatValue();
}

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
    if (auto* picker = qobject_cast<QDateTimeEdit*>(&control)) {
        picker->setCalendarPopup(true);
        picker->setLayoutDirection(Qt::RightToLeft);
    }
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
