#include "coursedata/container/BagReaderThread.h"

#include "platform/core/Paths.h"

#include <QDirIterator>
#include <QThread>

TBagReaderThread::TBagReaderThread(const QString& folder, TCompletion completion)
    : thread_(QThread::create([folder, completion = std::move(completion)] {
          QThread* self = QThread::currentThread();
          TFolderListing listing;
          try {
              listing = List(folder, [self] { return self->isInterruptionRequested(); });
          } catch (const std::exception&) {
              listing.IsComplete = false;
          }
          if (!self->isInterruptionRequested())
              completion(std::move(listing));
      }))
{
    thread_->start(QThread::IdlePriority);
}

TBagReaderThread::~TBagReaderThread()
{
    thread_->requestInterruption();
    thread_->wait();
}

bool TBagReaderThread::IsListable(const QString& folder, const QFileInfo& file)
{
    return file.isFile() && !file.isHidden() && (!file.isSymLink() || ConfinePath(folder, file.fileName()));
}

TFolderListing TBagReaderThread::List(const QString& folder, const std::function<bool()>& isStopped)
{
    constexpr std::size_t Step = 512;
    TFolderListing listing;
    for (QDirIterator files(ResolvePath(folder), QDir::Files); files.hasNext();) {
        if (isStopped && isStopped())
            break;
        const QFileInfo file = files.nextFileInfo();
        if (!IsListable(folder, file) || !listing.FilePaths.emplace(file.fileName(), file.filePath()).second)
            continue; // a name that differs only in case from one listed before
        if (listing.Entries.size() == listing.Entries.capacity())
            listing.Entries.reserve(listing.Entries.size() + Step);
        listing.Entries.push_back({.Name = AnsiUpperCase(WideToAnsi(file.fileName().left(ItemNameLength))),
                                   .Size = std::uint32_t(file.size())});
    }
    listing.Entries.shrink_to_fit();
    SortByName(listing.Entries);
    return listing;
}
