#include "base/stores/WideRegistry.h"

#include "base/stores/RealBytes.h"
#include "platform/core/Format.h"

namespace {

[[noreturn]] void RaiseInvalidType(const QString& name)
{
    throw ERegistryDataType(Format("Invalid data type for '%s'", name));
}

bool TryCommit(const TRegistryBatch& batch)
try {
    Registry::Commit(batch);
    return true;
} catch (const ERegistryException&) {
    return false;
}

} // namespace

QString TWideRegistry::Resolve(const QString& key) const
{
    const QString path = key.startsWith(u'\\') ? key : path_ + u'\\' + key;
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

bool TWideRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QString path = Resolve(key);
    TRegistryBatch creation;
    creation.CreateKey(path);
    const bool exists = Registry::KeyExists(path) || (canCreate && TryCommit(creation));
    if (exists)
        path_ = path;
    return exists;
}

bool TWideRegistry::KeyExists(const QString& key) const
{
    return Registry::KeyExists(Resolve(key));
}

bool TWideRegistry::DeleteKey(const QString& key)
{
    const QString path = Resolve(key);
    TRegistryBatch deletion;
    deletion.DeleteKey(path);
    return !path.isEmpty() && Registry::KeyExists(path) && TryCommit(deletion);
}

QStringList TWideRegistry::GetKeyNames() const
{
    return Registry::SubKeyNames(path_);
}

QStringList TWideRegistry::GetValueNames() const
{
    return Registry::ValueNames(path_);
}

bool TWideRegistry::ValueExists(const QString& name) const
{
    return Registry::Read(path_, name).has_value();
}

TRegDataType TWideRegistry::GetDataType(const QString& name) const
{
    const auto value = Registry::Read(path_, name);
    if (!value)
        return rdUnknown;
    if (std::holds_alternative<QString>(*value))
        return rdString;
    return std::holds_alternative<std::int32_t>(*value) ? rdInteger : rdBinary;
}

int TWideRegistry::GetDataSize(const QString& name) const
{
    switch (GetDataType(name)) {
    case rdString: // with a terminating zero
        return int((GetData<QString>(name).size() + 1) * sizeof(QChar));
    case rdInteger:
        return sizeof(std::int32_t);
    case rdBinary:
        return int(GetData<std::string>(name).size());
    case rdUnknown:
        break;
    }
    return -1;
}

bool TWideRegistry::DeleteValue(const QString& name)
{
    TRegistryBatch deletion;
    deletion.DeleteValue(path_, name);
    return ValueExists(name) && TryCommit(deletion);
}

template <class T>
T TWideRegistry::GetData(const QString& name) const
{
    const auto value = Registry::Read(path_, name);
    if (!value)
        throw ERegistryException(Format("Failed to get data for '%s'", name));
    if (!std::holds_alternative<T>(*value))
        RaiseInvalidType(name);
    return std::get<T>(*value);
}

QString TWideRegistry::ReadString(const QString& name) const
{
    return ValueExists(name) ? TextUpToNul(GetData<QString>(name)) : QString();
}

std::string TWideRegistry::ReadBinaryData(const QString& name, std::size_t maxSize) const
{
    std::string bytes = ValueExists(name) ? GetData<std::string>(name) : std::string();
    if (bytes.size() > maxSize)
        RaiseInvalidType(name);
    return bytes;
}

int TWideRegistry::ReadInteger(const QString& name) const
{
    return GetData<std::int32_t>(name);
}

double TWideRegistry::ReadFloat(const QString& name) const
{
    const auto value = RealFromBytes(GetData<std::string>(name));
    if (!value)
        RaiseInvalidType(name);
    return *value;
}

void TWideRegistry::WriteFloat(const QString& name, double value)
{
    PutData(name, RealToBytes(value));
}

void TWideRegistry::PutData(const QString& name, TRegistryValue value)
try {
    Registry::Write(path_, name, std::move(value));
} catch (const ERegistryException& cause) {
    throw ERegistryException(Format("Failed to set data for '%s'\n%s", name, cause.Message()));
}
