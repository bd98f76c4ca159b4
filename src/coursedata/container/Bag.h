// The open containers of a course, through which all its data is read: files, executables, folders and web addresses.
// Containers are opened and closed on the main thread; items may be looked up and read on any.
#pragma once

#include "coursedata/container/BagErrors.h"
#include "coursedata/container/BagStream.h"

#include <QStringList>

#include <memory>
#include <shared_mutex>
#include <vector>

class TBagObject;
struct THttpTimeouts;

// Whether the file has a container appended, or is marked as having one.
bool FileHasBaggage(const QString& fileName);
// With checkSibling, an executable that points to the ".bag" beside it counts only when that file exists.
bool ExecutableHasBaggage(const QString& fileName, bool checkSibling);
// The location in a "/BAG=" switch, without its quotes.
QString ParseBagSwitch(const QString& bagSwitch);

class TBaggage
{
public:
    struct TFoundItem
    {
        std::shared_ptr<const TBagObject> Bag; // null when no container holds the item
        int Index = -1;
    };

    TBaggage();
    explicit TBaggage(const THttpTimeouts& timeouts);
    TBaggage(const TBaggage&) = delete;
    TBaggage& operator=(const TBaggage&) = delete;
    ~TBaggage();

    // Opens the container of the program's own file, then the "/BAG=" switches among the parameters.
    void OpenStartupLocations(const QStringList& parameters);
    void InitializeLocations(const QStringList& switches);
    void Initialize(const QString& bagSwitch);
    // Opens a ".bag", ".exe" or ".dll" with its volumes, by path or address, or a folder.
    // A failure leaves the containers open that were opened before it.
    void Open(const QString& location);
    // Opens a copy of the stream's bytes.
    void Open(TStream& stream);
    void Close();

    bool IsEmpty() const;
    // Whether a container of this file name is open. Of a path or an address, the file name counts.
    bool IsOpen(const QString& fileName) const;
    bool HasFileContainers() const;
    // The folder of the first container, with its trailing separator; empty unless that is a folder.
    QString GetLocation() const;
    // The paths and addresses of the containers in search order; empty texts for folders and streams.
    QStringList Locations() const;

    // Only the first 12 characters of the file-name part count, without case.
    TFoundItem FindItem(const QString& name) const;
    // Asks the disk only while no container is open.
    bool FileExists(const QString& name) const;
    // The names that match a mask such as "*.avi", from the container searched last to the one searched first.
    QStringList ListItems(const QString& mask) const;

    // While any container is open, a name that none holds is not opened. With smExternal the name is a path or an
    // address, as for opening a container.
    std::unique_ptr<TBaggageStream> CreateStream(const QString& name, TStreamModes modes = {}) const;
    // The whole item.
    std::string ReadItem(const QString& name, TStreamModes modes = {}) const;
    // Makes the next read of a remote item fetch it again.
    void DeleteCachedItem(const QString& name) const;

    std::int64_t TotalBytesRead() const;
    std::int64_t TotalReadTime() const; // milliseconds

    // A published course, which shows none of the diagnostics meant for authors.
    bool Tagged = false;

private:
    void OpenSequence(const QString& firstLocation);
    std::shared_ptr<const TBagObject> OpenFile(const QString& location);
    TItemSource Locate(const QString& name, TStreamModes modes) const;
    std::vector<std::shared_ptr<const TBagObject>> Bags() const;
    void Add(const std::shared_ptr<TBagObject>& bag);
    std::unique_ptr<TBaggageStream> OpenContainerOrCachedTable(const QString& address, TStreamModes modes) const;

    std::shared_ptr<TBaggageSession> session_;
    mutable std::shared_mutex mutex_;
    std::vector<std::shared_ptr<const TBagObject>> bags_; // in search order
};

// The program's container object: while it lives, Baggage() returns it and course pictures are loaded from it.
// It starts tagged when the program's own file carries a container.
class TGlobalBaggage : public TBaggage
{
public:
    TGlobalBaggage();
    ~TGlobalBaggage();

private:
    struct Registration;
    std::unique_ptr<Registration> registration_;
};

// Throws EInvalidOperation while no TGlobalBaggage exists.
TBaggage& Baggage();
