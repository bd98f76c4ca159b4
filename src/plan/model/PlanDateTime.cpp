#include "plan/model/NodeProperties.h"

#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include <QDateTime>

namespace {

constexpr int LargestNumber = 9999;

// The runs of digits in the text: three for the date, and up to three for the time.
std::vector<int> NumbersIn(const QString& text)
{
    std::vector<int> numbers;
    bool inNumber = false;
    for (const QChar c : text) {
        if (c.isDigit() && !inNumber)
            numbers.push_back(0);
        inNumber = c.isDigit();
        if (inNumber)
            numbers.back() = std::min(numbers.back() * 10 + c.digitValue(), LargestNumber + 1);
    }
    return numbers;
}

// A year of two digits is the one within fifty years of today.
int FullYear(int year)
{
    if (year >= 100)
        return year;
    const int earliest = ToQDateTime(Now()).date().year() - 50;
    return earliest + (year - earliest % 100 + 100) % 100;
}

} // namespace

QString PlanDateTimeToStr(TDateTime dateTime)
{
    const QDateTime moment = ToQDateTime(dateTime);
    const QDate date = moment.date();
    const QTime time = moment.time();
    return Format("%.2d.%.2d.%.4d %.2d:%.2d:%.2d", date.day(), date.month(), date.year(), time.hour(), time.minute(),
                  time.second());
}

TDateTime StrToPlanDateTime(const QString& text)
{
    if (text.isEmpty())
        return 0;
    std::vector<int> numbers = NumbersIn(text);
    if (numbers.size() < 3 || numbers.size() > 6 || numbers[2] > LargestNumber)
        throw EConvertError(Format("'%s' is not a valid date and time", text));
    numbers.resize(6);

    if (text.contains(u'/') && (text.contains(u"am") || text.contains(u"pm")))
        std::swap(numbers[0], numbers[1]);
    const bool afternoon = text.contains(u"pm", Qt::CaseInsensitive);
    if (afternoon || text.contains(u"am", Qt::CaseInsensitive))
        numbers[3] = numbers[3] % 12 + (afternoon ? 12 : 0);
    return EncodeDate(FullYear(numbers[2]), numbers[1], numbers[0]) + EncodeTime(numbers[3], numbers[4], numbers[5]);
}
