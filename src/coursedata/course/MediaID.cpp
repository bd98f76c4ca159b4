#include "coursedata/course/MediaID.h"

#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

TMediaID TMediaID::FromText(std::string_view text)
{
    const auto colon = text.find(':');
    TMediaID id{std::string(text.substr(0, colon))};
    if (colon == text.npos)
        return id;
    const std::string_view numbers = text.substr(colon + 1);
    const auto comma = numbers.find(',');
    id.Start = AnsiTryStrToInt(numbers.substr(0, comma)).value_or(0);
    if (comma != numbers.npos)
        id.End = AnsiTryStrToInt(numbers.substr(comma + 1)).value_or(0);
    return id;
}

std::string TMediaID::GetText() const
{
    return Start == 0 && End == 0 ? Name : Name + ':' + std::to_string(Start) + ',' + std::to_string(End);
}

void TMediaIDList::SetText(std::string_view text)
{
    Items.clear();
    for (const std::string& part : SplitMediaIDText(text))
        Items.push_back(TMediaID::FromText(part));
}

std::string TMediaIDList::GetText() const
{
    std::string text;
    for (const TMediaID& item : Items)
        text += (&item == &Items.front() ? "" : " ; ") + item.GetText();
    return text;
}

std::vector<std::string> SplitMediaIDText(std::string_view text)
{
    std::vector<std::string> parts;
    for (std::size_t start = 0; !text.empty() && start <= text.size();) {
        const auto end = std::min(text.find(';', start), text.size());
        parts.push_back(AnsiTrim(text.substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}
