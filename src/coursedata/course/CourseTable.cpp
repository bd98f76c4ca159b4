#include "coursedata/course/CourseTable.h"

#include "base/Lists.h"
#include "platform/core/Streams.h"

namespace {

// Far beyond any screen, and small enough for layout arithmetic not to overflow.
constexpr int MaxCoordinate = 1'000'000;

} // namespace

void OpenCourseTable(TATable& table, const char* name)
{
    table.Close();
    table.SetTableName(name);
    table.Open();
}

std::vector<int> ParseIDList(std::string_view commaText)
{
    std::vector<int> ids;
    CommaTextToIntList(ids, commaText);
    return ids;
}

std::string TRow::Blob(const char* column) const
{
    return table_.FieldByName(column).GetAsBlobStream().ReadToEnd();
}

TLanguage TRow::Language(const char* column) const
{
    return ToLanguage(std::uint8_t(Integer(column)));
}

TRect TRow::Rect(const std::string& prefix) const
{
    const auto read = [&](char suffix) {
        return std::clamp(Integer((prefix + suffix).c_str()), -MaxCoordinate, MaxCoordinate);
    };
    return TRect::Bounds(read('X'), read('Y'), read('W'), read('H'));
}

int TRow::OptionalInteger(const char* column) const
{
    const TAField* field = table_.FindField(column);
    return field ? field->GetAsInteger() : 0;
}

QString TRow::OptionalText(const char* column) const
{
    const TAField* field = table_.FindField(column);
    return field ? field->GetAsWideString() : QString();
}

std::string TRow::OptionalBytes(const char* column) const
{
    const TAField* field = table_.FindField(column);
    return field ? field->GetAsString() : std::string();
}
