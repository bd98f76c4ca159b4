#include "coursedata/course/ErrorIF.h"

#include "coursedata/course/CourseTable.h"

namespace {

constexpr std::pair<CheckCategory, std::string_view> CategoryKeys[] = {
    {CheckCategory::Nothing, "xx01"},     {CheckCategory::ErrorAndSpecified, "xx06"}, {CheckCategory::Misses, "xx02"},
    {CheckCategory::BadPosition, "xx03"}, {CheckCategory::Punctuation, "xx04"},       {CheckCategory::Spell, "xx05"},
};

constexpr std::pair<ErrorKind, std::string_view> KindKeys[] = {
    {ErrorKind::Invalid, "xx06"},        {ErrorKind::MissingDelimiter, "xx04"},
    {ErrorKind::WrongDelimiter, "xx07"}, {ErrorKind::Spelling, "xx05"},
    {ErrorKind::Case, "xx12"},           {ErrorKind::Diacritics, "xx05"},
    {ErrorKind::Umlaut, "xx11"},         {ErrorKind::Accent, "xx08"},
    {ErrorKind::SharpSPattern, "xx09"},  {ErrorKind::SharpSInput, "xx10"},
};

std::optional<TMultiLangText> ErrorTextFor(auto wanted, const auto& keys)
{
    for (const auto& [value, key] : keys) {
        if (value == wanted)
            return ErrorInterface().GetErrorText(key);
    }
    return std::nullopt;
}

} // namespace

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

std::optional<TMultiLangText> GetCheckErrorText(CheckCategory category)
{
    return ErrorTextFor(category, CategoryKeys);
}

std::optional<TMultiLangText> GetCheckErrorText(ErrorKind kind)
{
    return ErrorTextFor(kind, KindKeys);
}
