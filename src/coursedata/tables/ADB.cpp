#include "coursedata/tables/ADB.h"

#include "coursedata/container/Bag.h"
#include "coursedata/container/BlockCache.h"
#include "coursedata/tables/FieldClasses.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::string_view Signature = "\005BFADB";
constexpr int HeaderSize = 19;
constexpr int DescriptorSize = 46;
constexpr int LongestFieldName = 40;

// With the cache, a search in a remote table costs a few requests instead of one for each probe.
constexpr int BlockSize = 32 * 1024;
constexpr int MostBlocks = 512;

TMemoryStream ReadPart(TBlockCache& file, std::int64_t position, int count)
{
    return TMemoryStream(std::string(file.View(position, count)));
}

template <class T>
int Compare(const T& a, const T& b)
{
    return a < b ? -1 : b < a;
}

// Negative when the record's value is the smaller one.
struct TKeyComparison
{
    int operator()(std::int64_t value) const
    {
        return Compare<std::int64_t>(StoredInteger(Field.DataType(), Bytes), value);
    }
    int operator()(TDateTime value) const { return (*this)(std::int64_t(DateTimeToStored(Field.DataType(), value))); }
    int operator()(char value) const { return StoredText(Field, Bytes).compare({&value, 1}); }
    int operator()(const std::string& value) const { return StoredText(Field, Bytes).compare(value); }
    int operator()(const QString& value) const { return DecodeMarkedText(StoredText(Field, Bytes)).compare(value); }

    const TAField& Field;
    std::string_view Bytes;
};

// The word for a kind of key value that the field's type cannot be compared with; null when it can.
struct TKeyMismatch
{
    const char* operator()(std::int64_t) const
    {
        return Type >= FieldType::SmallInt && Type <= FieldType::Word ? nullptr : "Integer";
    }
    const char* operator()(TDateTime) const
    {
        return Type == FieldType::Date || Type == FieldType::Time ? nullptr : "TDate/TTime";
    }
    const char* operator()(char) const { return Type == FieldType::String ? nullptr : "Char/String"; }
    const char* operator()(const auto& /*text*/) const { return Type == FieldType::String ? nullptr : "String"; }

    FieldType Type;
};

} // namespace

TATable::TATable(const TBaggage* baggage) : baggage_(baggage) {}

TATable::~TATable() = default;

const TBaggage& TATable::Containers() const
{
    return baggage_ ? *baggage_ : Baggage();
}

void TATable::Fail(const QString& message) const
{
    const QString fileName = ExtractFileName(tableName_);
    throw ETableError(Format("%s: %s", fileName.isEmpty() ? "TATable" : fileName, message));
}

void TATable::CheckActive() const
{
    if (!Active())
        throw ETableError(Format("TATable not active (%s)!", DisplayName()));
}

void TATable::CheckInactive() const
{
    if (Active())
        throw ETableError(Format("TATable still active (%s)!", DisplayName()));
}

void TATable::SetTableName(const QString& name)
{
    CheckInactive();
    tableName_ = WideUpperCase(name);
    const QString extension = ExtractFileExt(tableName_);
    if (extension != ".ARB" && extension != ".ALB")
        tableName_ = ChangeFileExt(tableName_, ".ADB");
}

void TATable::SetDatabaseName(const QString& folder)
{
    CheckInactive();
    databaseName_ = folder;
}

void TATable::Open()
{
    if (Active())
        return;
    if (tableName_.isEmpty())
        throw ETableError("TATable.Open: TableName empty!");
    const bool isAbsolute = tableName_.startsWith(u'/') || tableName_.mid(1, 1) == u':';
    const QString path = isAbsolute ? tableName_ : JoinPath(databaseName_, tableName_);
    if (!(isExternal_ ? FileExists(path) : Containers().FileExists(path)))
        return;
    try {
        ReadStructure(path);
        First();
    } catch (...) {
        Close();
        throw;
    }
}

std::unique_ptr<TBlockCache> TATable::OpenFile(const QString& path) const
{
    std::shared_ptr<TStream> stream;
    if (isExternal_)
        stream = std::make_shared<TFileStream>(path);
    else
        stream = Containers().CreateStream(path);
    const auto fetch = [stream](std::int64_t position, std::span<char> buffer) {
        stream->SetPosition(position);
        stream->ReadBuffer(buffer.data(), std::ssize(buffer));
    };
    return std::make_unique<TBlockCache>(fetch, stream->Size(), BlockSize, MostBlocks);
}

void TATable::ReadStructure(const QString& path)
{
    records_ = OpenFile(path);
    TMemoryStream header = ReadPart(*records_, 0, HeaderSize);
    if (header.ReadBytes(Signature.size()) != Signature)
        throw ETableError(Format("TATable.Open: Wrong signature (%s)!", WideUpperCase(path)));
    const int fieldCount = header.ReadValue<std::uint16_t>();
    const auto recordCount = header.ReadValue<std::uint32_t>();
    record_.resize(header.ReadValue<std::uint16_t>());
    if (header.ReadValue<std::uint8_t>() != 0)
        blobs_ = OpenFile(ChangeFileExt(path, ".AMB"));
    keyFieldCount_ = header.ReadValue<std::uint16_t>();
    dataStart_ = HeaderSize + header.ReadValue<std::uint16_t>();

    if (fieldCount == 0 || record_.empty())
        Fail("TATable: Out of memory!");
    if (keyFieldCount_ > fieldCount)
        Fail("More key fields than fields!");
    if (recordCount > std::uint32_t(std::numeric_limits<int>::max()) ||
        RecordPosition(int(recordCount)) > records_->SourceSize())
        Fail("The records lie beyond the end of the file!");
    recordCount_ = int(recordCount);

    TMemoryStream descriptors = ReadPart(*records_, HeaderSize, fieldCount * DescriptorSize);
    while (std::ssize(fields_) < fieldCount)
        fields_.push_back(CreateField(ReadDescriptor(descriptors), record_, blobs_.get()));
}

