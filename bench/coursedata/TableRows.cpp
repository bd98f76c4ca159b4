#include "Rows.h"
#include "coursedata/course/DlgIF2.h"
#include "report/Report.h"
#include "support/containers/OpenCourse.h"

namespace {

double SecondsToBrowse(int rows)
{
    TTableWriter table("_DLG", {Column::Integer("ID").Key(), Column::Memo("TITLE"), Column::String("CONTENTFEATURES")});
    for (int id = 1; id <= rows; ++id)
        table.Row({id, QString("Dialogue %1").arg(id), "91084"});
    const TOpenCourse course(TContainerWriter().Add(table));
    return MeasureSeconds([] { TDialogInterface2().Open(true); });
}

} // namespace

void ReportTableRows()
{
    ReportAtMost("browse list of 20,000 rows / 10,000", SecondsToBrowse(20'000), SecondsToBrowse(10'000), 2.3);
}
