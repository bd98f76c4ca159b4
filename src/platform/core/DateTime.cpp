#include "platform/core/DateTime.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Numbers.h"

#include <QDateTime>

#include <cmath>

namespace {

constexpr TDateTime FirstDay = -693593; // 0001-01-01
constexpr TDateTime DayAfterLast = 2958466;

QDate Epoch()
{
    return {1899, 12, 30};
}

} // namespace

TDateTime EncodeDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        throw EConvertError("Invalid argument to date encode");
    return TDateTime(Epoch().daysTo(date));
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    const QTime time(hour, minute, second, millisecond);
    if (!time.isValid())
        throw EConvertError("Invalid argument to time encode");
    return TDateTime(time.msecsSinceStartOfDay()) / MSecsPerDay;
}

// Before the epoch the whole days count backwards, but the fraction still counts forwards from midnight.
TDateTime FromQDateTime(const QDateTime& dateTime)
{
    const auto days = TDateTime(Epoch().daysTo(dateTime.date()));
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / MSecsPerDay;
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime ToQDateTime(TDateTime dateTime)
{
    if (!(dateTime >= FirstDay && dateTime < DayAfterLast))
        return {};
    const double days = std::trunc(dateTime);
    const int milliseconds = Round(std::abs(dateTime - days) * MSecsPerDay);
    return {Epoch().addDays(qint64(days) + milliseconds / MSecsPerDay),
            QTime::fromMSecsSinceStartOfDay(milliseconds % MSecsPerDay)};
}
