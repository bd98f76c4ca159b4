// A read-only course table: fixed-length records sorted by a key, with large values in a blob file beside it.
// Fetch the fields once after opening; they always show the current record, and go away when the table closes.
#pragma once

#include "coursedata/tables/ADBField.h"

#include <concepts>
#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

class TBaggage;
class TBlockCache;

// What a key field is compared with: an integer, a character, a date-time, 8-bit text or UTF-16 text.
struct TKeyValue
{
    template <class T>
    requires(std::integral<T> || std::is_enum_v<T>) TKeyValue(T value) : Value(std::int64_t(value)) {}
    TKeyValue(bool) = delete;
    TKeyValue(char value) : Value(value) {}
    TKeyValue(TDateTime value) : Value(value) {}
    TKeyValue(const char* value) : Value(std::string(value)) {}
    TKeyValue(std::string_view value) : Value(std::string(value)) {}
    TKeyValue(std::string value) : Value(std::move(value)) {}
    TKeyValue(QString value) : Value(std::move(value)) {}

    std::variant<std::int64_t, char, TDateTime, std::string, QString> Value;
};
// One value for each leading key field; further ones are ignored.
using TKeyValues = std::initializer_list<TKeyValue>;

class TATable
{
public:
    // Null stands for the global container object.
    explicit TATable(const TBaggage* baggage = nullptr);
    TATable(const TATable&) = delete;
    TATable& operator=(const TATable&) = delete;
    ~TATable();

    // What messages call the table while it has no table name.
    void SetName(const QString& name) { name_ = name; }
    const QString& TableName() const { return tableName_; }
    // "_prj" names "_PRJ.ADB".
    void SetTableName(const QString& name);
    // The folder of the table.
    void SetDatabaseName(const QString& folder);
    // Reads from the disk instead of the containers.
    void SetExternalTable(bool external) { isExternal_ = external; }

    // A table that does not exist is no error: it stays inactive.
    void Open();
    void Close();
    bool Active() const { return records_ != nullptr; }
    void SetActive(bool active) { active ? Open() : Close(); }
    void CheckActive() const;
    void CheckInactive() const;

    // Finds a field whose stored name is the given one in capitals, or throws.
    TAField& FieldByName(const QString& name) const;
    // Ignores case, and gives null for an unknown name.
    TAField* FindField(const QString& name) const;
    const std::vector<std::unique_ptr<TAField>>& Fields() const { return fields_; }
    int KeyFieldCount() const { return keyFieldCount_; }

    int RecordCount() const { return recordCount_; }
    // From 0 to RecordCount, which is the end: there every field is 0, false or empty.
    int RecordNumber() const { return recordNumber_; }
    void GotoRecord(int number, bool force = false);
    void First() { GotoRecord(0); }
    void Next();
    bool IsEof() const;
    void Refresh() { GotoRecord(recordNumber_, true); }

    // Both go to the first record with the key. Without one, FindKey stays and FindNearest goes to the next greater.
    bool FindKey(TKeyValues values) { return GotoKey(values, true); }
    bool FindNearest(TKeyValues values) { return GotoKey(values, false); }
    bool GotoKey(TKeyValues values, bool exact);

private:
    const TBaggage& Containers() const;
    const QString& DisplayName() const { return tableName_.isEmpty() ? name_ : tableName_; }
    [[noreturn]] void Fail(const QString& message) const;
    std::unique_ptr<TBlockCache> OpenFile(const QString& path) const;
    void ReadStructure(const QString& path);
    TFieldDescriptor ReadDescriptor(TStream& descriptors) const;
    void CheckKeyValue(const TAField& field, const TKeyValue& value) const;
    int CompareRecord(int number, std::span<const TKeyValue> key);
    struct TKeyProbe
    {
        int Record; // -1 before the first probe
        int Order;  // of the record against the key
    };
    TKeyProbe BisectKey(std::span<const TKeyValue> key);
    int FirstEqualRecord(std::span<const TKeyValue> key, int equal);
    std::int64_t RecordPosition(int number) const { return dataStart_ + std::int64_t(number) * std::ssize(record_); }

    const TBaggage* baggage_;
    QString name_;
    QString tableName_;
    QString databaseName_;
    bool isExternal_ = false;

    std::unique_ptr<TBlockCache> records_;
    std::unique_ptr<TBlockCache> blobs_;
    std::int64_t dataStart_ = 0;
    int recordCount_ = 0;
    int recordNumber_ = -1;
    int keyFieldCount_ = 0;
    std::vector<char> record_;
    std::vector<std::unique_ptr<TAField>> fields_;
};
