#include "coursedata/container/Bag.h"

#include "base/BFMisc.h"
#include "base/DebugIF.h"
#include "coursedata/container/BagObject.h"
#include "coursedata/container/BaggageSession.h"
#include "coursedata/container/Locations.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"

#include <QRegularExpression>

#include <algorithm>

TBaggage::TBaggage() : TBaggage(THttpTimeouts()) {}

TBaggage::TBaggage(const THttpTimeouts& timeouts) : session_(std::make_shared<TBaggageSession>(timeouts)) {}

TBaggage::~TBaggage()
{
    if (BagHttpStatisticsProc) {
        const TReadStatistics& reads = session_->HttpReads;
        BagHttpStatisticsProc(
            WideToAnsi(Format("THttpStream: %d bytes, %d ms, %d read%s", reads.Bytes.load(), reads.Milliseconds.load(),
                              reads.Reads.load(), PluralSuffix(reads.Reads))));
    }
}

std::vector<std::shared_ptr<const TBagObject>> TBaggage::Bags() const
{
    const std::shared_lock lock(mutex_);
    return bags_;
}

// A later container hides items of the same name, which is how a volume patches a course.
void TBaggage::Add(const std::shared_ptr<TBagObject>& bag)
{
    const std::unique_lock lock(mutex_);
    std::int8_t& order = bag->Header.Order;
    if (order == 0 || bag->GetKind() == TBagObject::Kind::Memory)
        order = std::int8_t(bags_.size());
    const auto place = std::ranges::find_if(bags_, [&](const auto& other) { return other->Header.Order <= order; });
    if (place != bags_.end() && (*place)->Header.Order == order)
        throw EListError("Duplicate Entry");
    bags_.insert(place, bag);
}

void TBaggage::Close()
{
    const std::unique_lock lock(mutex_);
    bags_.clear();
}

bool TBaggage::IsEmpty() const
{
    return Bags().empty();
}

bool TBaggage::IsOpen(const QString& fileName) const
{
    return std::ranges::any_of(Locations(), [&](const QString& location) {
        return !location.isEmpty() && SameText(ExtractUrlFileName(location), ExtractUrlFileName(fileName));
    });
}

bool TBaggage::HasFileContainers() const
{
    return std::ranges::any_of(Bags(), [](const auto& bag) { return !bag->Location().isEmpty(); });
}

QString TBaggage::GetLocation() const
{
    const auto bags = Bags();
    return bags.empty() ? QString() : bags.front()->Directory();
}

QStringList TBaggage::Locations() const
{
    QStringList locations;
    for (const auto& bag : Bags())
        locations << bag->Location();
    return locations;
}

TBaggage::TFoundItem TBaggage::FindItem(const QString& name) const
{
    const std::string key = TBagObject::KeyOf(name);
    const std::shared_lock lock(mutex_);
    for (const auto& bag : bags_)
        if (const int index = bag->IndexOf(key, name); index >= 0)
            return {bag, index};
    return {};
}

bool TBaggage::FileExists(const QString& name) const
{
    return IsEmpty() ? ::FileExists(name) : FindItem(name).Bag != nullptr;
}

QStringList TBaggage::ListItems(const QString& mask) const
{
    const auto pattern = QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive);
    const auto bags = Bags();
    QStringList names;
    for (auto bag = bags.rbegin(); bag != bags.rend(); ++bag)
        for (const TBagEntry& entry : (*bag)->Entries())
            if (const QString name = AnsiToWide(entry.Name); pattern.match(name).hasMatch())
                names << name;
    return names;
}

TItemSource TBaggage::Locate(const QString& name, TStreamModes modes) const
{
    if (modes.Has(smExternal))
        return {.Name = name, .Location = name};
    const auto [bag, index] = FindItem(name);
    // Names come from courses, pages and profiles: once a container is open, they reach nothing outside it.
    if (!bag)
        return {.Name = name, .Location = IsEmpty() ? name : QString()};

    if (bag->GetKind() == TBagObject::Kind::Remote) {
        const TBagEntry& entry = bag->Entries()[index];
        if (const auto copy = session_->Cache.Lookup(bag->Location(), AnsiToWide(entry.Name), entry.Size))
            return {.Name = name, .Location = *copy, .IsCachedCopy = true};
    }
    return bag->SourceOf(index, name);
}

std::unique_ptr<TBaggageStream> TBaggage::CreateStream(const QString& name, TStreamModes modes) const
{
    session_->ShowCacheFailure();
    if (modes.Has(smBaggageCache))
        return OpenContainerOrCachedTable(name, modes);
    return std::make_unique<TBaggageStream>(Locate(name, modes), modes, session_);
}

std::string TBaggage::ReadItem(const QString& name, TStreamModes modes) const
{
    return CreateStream(name, modes)->ReadToEnd();
}

void TBaggage::DeleteCachedItem(const QString& name) const
{
    if (const auto [bag, index] = FindItem(name); bag && bag->GetKind() == TBagObject::Kind::Remote)
        session_->Cache.Delete(bag->Location(), AnsiToWide(bag->Entries()[index].Name));
}

std::int64_t TBaggage::TotalBytesRead() const
{
    return session_->ItemReads.Bytes;
}

std::int64_t TBaggage::TotalReadTime() const
{
    return session_->ItemReads.Milliseconds;
}
