#include "platform/core/Zip.h"

#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <ctime>
#include <memory>

namespace {

using TArchive = std::unique_ptr<archive, int (*)(archive*)>;
using TChunk = std::array<char, 64 * 1024>;

// libarchive converts names through the thread's locale, which must not be left to the user.
class TUtf8Locale
{
public:
    TUtf8Locale() = default;
    TUtf8Locale(const TUtf8Locale&) = delete;
    TUtf8Locale& operator=(const TUtf8Locale&) = delete;
    ~TUtf8Locale() { ::uselocale(previous_); }

private:
    static locale_t Locale()
    {
        static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return utf8;
    }

    locale_t previous_ = ::uselocale(Locale());
};

[[noreturn]] void Fail(const TArchive& zip)
{
    const char* reason = archive_error_string(zip.get());
    throw EZipError(QString("Zip archive error: ") + (reason ? reason : "damaged archive"));
}

void Check(int result, const TArchive& zip)
{
    if (result != ARCHIVE_OK)
        Fail(zip);
}

void AppendWithin(std::string& bytes, const char* chunk, std::size_t count, std::size_t limit)
{
    if (count > limit - bytes.size())
        throw EZipError("The unpacked data is too large");
    bytes.append(chunk, count);
}

QString NameOf(archive_entry* entry)
{
    const char* stored = archive_entry_pathname(entry);
    const std::string_view name = stored ? stored : "";
    const QString utf8 = Utf8Decode(name);
    return utf8.contains(QChar::ReplacementCharacter) ? AnsiToWide(name) : utf8;
}

std::string ReadMember(const TArchive& zip, std::size_t limit)
{
    std::string bytes;
    TChunk chunk;
    while (const la_ssize_t count = archive_read_data(zip.get(), chunk.data(), chunk.size())) {
        if (count < 0)
            Fail(zip);
        AppendWithin(bytes, chunk.data(), count, limit);
    }
    return bytes;
}

void WriteMember(const TArchive& zip, const TZipArchive::Member& member)
{
    const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(entry.get(), ToNativePath(member.Name).toUtf8().constData());
    archive_entry_set_mode(entry.get(), AE_IFREG | 0644);
    archive_entry_set_size(entry.get(), std::ssize(member.Bytes));
    archive_entry_set_mtime(entry.get(), std::time(nullptr), 0);
    Check(archive_write_header(zip.get(), entry.get()), zip);
    if (archive_write_data(zip.get(), member.Bytes.data(), member.Bytes.size()) != std::ssize(member.Bytes))
        Fail(zip);
}

std::uint32_t ReadLittle(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size; i-- > 0;)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

// libarchive stores each member's Unix mode as made on Unix. A zipped profile is a desktop's file, whose members
// carry the archive attribute alone, as made on MS-DOS; the local headers hold neither, so the directory is all.
void MarkMembersArchived(std::string& bytes)
{
    constexpr std::size_t EndSize = 22, EntrySize = 46;
    if (bytes.size() < EndSize || bytes.compare(bytes.size() - EndSize, 4, "PK\5\6") != 0)
        throw EZipError("Zip archive error: the written archive has no directory");
    const std::size_t end = bytes.size() - EndSize;
    const std::uint32_t count = ReadLittle(bytes, end + 10, 2);
    std::size_t at = ReadLittle(bytes, end + 16, 4);
    if (count == 0xFFFF || at == 0xFFFFFFFF)
        return; // a directory too large for this record, which only a huge export has
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + EntrySize > end || bytes.compare(at, 4, "PK\1\2") != 0)
            throw EZipError("Zip archive error: the written directory is not understood");
        bytes[at + 5] = 0; // made on MS-DOS, in the version libarchive chose
        bytes.replace(at + 38, 4, std::string("\x20\0\0\0", 4));
        at += EntrySize + ReadLittle(bytes, at + 28, 2) + ReadLittle(bytes, at + 30, 2) + ReadLittle(bytes, at + 32, 2);
    }
}

// Nothing but the record that ends the central directory, which libarchive does not recognise.
bool IsEmptyArchive(std::string_view bytes)
{
    return bytes == std::string("PK\5\6").append(18, '\0');
}

auto IsNamed(const QString& name)
{
    return [wanted = ToNativePath(name)](const TZipArchive::Member& member) {
        return SameText(ToNativePath(member.Name), wanted);
    };
}

} // namespace

TZipArchive TZipArchive::Read(std::string_view bytes, std::size_t limit)
{
    if (IsEmptyArchive(bytes))
        return {};
    const TUtf8Locale locale;
    const TArchive zip(archive_read_new(), archive_read_free);
    // The seekable reader needs the central directory, so a cut archive cannot pass for a shorter one.
    Check(archive_read_support_format_zip_seekable(zip.get()), zip);
    Check(archive_read_open_memory(zip.get(), bytes.data(), bytes.size()), zip);

    TZipArchive result;
    archive_entry* entry = nullptr;
    for (int status; (status = archive_read_next_header(zip.get(), &entry)) != ARCHIVE_EOF;) {
        if (status < ARCHIVE_WARN)
            Fail(zip);
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        if (archive_entry_is_encrypted(entry))
            throw EZipError("Zip archive error: \"" + NameOf(entry) + "\" is encrypted");
        result.members_.push_back({NameOf(entry), ReadMember(zip, limit)});
        limit -= result.members_.back().Bytes.size();
    }
    return result;
}

std::string TZipArchive::Write(std::optional<int> deflateLevel) const
{
    const auto append = [](archive*, void* bytes, const void* chunk, std::size_t count) noexcept {
        static_cast<std::string*>(bytes)->append(static_cast<const char*>(chunk), count);
        return la_ssize_t(count);
    };
    const TUtf8Locale locale;
    std::string bytes;
    const TArchive zip(archive_write_new(), archive_write_free);
    Check(archive_write_set_format_zip(zip.get()), zip);
    if (deflateLevel)
        Check(archive_write_set_format_option(zip.get(), "zip", "compression-level",
                                              std::to_string(*deflateLevel).c_str()),
              zip);
    Check(archive_write_set_bytes_in_last_block(zip.get(), 1), zip);
    Check(archive_write_open(zip.get(), &bytes, nullptr, append, nullptr), zip);
    for (const Member& member : members_)
        WriteMember(zip, member);
    Check(archive_write_close(zip.get()), zip);
    MarkMembersArchived(bytes);
    return bytes;
}

const std::string* TZipArchive::Find(const QString& name) const
{
    const auto found = std::ranges::find_if(members_, IsNamed(name));
    return found == members_.end() ? nullptr : &found->Bytes;
}

void TZipArchive::Put(const QString& name, std::string bytes)
{
    Member member{name, std::move(bytes)};
    Remove(member.Name);
    members_.push_back(std::move(member));
}

void TZipArchive::Remove(const QString& name)
{
    std::erase_if(members_, IsNamed(name));
}

std::string Deflate(std::string_view bytes, int level)
{
    uLongf size = compressBound(bytes.size());
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  bytes.size(), level) != Z_OK)
        throw EZipError("The data could not be compressed");
    packed.resize(size);
    return packed;
}

std::string Inflate(std::string_view bytes, std::size_t limit)
{
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    int status = inflateInit(&stream);
    const TScopeExit end([&] { inflateEnd(&stream); });

    std::string unpacked;
    TChunk chunk;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = chunk.size();
        status = inflate(&stream, Z_NO_FLUSH);
        AppendWithin(unpacked, chunk.data(), chunk.size() - stream.avail_out, limit);
    }
    if (status != Z_STREAM_END)
        throw EZipError("The compressed data is damaged");
    return unpacked;
}
