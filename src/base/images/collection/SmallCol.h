// A set of small files (pictures, sounds, a font) kept in one block of memory and found by name, case ignored.
// Stored as: i32 length of the names, the names with CR LF after each, i32 offset and size for each, the bytes.
#pragma once

#include "platform/core/Streams.h"
#include "platform/core/Text.h"

#include <QStringList>

#include <map>
#include <memory>
#include <string_view>
#include <utility>

class TSmallFilesCollection
{
public:
    // Both raise an exception for an unknown name. The view lasts until the collection changes.
    std::string_view GetFileBytes(const QString& name) const;
    std::unique_ptr<TMemoryStream> GetFileStream(const QString& name) const;

    bool Contains(const QString& name) const { return files_.contains(name); }
    // The names in sorted order.
    QStringList FileList() const;
    int GetTotalSize() const { return int(Data().size()); }

    // Replaces a file of the same name.
    void Add(const QString& name, std::string_view bytes);
    void Delete(const QString& name);
    void ClearRecords();

    // Makes the collection a copy of the plain files of a folder, unless it is a copy of that folder already.
    void SetFilePath(const QString& folder);
    // Reads every listed file from the folder again.
    void LoadFiles();

    // Damaged data raise EReadError and leave the collection as it was.
    void ReadData(TStream& stream);
    // The same for data that outlive the collection, such as the program's own: the files' bytes stay where they are
    // until the collection changes.
    void ReadDataInPlace(std::string_view data);
    void WriteData(TStream& stream) const;

private:
    struct TRecord
    {
        std::int32_t Offset = 0;
        std::int32_t Size = 0;
    };

    using TFiles = std::map<QString, TRecord, TLessText>;

    static std::pair<TFiles, std::int64_t> ReadIndex(TStream& stream);
    std::string_view Data() const { return outside_.empty() ? std::string_view(data_) : outside_; }
    // Copies data read in place before the collection changes them.
    void OwnData();

    TFiles files_;
    // The bytes of all files: its own, or those it was read from in place.
    std::string data_;
    std::string_view outside_;
    QString filePath_;
};
