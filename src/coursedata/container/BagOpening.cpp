// How TBaggage opens locations: switches, files with their siblings and volumes, folders and streams.

#include "base/DebugIF.h"
#include "coursedata/container/Bag.h"
#include "coursedata/container/BagObject.h"
#include "coursedata/container/BaggageSession.h"
#include "coursedata/container/Locations.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/StringList.h"

#include <QFileInfo>

#include <set>

namespace {

constexpr QStringView BagSwitch = u"/BAG=";

std::int32_t ProbeFile(const QString& fileName, bool keepMarkOnly)
{
    TBaggageStream file({.Name = fileName, .Location = fileName}, smExternal,
                        std::make_shared<TBaggageSession>(THttpTimeouts()));
    return GetBaggageLocation(file, keepMarkOnly);
}

bool IsContainerLocation(std::int32_t location)
{
    return location != BagLocation::Start && location != BagLocation::Unknown;
}

QString Unquoted(const QString& text, QChar quote)
{
    qsizetype position = 0;
    const bool isEnclosed = text.size() >= 2 && text.front() == quote && text.back() == quote;
    return isEnclosed ? ExtractQuotedStr(text, position, quote) : text;
}

std::string FirstBytes(TStream& source, std::int64_t count)
{
    source.SetPosition(0);
    return source.ReadBytes(std::min(count, source.Size()));
}

// A web page in place of a container usually says what went wrong.
EBaggage ProbeFailure(const QString& location, TStream& source)
{
    constexpr int PageExcerpt = 1024;
    const std::string start = FirstBytes(source, ProbeSize);
    std::string shown = HexDump(start, ProbeSize, false, ProbeSize);
    if (AnsiLowerCase(start).find("html") != std::string::npos)
        shown += '\n' + FirstBytes(source, PageExcerpt);
    return EBaggage(
        Format("GetBaggageLocation failed for \"%s\" (%d)!\n\n%s", WithoutUserInfo(location), source.Size(), shown));
}

// One text for all spellings of a location.
QString Identity(const QString& location)
{
    const QString path = IsRemoteLocation(location) ? QString() : QFileInfo(ResolvePath(location)).canonicalFilePath();
    return path.isEmpty() ? WideLowerCase(location) : path;
}

QStringList FollowingLocations(const TBagObject& bag)
{
    const QString& location = bag.Location();
    if (!HasBagExtension(location))
        return bag.Header.Link == BagLocation::Sibling ? QStringList{SiblingLocation(location)} : QStringList();

    QStringList volumes = FindNumberedVolumes(location);
    for (const TBagEntry& entry : bag.Entries())
        if (entry.Size == 0 && HasBagExtension(AnsiToWide(entry.Name)))
            volumes << ResolveVolume(location, AnsiToWide(entry.Name));
    return volumes;
}

TDateTime DateOfCachedTable(const QString& path)
{
    try {
        TFileStream copy(path);
        return ReadEntries(copy).Header.Date;
    } catch (const Exception&) {
        return 0; // a damaged copy is as good as an undated one
    }
}

TDateTime DateOfContainer(const QString& address, TStream& source)
{
    constexpr int ShownBytes = 16;
    const std::int32_t offset = GetBaggageLocation(source);
    if (offset == BagLocation::Unknown)
        throw EBaggage(Format("GetBaggageLocation failed for \"%s\"!\n\n%s", WithoutUserInfo(address),
                              HexDumpStream(source, ShownBytes, ProbeSize, false, ProbeSize)));
    if (offset < 0)
        return 0;
    source.SetPosition(offset);
    return ReadBagHeader(source).Date;
}

} // namespace

bool FileHasBaggage(const QString& fileName)
{
    return IsContainerLocation(ProbeFile(fileName, true));
}

bool ExecutableHasBaggage(const QString& fileName, bool checkSibling)
{
    const std::int32_t location = ProbeFile(fileName, false);
    // A damaged sibling counts too, so that opening it tells what is wrong with it.
    if (location == BagLocation::Sibling && checkSibling)
        return FileExists(SiblingLocation(fileName));
    return IsContainerLocation(location);
}

QString ParseBagSwitch(const QString& bagSwitch)
{
    return Unquoted(Unquoted(bagSwitch.mid(BagSwitch.size()), u'"'), u'\'');
}

