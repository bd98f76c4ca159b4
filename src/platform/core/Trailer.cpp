#include "platform/core/Trailer.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"

namespace {

constexpr std::string_view Magic = "BFEX";

} // namespace

std::optional<TExecutableTrailer> TExecutableTrailer::Read(TStream& file)
{
    if (file.Size() < Size)
        return std::nullopt;
    file.SetPosition(file.Size() - Size);
    TExecutableTrailer trailer;
    trailer.Version = file.ReadValue<decltype(Version)>();
    if (file.ReadBytes(Magic.size()) != Magic)
        return std::nullopt;
    trailer.ContainerOffset = file.ReadValue<std::int32_t>();
    return trailer;
}

std::optional<TExecutableTrailer> TExecutableTrailer::Read(const QString& path)
try {
    TFileStream file(path);
    return Read(file);
} catch (const EStreamError&) {
    return std::nullopt;
}

std::string TExecutableTrailer::ToBytes() const
{
    TMemoryStream stream;
    stream.WriteValue(Version);
    stream.WriteBytes(Magic);
    stream.WriteValue(ContainerOffset);
    return stream.Bytes();
}
