// Large values in the registry: compressed, cut into numbered chunks, and spread over numbered subkeys.
// docs/formats/settings-stores.md has the layout.
#pragma once

#include "platform/core/Exceptions.h"

#include <string>
#include <string_view>

// The stored form is damaged, or the value is too large for it.
struct EChunkStore : Exception
{
    using Exception::Exception;
};

inline constexpr std::size_t MaxChunkedValueSize = std::size_t(16) << 20;

// Both throw EChunkStore.
std::string DeflateStream(std::string_view value);
std::string InflateStream(std::string_view compressed);

// Empty when there is no such value. Damage throws EChunkStore, so that it is never taken for that.
std::string ReadChunkedValue(const QString& key, const QString& name);
// One commit: after EChunkStore or ERegistryException the old value is still there. An empty value deletes it.
void WriteChunkedValue(const QString& key, const QString& name, std::string_view value);
