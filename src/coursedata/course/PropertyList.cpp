#include "coursedata/course/PropertyList.h"

#include "coursedata/course/XmlText.h"
#include "platform/core/Streams.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

std::string_view SkipBlanksAndTagEnd(std::string_view text)
{
    while (!text.empty()) {
        if (static_cast<unsigned char>(text.front()) <= ' ' || text.front() == '>')
            text.remove_prefix(1);
        else if (text.starts_with("/>") || text.starts_with("?>"))
            text.remove_prefix(2);
        else
            break;
    }
    return text;
}

void WriteCounted(TStream& stream, const std::string& text)
{
    stream.WriteValue(std::uint32_t(text.size()));
    stream.WriteBytes(text);
}

std::string ReadCounted(TStream& stream)
{
    return stream.ReadBytes(stream.ReadValue<std::uint32_t>());
}

} // namespace

TPropertyList::Place TPropertyList::Find(std::string_view name) const
{
    // Documents are written in list order, so a name being loaded mostly belongs at the end.
    if (items_.empty() || CompareText(items_.back().Name, name) < 0)
        return {items_.size(), false};
    const auto place =
        std::ranges::partition_point(items_, [&](const Property& item) { return CompareText(item.Name, name) < 0; });
    return {std::size_t(place - items_.begin()), CompareText(place->Name, name) == 0};
}

bool TPropertyList::Contains(std::string_view name) const
{
    return Find(name).Found;
}

const std::string& TPropertyList::ReadValue(std::string_view name) const
{
    static const std::string none;
    const Place place = Find(name);
    return place.Found ? items_[place.Index].Value : none;
}

void TPropertyList::WriteValue(std::string_view name, std::string value)
{
    if (name.empty())
        return;
    if (const Place place = Find(name); place.Found)
        items_[place.Index].Value = std::move(value);
    else
        items_.insert(items_.begin() + place.Index, {std::string(name), std::move(value)});
}

void TPropertyList::Remove(std::string_view name)
{
    if (const Place place = Find(name); place.Found)
        items_.erase(items_.begin() + place.Index);
}

void TPropertyList::Merge(const TPropertyList& source)
{
    for (const auto& [name, value] : source)
        WriteValue(name, value);
}

void TPropertyList::ParseAttributes(std::string_view text, bool utf8)
{
    items_.reserve(items_.size() + std::ranges::count(text, '"') / 2);
    for (text = SkipBlanksAndTagEnd(text); !text.empty(); text = SkipBlanksAndTagEnd(text)) {
        const auto equals = text.find('=');
        if (equals == text.npos)
            throw EUnitListError(R"("=" expected!)");
        const auto opening = equals + 1;
        const auto closing = text.substr(opening).starts_with('"') ? text.find('"', opening + 1) : text.npos;
        if (closing == text.npos)
            throw EUnitListError(R"(""" expected!)");

        const std::string_view value = text.substr(opening + 1, closing - opening - 1);
        WriteValue(text.substr(0, equals), utf8 ? UnescapeXmlText(XmlValueFromUtf8(value)) : UnescapeXmlText(value));
        text.remove_prefix(closing + 1);
    }
}

void TPropertyList::SaveToStream(TStream& stream) const
{
    stream.WriteValue(std::uint32_t(items_.size()));
    for (const auto& [name, value] : items_) {
        WriteCounted(stream, name);
        WriteCounted(stream, value);
    }
}

void TPropertyList::LoadFromStream(TStream& stream)
{
    for (auto count = stream.ReadValue<std::uint32_t>(); count > 0; --count) {
        const std::string name = ReadCounted(stream);
        std::string value = ReadCounted(stream);
        if (!Contains(name))
            WriteValue(name, std::move(value));
    }
}
