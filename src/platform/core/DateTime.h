// Date-times as profiles and courses store them: days since 1899-12-30 in local time, the fraction being the time.
#pragma once

class QDateTime;

using TDateTime = double;

inline constexpr int SecsPerDay = 24 * 60 * 60;
inline constexpr int MSecsPerDay = SecsPerDay * 1000;

// Throws EConvertError for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond = 0);

TDateTime FromQDateTime(const QDateTime& dateTime);
// Invalid for a value outside the years 1 to 9999.
QDateTime ToQDateTime(TDateTime dateTime);
