#include "base/images/collection/SmallCol.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/StringList.h"

#include <QDir>

#include <optional>
#include <utility>

namespace {

constexpr char LineEnd[] = "\r\n";

// A listed name that is no file of the folder, such as one read with the data, must not lead out of it.
QString PathInFolder(const QString& folder, const QString& name)
{
    if (const std::optional<QString> path = ConfinePath(folder, name))
        return *path;
    throw EFOpenError("Cannot open file \"" + name + "\". It lies outside the folder " + folder);
}

} // namespace

std::string_view TSmallFilesCollection::GetFileBytes(const QString& name) const
{
    const auto file = files_.find(name);
    if (file == files_.end())
        throw Exception("File " + WideUpperCase(name) + " not found (TSmallFilesCollection)");
    return Data().substr(file->second.Offset, file->second.Size);
}

std::unique_ptr<TMemoryStream> TSmallFilesCollection::GetFileStream(const QString& name) const
{
    return std::make_unique<TMemoryStream>(std::string(GetFileBytes(name)));
}

QStringList TSmallFilesCollection::FileList() const
{
    QStringList names;
    for (const auto& file : files_)
        names.append(file.first);
    return names;
}

void TSmallFilesCollection::Add(const QString& name, std::string_view bytes)
{
    Delete(name);
    OwnData();
    files_[name] = {GetTotalSize(), std::int32_t(bytes.size())};
    data_ += bytes;
}

void TSmallFilesCollection::Delete(const QString& name)
{
    const auto removed = files_.extract(name);
    if (!removed)
        return;
    OwnData();
    std::string packed;
    for (auto& [other, record] : files_) {
        packed.append(data_, record.Offset, record.Size);
        record.Offset = std::int32_t(packed.size()) - record.Size;
    }
    data_ = std::move(packed);
}

void TSmallFilesCollection::ClearRecords()
{
    files_.clear();
    data_.clear();
    outside_ = {};
}

void TSmallFilesCollection::OwnData()
{
    if (!outside_.empty())
        data_ = std::string(std::exchange(outside_, {}));
}

void TSmallFilesCollection::SetFilePath(const QString& folder)
{
    const QString path = QDir::cleanPath(folder);
    if (!files_.empty() && path == filePath_)
        return;
    ClearRecords();
    filePath_ = path;
    if (path.isEmpty())
        return;
    for (const QString& name : QDir(path).entryList(QDir::Files))
        files_[WideUpperCase(name)] = {};
    LoadFiles();
}

void TSmallFilesCollection::LoadFiles()
{
    const QDir folder(filePath_);
    std::map<QString, QString, TLessText> spellings;
    for (const QString& name : folder.entryList(QDir::Files))
        spellings[name] = name;

    TSmallFilesCollection loaded;
    loaded.filePath_ = filePath_;
    for (const QString& name : FileList()) {
        const auto spelling = spellings.find(name);
        loaded.Add(name, ReadFileBytes(spelling != spellings.end() ? folder.filePath(spelling->second)
                                                                   : PathInFolder(filePath_, name)));
    }
    *this = std::move(loaded);
}

void TSmallFilesCollection::ReadData(TStream& stream)
{
    auto [files, size] = ReadIndex(stream);
    data_ = stream.ReadBytes(size);
    outside_ = {};
    files_ = std::move(files);
}

void TSmallFilesCollection::ReadDataInPlace(std::string_view data)
{
    TViewStream stream(data);
    auto [files, size] = ReadIndex(stream);
    if (size > stream.Remaining())
        throw EReadError("Stream read error");
    outside_ = data.substr(std::size_t(stream.Position()), std::size_t(size));
    data_.clear();
    files_ = std::move(files);
}

std::pair<TSmallFilesCollection::TFiles, std::int64_t> TSmallFilesCollection::ReadIndex(TStream& stream)
{
    const QString names = AnsiToWide(stream.ReadBytes(stream.ReadValue<std::int32_t>()));
    TFiles files;
    TRecord last;
    // Each line has its record, an empty one too. The names come sorted from WriteData, so each one usually belongs
    // at the end.
    for (const QString& name : SplitLines(names))
        files.insert_or_assign(files.end(), name, last = stream.ReadValue<TRecord>());

    const auto end = [](TRecord record) { return std::int64_t(record.Offset) + record.Size; };
    for (const auto& [name, record] : files)
        if (record.Offset < 0 || record.Size < 0 || end(record) > end(last))
            throw EReadError("File " + name + " lies outside the data (TSmallFilesCollection)");
    return {std::move(files), end(last)};
}

void TSmallFilesCollection::WriteData(TStream& stream) const
{
    std::string names;
    for (const auto& file : files_)
        names += WideToAnsi(file.first) + LineEnd;
    stream.WriteValue(std::int32_t(names.size()));
    stream.WriteBytes(names);

    std::int32_t offset = 0;
    for (const auto& [name, record] : files_) {
        stream.WriteValue(TRecord{offset, record.Size});
        offset += record.Size;
    }
    for (const auto& file : files_)
        stream.WriteBytes(GetFileBytes(file.first));
}
