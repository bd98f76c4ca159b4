// A cursor in the user's registry: it stands on one key at a time, and reads and writes typed values there.
// A path that starts with "\" is absolute; any other continues from the current key, which at first is the root.
#pragma once

#include "platform/core/Registry.h"

#include <string_view>

enum TRegDataType
{
    rdUnknown,
    rdString,
    rdInteger,
    rdBinary
};

// A value that is there, but of another kind or size than its reader takes.
struct ERegistryDataType : ERegistryException
{
    using ERegistryException::ERegistryException;
};

// A stored text is read up to its first NUL character.
inline QString TextUpToNul(const QString& text)
{
    return text.left(text.indexOf(u'\0'));
}

// Everything here throws ERegistryException when the registry cannot be read.
class TWideRegistry
{
public:
    // Without a leading "\".
    const QString& CurrentPath() const { return path_; }

    // After a failure the current key stays.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key) { return OpenKey(key, false); }
    void CloseKey() { path_.clear(); }
    bool KeyExists(const QString& key) const;
    // With its subkeys. False when there is none or it cannot be deleted.
    bool DeleteKey(const QString& key);
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;

    bool ValueExists(const QString& name) const;
    // rdUnknown and -1 for a missing value.
    TRegDataType GetDataType(const QString& name) const;
    int GetDataSize(const QString& name) const;
    bool DeleteValue(const QString& name);

    // A value of another type throws ERegistryDataType. A missing text or binary value is empty; any other missing
    // value throws. A text ends at its first NUL character.
    QString ReadString(const QString& name) const;
    std::string ReadBinaryData(const QString& name, std::size_t maxSize) const;
    int ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const { return ReadInteger(name) != 0; }
    // Dates and times are reals too.
    double ReadFloat(const QString& name) const;

    // These throw when the registry cannot be written.
    void WriteString(const QString& name, const QString& value) { PutData(name, value); }
    void WriteBinaryData(const QString& name, std::string_view bytes) { PutData(name, std::string(bytes)); }
    void WriteInteger(const QString& name, int value) { PutData(name, value); }
    void WriteBool(const QString& name, bool value) { WriteInteger(name, value); }
    void WriteFloat(const QString& name, double value);

private:
    QString Resolve(const QString& key) const;
    template <class T>
    T GetData(const QString& name) const;
    void PutData(const QString& name, TRegistryValue value);

    QString path_;
};