TFieldDescriptor TATable::ReadDescriptor(TStream& descriptors) const
{
    TFieldDescriptor field;
    field.Type = descriptors.ReadValue<FieldType>();
    field.Size = descriptors.ReadValue<std::uint16_t>();
    field.Offset = descriptors.ReadValue<std::uint16_t>();
    const int nameLength = descriptors.ReadValue<std::uint8_t>();
    field.Name = AnsiToWide(descriptors.ReadBytes(LongestFieldName).substr(0, nameLength));

    if (nameLength > LongestFieldName)
        Fail("A field's name is too long!");
    if (!IsValidFieldSize(field.Type, field.Size))
        Fail(Format("Field %s has a wrong type or size!", field.Name));
    if (field.Offset + field.Size > std::ssize(record_))
        Fail(Format("Field %s lies beyond the record!", field.Name));
    if (IsBlobType(field.Type) && !blobs_)
        Fail(Format("Field %s needs a blob file!", field.Name));
    return field;
}

void TATable::Close()
{
    fields_.clear();
    records_.reset();
    blobs_.reset();
    record_.clear();
    recordCount_ = 0;
    recordNumber_ = -1;
    keyFieldCount_ = 0;
}

TAField& TATable::FieldByName(const QString& name) const
{
    CheckActive();
    if (name.isEmpty())
        Fail("Field name not specified!");
    const QString storedName = WideUpperCase(name);
    const auto field = std::ranges::find(fields_, storedName, &TAField::FieldName);
    if (field == fields_.end())
        Fail(Format("Field %s does not exist!", storedName));
    return **field;
}

TAField* TATable::FindField(const QString& name) const
{
    const auto field = std::ranges::find_if(fields_, [&](const auto& f) { return SameText(f->FieldName(), name); });
    return field == fields_.end() ? nullptr : field->get();
}

void TATable::GotoRecord(int number, bool force)
{
    CheckActive();
    number = std::clamp(number, 0, recordCount_);
    if (number == recordNumber_ && !force)
        return;
    if (number < recordCount_)
        records_->View(RecordPosition(number), record_.size()).copy(record_.data(), record_.size());
    else
        std::ranges::fill(record_, '\0');
    recordNumber_ = number;
    for (const auto& field : fields_)
        field->ResetBlob();
}

void TATable::Next()
{
    if (!IsEof())
        GotoRecord(recordNumber_ + 1);
}

bool TATable::IsEof() const
{
    CheckActive();
    return recordNumber_ == recordCount_;
}

void TATable::CheckKeyValue(const TAField& field, const TKeyValue& value) const
{
    if (const char* word = std::visit(TKeyMismatch{field.DataType()}, value.Value))
        throw ETableError(
            Format("TATable.GotoKey: Field type mismatch %s <> %s (%s)", field.FieldName(), word, DisplayName()));
}

int TATable::CompareRecord(int number, std::span<const TKeyValue> key)
{
    for (std::size_t i = 0; i < key.size(); ++i) {
        const TAField& field = *fields_[i];
        const std::string_view bytes = records_->View(RecordPosition(number) + field.Offset(), field.Size());
        if (const int order = std::visit(TKeyComparison{field, bytes}, key[i].Value))
            return order;
    }
    return 0;
}

bool TATable::GotoKey(TKeyValues values, bool exact)
{
    CheckActive();
    if (keyFieldCount_ == 0)
        throw ETableError("GotoKey: No index fields!");
    const std::span key(values.begin(), std::min<std::size_t>(values.size(), keyFieldCount_));
    for (std::size_t i = 0; i < key.size(); ++i)
        CheckKeyValue(*fields_[i], key[i]);

    if (recordCount_ == 0) {
        GotoRecord(0, true);
        return false;
    }
    const TKeyProbe probe = BisectKey(key);
    if (probe.Order == 0)
        GotoRecord(FirstEqualRecord(key, probe.Record));
    else if (!exact)
        GotoRecord(probe.Order > 0 ? probe.Record : probe.Record + 1);
    return probe.Order == 0;
}

// Halves the range until a record equals the key, or until a probe repeats; the low end moves to the probe, not
// past it. A table of UTF-8 keys, sorted by their bytes, is only nearly in order when compared as UTF-16 text:
// which of its texts are found depends on the sequence of probes, so that sequence is kept exactly.
TATable::TKeyProbe TATable::BisectKey(std::span<const TKeyValue> key)
{
    TKeyProbe probe{-1, 0};
    for (int low = 0, high = recordCount_; high > low;) {
        const int middle = low + (high - low) / 2;
        if (middle == probe.Record)
            break;
        probe = {middle, CompareRecord(middle, key)};
        if (probe.Order == 0)
            break;
        (probe.Order > 0 ? high : low) = middle;
    }
    return probe;
}

// Of records equal to the key, the first; the search counts every other record as lying before it.
int TATable::FirstEqualRecord(std::span<const TKeyValue> key, int equal)
{
    TKeyProbe probe{equal, 0};
    for (int low = 0, high = equal; low <= high;) {
        probe.Record = low + (high - low) / 2;
        probe.Order = CompareRecord(probe.Record, key);
        if (probe.Order == 0)
            high = probe.Record - 1;
        else
            low = probe.Record + 1;
    }
    return probe.Order == 0 ? probe.Record : probe.Record + 1;
}
