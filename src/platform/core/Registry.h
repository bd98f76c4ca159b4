// The user's registry: typed values under keys, with names compared without case, kept in one text file.
// Every call sees the file as it is now, and a commit merges into it under a lock, so processes can share it.
#pragma once

#include "platform/core/Exceptions.h"

#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct ERegistryException : Exception
{
    using Exception::Exception;
};

// A text, a 32-bit integer or bytes.
using TRegistryValue = std::variant<QString, std::int32_t, std::string>;

// Changes that are committed together or not at all. Keys are paths with "\" between their parts.
class TRegistryBatch
{
public:
    enum class Action
    {
        CreateKey,
        DeleteKey,
        Write,
        DeleteValue
    };
    struct Change
    {
        Action What;
        QString Key;
        QString Name;
        TRegistryValue Value;
    };

    void CreateKey(const QString& key);
    // With its subkeys.
    void DeleteKey(const QString& key);
    // Creates the key where needed.
    void Write(const QString& key, const QString& name, TRegistryValue value);
    void DeleteValue(const QString& key, const QString& name);

    const std::vector<Change>& Changes() const { return changes_; }

private:
    std::vector<Change> changes_;
};

// All of these throw ERegistryException when the file cannot be read or written.
namespace Registry {

QString FileName();
bool KeyExists(const QString& key);
QStringList SubKeyNames(const QString& key);
QStringList ValueNames(const QString& key);
std::optional<TRegistryValue> Read(const QString& key, const QString& name);
void Write(const QString& key, const QString& name, TRegistryValue value);
void Commit(const TRegistryBatch& batch);
// Lines of the file that cannot be read count as missing. When there are any, this writes the file anew without them,
// keeps it as it was beside, and says so in a message box. For the main thread.
void ReportUnreadLines();

} // namespace Registry

// Makes all of this thread's registry writes, by whatever code, one commit. Reads see them at once; the file does
// only at Commit, and without that they are dropped. Transactions nest: an inner one commits into the outer one.
class TRegistryTransaction
{
public:
    TRegistryTransaction();
    TRegistryTransaction(const TRegistryTransaction&) = delete;
    TRegistryTransaction& operator=(const TRegistryTransaction&) = delete;
    ~TRegistryTransaction();

    void Commit();

private:
    std::size_t firstChange_;
    bool open_ = true;
};
