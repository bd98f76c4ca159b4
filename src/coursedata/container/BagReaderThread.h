// Lists the files of a folder container on a thread of idle priority, so that a course in a large folder opens at
// once. Until the listing is delivered, the container looks names up on the disk.
#pragma once

#include "coursedata/container/BagFormat.h"
#include "platform/core/Text.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

class QFileInfo;
class QThread;

struct TFolderListing
{
    std::vector<TBagEntry> Entries;                  // sorted by name
    std::map<QString, QString, TLessText> FilePaths; // by file name
    bool IsComplete = true;                          // false when the folder could not be listed to its end
};

class TBagReaderThread
{
public:
    // Runs on the thread, unless the listing was stopped first. A failed listing delivers what it has.
    using TCompletion = std::function<void(TFolderListing listing)>;

    // Starts at once. The folder has its trailing separator.
    TBagReaderThread(const QString& folder, TCompletion completion);
    // Stops the listing and waits for the thread.
    ~TBagReaderThread();
    TBagReaderThread(const TBagReaderThread&) = delete;
    TBagReaderThread& operator=(const TBagReaderThread&) = delete;

    // The plain files of the folder: no folders, no hidden files. Stops early, with what it has, when told to.
    static TFolderListing List(const QString& folder, const std::function<bool()>& isStopped = {});
    // Whether the listing takes the file of the folder. A link that leads out of the folder is no item.
    static bool IsListable(const QString& folder, const QFileInfo& file);

private:
    std::unique_ptr<QThread> thread_;
};
