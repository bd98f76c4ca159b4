// The groups of rows that `tools/bench coursedata` prints, one source file each.
#pragma once

void ReportUnitListRows();
void ReportTableRows();
void ReportDictionaryRows();
