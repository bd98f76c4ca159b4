// The registry's content in memory, and its text form. For Registry.cpp only.
#pragma once

#include "platform/core/Registry.h"
#include "platform/core/Text.h"

#include <map>
#include <string_view>

struct TRegistryKey
{
    std::map<QString, TRegistryValue, TLessText> Values;
    std::map<QString, TRegistryKey, TLessText> SubKeys;

    // Lines that cannot be read are passed over, and added to `unread` as "line N: text".
    static TRegistryKey Parse(std::string_view text, QStringList& unread);
    std::string ToText() const;

    const TRegistryKey* Find(const QString& path) const;
    void Apply(const TRegistryBatch::Change& change);
};
