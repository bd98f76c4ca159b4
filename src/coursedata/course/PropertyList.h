// The attributes of one element of a course structure or plan: 8-bit names and values, sorted by name without
// regard to case. Values hold other characters as references (see XmlText.h).
#pragma once

#include "platform/core/Exceptions.h"

#include <string>
#include <string_view>
#include <vector>

class TStream;

struct EUnitListError : Exception
{
    using Exception::Exception;
};

class TPropertyList
{
public:
    struct Property
    {
        std::string Name;
        std::string Value;

        bool operator==(const Property&) const = default;
    };

    int Count() const { return int(items_.size()); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::string& GetName(int index) const { return items_.at(index).Name; }
    const std::string& GetValue(int index) const { return items_.at(index).Value; }
    void SetValueAt(int index, std::string value) { items_.at(index).Value = std::move(value); }

    bool Contains(std::string_view name) const;
    // Empty when there is no such property.
    const std::string& ReadValue(std::string_view name) const;
    // Adds or replaces; does nothing for an empty name.
    void WriteValue(std::string_view name, std::string value);
    void Remove(std::string_view name);
    void Clear() { items_.clear(); }
    void Assign(const TPropertyList& source) { *this = source; }
    void Merge(const TPropertyList& source);

    // Reads name="value" pairs, up to the end of a tag. Throws EUnitListError.
    void ParseAttributes(std::string_view text, bool utf8 = false);

    // The binary form, which the clipboard carries. Loading adds the names that are not present yet.
    void SaveToStream(TStream& stream) const;
    void LoadFromStream(TStream& stream);

    bool operator==(const TPropertyList&) const = default;

private:
    struct Place
    {
        std::size_t Index;
        bool Found;
    };
    Place Find(std::string_view name) const;

    std::vector<Property> items_;
};
