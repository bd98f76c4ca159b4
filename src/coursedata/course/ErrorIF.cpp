#include "coursedata/course/ErrorIF.h"

#include "coursedata/course/CourseTable.h"

TErrorInterface::TErrorInterface() : table_(std::make_unique<TATable>()) {}

TErrorInterface::~TErrorInterface() = default;

void TErrorInterface::Open()
{
    OpenCourseTable(*table_, "_ERR.ADB");
}

std::optional<TMultiLangText> TErrorInterface::GetErrorText(std::string_view key)
{
    if (!GoToKey(*table_, std::string(key)))
        return std::nullopt;
    const int textID = TRow(*table_).Integer("TEXT");
    if (textID == 0)
        return std::nullopt;
    TMultiLangText text;
    text.LoadText(textID, false);
    return text;
}