void TBaggage::OpenStartupLocations(const QStringList& parameters)
{
    if (ExecutableHasBaggage(ProgramFileName(), true))
        OpenSequence(ProgramFileName());
    InitializeLocations(parameters.filter(BagSwitch));
}

void TBaggage::InitializeLocations(const QStringList& switches)
{
    for (const QString& text : switches)
        if (text.startsWith(BagSwitch, Qt::CaseInsensitive))
            Initialize(text);
}

void TBaggage::Initialize(const QString& bagSwitch)
{
    Open(ParseBagSwitch(bagSwitch));
}

void TBaggage::Open(const QString& location)
{
    if (HasBagExtension(location) || IsExecutableLocation(location))
        return OpenSequence(location);
    if (location.isEmpty() || !DirectoryExists(location))
        throw EBaggage("Baggage directory does not exist!");
    Add(std::make_shared<TBagObject>(IncludeTrailingPathDelimiter(location)));
}

void TBaggage::Open(TStream& stream)
{
    stream.SetPosition(0);
    TMemoryStream copy(stream.ReadToEnd());
    copy.SetPosition(std::uint32_t(GetBaggageLocation(copy)));
    TBagDirectory directory = ReadEntries(copy);
    if (directory.HighestEnd() > copy.Size())
        throw EBaggage("Baggage header references items beyond actual size for stream!");
    Add(std::make_shared<TBagObject>(std::move(directory), std::move(copy.Bytes())));
}

void TBaggage::OpenSequence(const QString& firstLocation)
{
    std::set<QString> opened;
    for (QStringList waiting{firstLocation}; !waiting.isEmpty();) {
        const QString location = waiting.takeFirst();
        if (opened.contains(Identity(location)))
            continue;
        const auto bag = OpenFile(location);
        opened.insert(Identity(bag->Location()));
        waiting += FollowingLocations(*bag);
    }
}

std::shared_ptr<const TBagObject> TBaggage::OpenFile(const QString& location)
{
    const bool isRemote = IsRemoteLocation(location);
    const auto source = CreateStream(location, isRemote ? TStreamModes{smExternal, smBaggageCache} : smExternal);
    const std::int32_t offset = GetBaggageLocation(*source);
    if (offset == BagLocation::Unknown)
        throw ProbeFailure(location, *source);
    if (offset == BagLocation::Sibling && !HasBagExtension(location))
        return OpenFile(SiblingLocation(location));
    if (offset < 0 || offset > source->Size())
        throw EBaggage(Format("Baggage location is beyond stream of \"%s\"!", WithoutUserInfo(location)));

    source->SetPosition(offset);
    TBagDirectory directory = ReadEntries(*source);
    if (!source->IsFromCache()) {
        if (directory.HighestEnd() > source->Size())
            throw EBaggage(
                Format("Baggage header references items beyond actual size for \"%s\"!", WithoutUserInfo(location)));
        if (isRemote) {
            // Copies of items are current only with the table they came with, and an undated table is not kept, so
            // the copies of an undated container last one run.
            session_->Cache.DeleteAll(location);
            if (directory.Header.Date > 0)
                session_->Cache.Store(location, TUrlCache::TableItem, directory.Bytes);
        }
    }
    const auto bag = std::make_shared<TBagObject>(location, std::move(directory));
    Add(bag);
    return bag;
}

std::unique_ptr<TBaggageStream> TBaggage::OpenContainerOrCachedTable(const QString& address, TStreamModes modes) const
{
    auto source = std::make_unique<TBaggageStream>(TItemSource{.Name = address, .Location = address}, modes, session_);
    const auto copy = session_->Cache.Lookup(address, TUrlCache::TableItem);
    if (!copy)
        return source;

    // A server that went back to an older issue has a file that the newer table does not describe.
    const TDateTime date = DateOfContainer(address, *source);
    if (date > 0 && date == DateOfCachedTable(*copy))
        return std::make_unique<TBaggageStream>(TItemSource{.Name = address, .Location = *copy, .IsCachedCopy = true},
                                                modes, session_);
    session_->Cache.DeleteAll(address);
    source->SetPosition(0);
    return source;
}
