#include "Rows.h"
#include "coursedata/course/UnitList.h"
#include "report/Report.h"

#include <QXmlStreamReader>

namespace {

constexpr int UnitsPerFolder = 25;

void Describe(TUnitList& unit, int id)
{
    unit.Properties.ParseAttributes(R"(ContentResult="85" Duration="120" EXPANDED="True" PICT="unit.jpg")");
    unit.Properties.WriteValue("ID", std::to_string(id));
    unit.Properties.WriteValue("NAME", "Im Caf&#x00E9; " + std::to_string(id));
}

TUnitList MakePlan(int nodes)
{
    TUnitList plan("course");
    Describe(plan, 1);
    for (int i = 0; i < nodes; ++i)
        Describe(i % UnitsPerFolder == 0 ? plan.AddChild("folder") : plan.Children.back()->AddChild("exercise"), i + 2);
    return plan;
}

// Every record adds a unit to a folder of a plan that is as large as the list of records. The copy of the plan that
// each call changes is made, and the one before freed, outside the clock: that is setup, which grows with the plan
// and not with the records.
double SecondsToApply(int records)
{
    const TUnitList plan = MakePlan(records);
    TUnitList delta("delta");
    for (int i = 0; i < records; ++i) {
        TUnitList& record = delta.AddChild("parent");
        record.Properties.ParseAttributes(R"(Operation="Insert" Index="3")");
        record.Properties.WriteValue("ID", std::to_string(i / UnitsPerFolder * UnitsPerFolder + 2));
        Describe(record.AddChild("exercise"), records + i + 2);
    }
    TUnitList changed;
    return MeasureSeconds([&] { changed.Clone(plan); }, [&] { changed.ApplyDelta(delta); });
}

} // namespace

void ReportUnitListRows()
{
    const std::string document = MakePlan(50'000).SaveToBytes();
    const double load = MeasureSeconds([&] { TUnitList().LoadFromBytes(document); });
    const double pass = MeasureSeconds([&] {
        QXmlStreamReader reader(QByteArray::fromRawData(document.data(), std::ssize(document)));
        while (!reader.atEnd())
            reader.readNext();
    });
    ReportAtMost("load a 50,000-node tree / QXmlStreamReader", load, pass, 1.5);
    ReportAtMost("2,000 change records / 1,000", SecondsToApply(2'000), SecondsToApply(1'000), 2.3);
}
