// Local copies of remote items, kept across runs in a private folder: one subfolder a container, with hashed names.
// Safe on any thread. The cache is an aid: when it fails, the item is simply fetched again.
#pragma once

#include <QString>

#include <mutex>
#include <optional>
#include <string_view>

class TUrlCache
{
public:
    // The item under which a container's own header and table are kept; no real item has a name this long.
    static constexpr const char* TableItem = "baggage0.table";

    // The path of the copy, unless it is missing, over a year old or of another size.
    std::optional<QString> Lookup(const QString& source, const QString& item,
                                  std::optional<std::int64_t> expectedSize = {}) const;
    void Store(const QString& source, const QString& item, std::string_view bytes);
    void Delete(const QString& source, const QString& item);
    void DeleteAll(const QString& source);

    // Why the first store failed, once; empty otherwise.
    QString TakeFailure();

private:
    std::mutex mutex_;
    std::optional<QString> failure_;
};
