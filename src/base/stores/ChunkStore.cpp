#include "base/stores/ChunkStore.h"

#include "base/stores/WideRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Streams.h"

#include <zlib.h>

namespace {

constexpr std::size_t ChunkSize = 8192;
constexpr int ChunksPerGroup = 7;

using TSizeField = std::uint32_t;

[[noreturn]] void RaiseCorruptData()
{
    throw EChunkStore("InflateStream: corrupt data (no size)?");
}

QString GroupKey(const QString& key, const QString& name, int group)
{
    return Format("\\%s\\%s%.03d", key, name, group);
}

QString ChunkName(int index)
{
    return Format("%.03d", index);
}

// A chunk of another type or size is damage, like a missing one, and not a failure to read the registry.
std::string ReadChunk(const TWideRegistry& group, const QString& name)
{
    if (group.GetDataType(name) != rdBinary || group.GetDataSize(name) > int(ChunkSize))
        throw EChunkStore(Format("Invalid data type for '%s'", name));
    return group.ReadBinaryData(name, ChunkSize);
}

int InflateInto(z_stream& stream, void* target, std::size_t size, int flush)
{
    stream.next_out = static_cast<Bytef*>(target);
    stream.avail_out = uInt(size);
    return inflate(&stream, flush);
}

} // namespace

std::string DeflateStream(std::string_view value)
{
    if (value.size() > MaxChunkedValueSize)
        throw EChunkStore("DeflateStream: Source > 16 MByte");
    TMemoryStream sized;
    sized.WriteValue(TSizeField(value.size()));
    sized.WriteBytes(value);
    const std::string& source = sized.Bytes();

    uLongf length = compressBound(source.size());
    std::string compressed(length, '\0');
    const int result = compress2(reinterpret_cast<Bytef*>(compressed.data()), &length,
                                 reinterpret_cast<const Bytef*>(source.data()), source.size(), Z_BEST_COMPRESSION);
    if (result != Z_OK)
        throw EChunkStore(Format("DeflateStream: %s", zError(result)));
    compressed.resize(length);
    return compressed;
}

std::string InflateStream(std::string_view compressed)
{
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    if (const int result = inflateInit(&stream); result != Z_OK)
        throw EChunkStore(Format("InflateStream: %s", zError(result)));
    const TScopeExit release([&] { inflateEnd(&stream); });

    TSizeField size = 0;
    InflateInto(stream, &size, sizeof size, Z_SYNC_FLUSH);
    if (stream.avail_out != 0)
        RaiseCorruptData();
    if (size > MaxChunkedValueSize)
        throw EChunkStore("InflateStream: Result > 16 MByte?");

    std::string value(size, '\0');
    if (InflateInto(stream, value.data(), size, Z_FINISH) != Z_STREAM_END || stream.avail_out != 0)
        RaiseCorruptData();
    return value;
}

std::string ReadChunkedValue(const QString& key, const QString& name)
{
    std::string compressed;
    TWideRegistry group;
    for (int index = 0; group.OpenKeyReadOnly(GroupKey(key, name, index / ChunksPerGroup)); ++index) {
        if (!group.ValueExists(ChunkName(index)))
            break;
        compressed += ReadChunk(group, ChunkName(index));
    }
    if (!compressed.empty())
        return InflateStream(compressed);

    const bool laterChunksRemain =
        !Registry::ValueNames(GroupKey(key, name, 0)).isEmpty() || Registry::KeyExists(GroupKey(key, name, 1));
    if (laterChunksRemain)
        RaiseCorruptData();
    return {};
}

void WriteChunkedValue(const QString& key, const QString& name, std::string_view value)
{
    const std::string compressed = value.empty() ? std::string() : DeflateStream(value);
    TRegistryBatch batch;
    batch.CreateKey(key);
    // The first group may be the one that a damaged value has lost.
    for (int group = 0; group == 0 || Registry::KeyExists(GroupKey(key, name, group)); ++group)
        batch.DeleteKey(GroupKey(key, name, group));
    for (int index = 0; index * ChunkSize < compressed.size(); ++index) {
        batch.Write(GroupKey(key, name, index / ChunksPerGroup), ChunkName(index),
                    compressed.substr(index * ChunkSize, ChunkSize));
    }
    Registry::Commit(batch);
}
