#pragma once
// Seeds of the workbook targets: small one-sheet workbooks with product
// links of the simulated site, written as parts (xlsxparts) and as .xlsx
// packages, stored and deflated (xlsx), plus the test suite's workbooks
// (.xlsx for xlsx, .xls for xls).

class SeedWriter;

namespace seeds {

void writeWorkbooks(SeedWriter &out, const char *fixtureFolder);

} // namespace seeds
