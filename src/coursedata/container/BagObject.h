// One open container: its entries sorted by name, and where their bytes are. It never changes once it is open, but
// for a folder, whose listing arrives from a thread of its own.
#pragma once

#include "coursedata/container/BagFormat.h"
#include "coursedata/container/BagReaderThread.h"
#include "platform/core/Text.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

// Where the bytes of one item are.
struct TItemSource
{
    QString Name;     // as it was asked for
    QString Location; // a path or an address; empty when the item is in memory, or nowhere
    std::shared_ptr<const std::string> Memory;
    std::optional<TBagEntry> Entry; // without one, the item is all of the source
    bool IsCachedCopy = false;
};

class TBagObject
{
public:
    enum class Kind
    {
        File,
        Remote,
        Directory,
        Memory
    };

    // A file, or a remote container.
    TBagObject(const QString& location, TBagDirectory directory);
    TBagObject(TBagDirectory directory, std::string sourceBytes);
    // Starts listing a folder, which is given with its trailing separator.
    explicit TBagObject(const QString& folder);
    ~TBagObject();
    TBagObject(const TBagObject&) = delete;
    TBagObject& operator=(const TBagObject&) = delete;

    Kind GetKind() const { return kind_; }
    const QString& Location() const { return location_; }
    const QString& Directory() const { return directory_; }
    // Of a folder, once it is listed.
    const std::vector<TBagEntry>& Entries() const;
    // Whether a folder's listing has arrived; always true for the other kinds.
    bool IsListed() const;

    // The form in which a name is looked up.
    static std::string KeyOf(const QString& name);
    // -1 for an unknown key. The key is that of the name.
    int IndexOf(std::string_view key, const QString& name) const;
    TItemSource SourceOf(int index, const QString& name) const;

    TBagHeader Header;

private:
    int Search(std::string_view key) const;
    void StartDirectoryListing();
    void ListingDone(TFolderListing listing);
    int FindInDirectory(std::string_view key, const QString& name) const;

    Kind kind_;
    QString location_;
    QString directory_;
    std::shared_ptr<const std::string> memory_;
    // A folder's entries grow by the names found on the disk until its listing replaces them.
    mutable std::mutex listingMutex_;
    mutable std::condition_variable listingArrived_;
    bool listed_ = true;
    bool listingEnded_ = true;
    mutable std::vector<TBagEntry> entries_;
    mutable std::map<QString, QString, TLessText> filePaths_; // of a folder, by file name
    std::unique_ptr<TBagReaderThread> readerThread_;          // last, so that it stops before the rest goes
};
