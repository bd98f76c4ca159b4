// One open container: its entries sorted by name, and where their bytes are. It never changes once it is open.
#pragma once

#include "coursedata/container/BagFormat.h"
#include "platform/core/Text.h"

#include <map>
#include <memory>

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
    // Lists a folder, which is given with its trailing separator.
    explicit TBagObject(const QString& folder);

    Kind GetKind() const { return kind_; }
    const QString& Location() const { return location_; }
    const QString& Directory() const { return directory_; }
    const std::vector<TBagEntry>& Entries() const { return entries_; }

    // The form in which a name is looked up.
    static std::string KeyOf(const QString& name);
    // -1 for an unknown key.
    int IndexOf(std::string_view key) const;
    TItemSource SourceOf(int index, const QString& name) const;

    TBagHeader Header;

private:
    void SortEntries();

    Kind kind_;
    QString location_;
    QString directory_;
    std::vector<TBagEntry> entries_;
    std::shared_ptr<const std::string> memory_;
    std::map<QString, QString, TLessText> filePaths_; // of a folder, by file name
};
