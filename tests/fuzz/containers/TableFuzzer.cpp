// Opens the input as a table that is also its own blob file, then reads and searches it in every way.

#include "coursedata/container/Bag.h"
#include "coursedata/tables/ADB.h"

namespace {

// A version-2 container in which both files are the same bytes.
TMemoryStream Wrap(std::string_view table)
{
    constexpr std::uint32_t ItemOffset = 14 + 2 * 21;
    TMemoryStream container;
    container.WriteBytes({"BFBL\0\2\0\0\0\0\2\0\0\0", 14});
    for (const char* name : {"\005T.ADB       ", "\005T.AMB       "}) {
        container.WriteBytes(name);
        container.WriteValue(std::uint32_t(table.size()));
        container.WriteValue(ItemOffset);
    }
    container.WriteBytes(table);
    return container;
}

void Attempt(const auto& action)
{
    try {
        action();
    } catch (const Exception&) {
        // Refusing is a right answer.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size)
{
    TMemoryStream container = Wrap({data, size});
    TBaggage baggage;
    baggage.Open(container);
    TATable table(&baggage);
    table.SetTableName("T");
    Attempt([&] {
        for (table.Open(); !table.IsEof() && table.RecordNumber() < 4; table.Next())
            for (const auto& field : table.Fields()) {
                Attempt([&] { field->SetAsWideString(field->GetAsWideString()); });
                Attempt([&] { field->SetAsFloat(field->GetAsFloat()); });
                Attempt([&] { field->GetAsBlobStream(); });
            }
    });
    for (const TKeyValue& key : {TKeyValue(5), TKeyValue("b"), TKeyValue(QString("é")), TKeyValue(0.5)})
        Attempt([&] { table.FindNearest({key, key}); });
    return 0;
}
