#include "Rows.h"
#include "report/Report.h"

int main()
{
    ReportUnitListRows();
    ReportTableRows();
    ReportDictionaryRows();
    return BenchmarkExitCode();
}
