#include "coursedata/container/BagObject.h"

#include "coursedata/container/Locations.h"
#include "platform/core/Paths.h"

#include <QFileInfo>

#include <algorithm>

TBagObject::TBagObject(const QString& location, TBagDirectory directory)
    : Header(directory.Header), kind_(IsRemoteLocation(location) ? Kind::Remote : Kind::File), location_(location),
      entries_(std::move(directory.Entries))
{
    SortByName(entries_);
}

TBagObject::TBagObject(TBagDirectory directory, std::string sourceBytes)
    : Header(directory.Header), kind_(Kind::Memory),
      memory_(std::make_shared<const std::string>(std::move(sourceBytes))), entries_(std::move(directory.Entries))
{
    SortByName(entries_);
}

TBagObject::TBagObject(const QString& folder) : kind_(Kind::Directory), directory_(folder)
{
    StartDirectoryListing();
}

TBagObject::~TBagObject() = default;

void TBagObject::StartDirectoryListing()
{
    {
        const std::scoped_lock lock(listingMutex_);
        entries_.clear();
        filePaths_.clear();
        listed_ = false;
        listingEnded_ = false;
    }
    readerThread_ = std::make_unique<TBagReaderThread>(
        directory_, [this](TFolderListing listing) { ListingDone(std::move(listing)); });
}

// A listing that failed leaves the lookups on the disk, with the names they found.
void TBagObject::ListingDone(TFolderListing listing)
{
    const std::scoped_lock lock(listingMutex_);
    if (listing.IsComplete) {
        entries_ = std::move(listing.Entries);
        filePaths_ = std::move(listing.FilePaths);
        listed_ = true;
    }
    listingEnded_ = true;
    listingArrived_.notify_all();
}

const std::vector<TBagEntry>& TBagObject::Entries() const
{
    if (kind_ != Kind::Directory)
        return entries_;
    std::unique_lock lock(listingMutex_);
    listingArrived_.wait(lock, [this] { return listingEnded_; });
    return entries_;
}

bool TBagObject::IsListed() const
{
    const std::scoped_lock lock(listingMutex_);
    return listed_;
}

std::string TBagObject::KeyOf(const QString& name)
{
    return WideToAnsi(ExtractUrlFileName(name).left(ItemNameLength));
}

int TBagObject::IndexOf(std::string_view key, const QString& name) const
{
    if (kind_ != Kind::Directory)
        return Search(key);
    const std::scoped_lock lock(listingMutex_);
    return listed_ ? Search(key) : FindInDirectory(key, name);
}

int TBagObject::Search(std::string_view key) const
{
    const auto before = [](std::string_view a, std::string_view b) { return CompareText(a, b) < 0; };
    const auto found = std::ranges::lower_bound(entries_, key, before, &TBagEntry::Name);
    const bool isHit = !key.empty() && found != entries_.end() && AnsiSameText(found->Name, key);
    return isHit ? int(found - entries_.begin()) : -1;
}

// The whole file name is looked for, as the listing would have found a longer name by its start.
int TBagObject::FindInDirectory(std::string_view key, const QString& name) const
{
    if (key.empty())
        return -1;
    const std::string upper = AnsiUpperCase(key);
    if (const auto known = std::ranges::find(entries_, upper, &TBagEntry::Name); known != entries_.end())
        return int(known - entries_.begin());

    const auto path = ConfinePath(directory_, ExtractUrlFileName(name));
    if (!path)
        return -1;
    const QFileInfo file(*path);
    if (!TBagReaderThread::IsListable(directory_, file))
        return -1;
    filePaths_.emplace(file.fileName(), file.filePath());
    entries_.push_back({.Name = upper, .Size = std::uint32_t(file.size())});
    return int(entries_.size()) - 1;
}

TItemSource TBagObject::SourceOf(int index, const QString& name) const
{
    if (kind_ != Kind::Directory)
        return {.Name = name, .Location = location_, .Memory = memory_, .Entry = entries_[index]};
    // In a folder the whole name picks the file, though only its start was looked up.
    const std::scoped_lock lock(listingMutex_);
    const auto file = filePaths_.find(ExtractUrlFileName(name));
    return {.Name = name, .Location = file == filePaths_.end() ? QString() : file->second};
}
