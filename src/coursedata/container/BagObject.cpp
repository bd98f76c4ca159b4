#include "coursedata/container/BagObject.h"

#include "coursedata/container/Locations.h"
#include "platform/core/Paths.h"

#include <QDirIterator>

#include <algorithm>

namespace {

bool IsBefore(std::string_view a, std::string_view b)
{
    return CompareText(a, b) < 0;
}

} // namespace

TBagObject::TBagObject(const QString& location, TBagDirectory directory)
    : Header(directory.Header), kind_(IsRemoteLocation(location) ? Kind::Remote : Kind::File), location_(location),
      entries_(std::move(directory.Entries))
{
    SortEntries();
}

TBagObject::TBagObject(TBagDirectory directory, std::string sourceBytes)
    : Header(directory.Header), kind_(Kind::Memory), entries_(std::move(directory.Entries)),
      memory_(std::make_shared<const std::string>(std::move(sourceBytes)))
{
    SortEntries();
}

// Finding even one name without regard to case takes a listing, so there is nothing to gain from a thread.
// Sizes are learnt when an item is opened.
TBagObject::TBagObject(const QString& folder) : kind_(Kind::Directory), directory_(folder)
{
    for (QDirIterator files(ResolvePath(folder), QDir::Files); files.hasNext();) {
        const QString path = files.next();
        if (filePaths_.emplace(files.fileName(), path).second)
            entries_.push_back({.Name = AnsiUpperCase(KeyOf(files.fileName()))});
    }
    SortEntries();
}

void TBagObject::SortEntries()
{
    std::ranges::stable_sort(entries_, IsBefore, &TBagEntry::Name);
}

std::string TBagObject::KeyOf(const QString& name)
{
    return WideToAnsi(ExtractUrlFileName(name).left(ItemNameLength));
}

int TBagObject::IndexOf(std::string_view key) const
{
    const auto found = std::ranges::lower_bound(entries_, key, IsBefore, &TBagEntry::Name);
    const bool isHit = !key.empty() && found != entries_.end() && AnsiSameText(found->Name, key);
    return isHit ? int(found - entries_.begin()) : -1;
}

TItemSource TBagObject::SourceOf(int index, const QString& name) const
{
    if (kind_ != Kind::Directory)
        return {.Name = name, .Location = location_, .Memory = memory_, .Entry = entries_[index]};
    // In a folder the whole name picks the file, though only its start was looked up.
    const auto file = filePaths_.find(ExtractUrlFileName(name));
    return {.Name = name, .Location = file == filePaths_.end() ? QString() : file->second};
}
