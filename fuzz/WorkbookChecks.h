#pragma once
// What the workbook targets check after the reader opened a file: a used
// range inside the sheet's limits, and cells that can be read over it the
// way the link import reads them (four columns from the first); a file it
// refuses must come with a reason.

#include "FuzzInput.h"

#include "extras/WorkbookReader.h"

namespace fuzz {

inline void checkOpenedWorkbook(const WorkbookReader &reader)
{
    FUZZ_EXPECT(reader.firstRow() >= 1 && reader.firstColumn() >= 1 && reader.rowCount() >= 1);
    FUZZ_EXPECT(reader.firstRow() + reader.rowCount() - 1 <= WorkbookReader::kMaxRows);
    FUZZ_EXPECT(reader.firstColumn() <= WorkbookReader::kMaxColumns);
    const int rows = qMin(reader.rowCount(), 64);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 4; ++c) {
            const WorkbookCell cell = reader.cell(reader.firstRow() + r, reader.firstColumn() + c);
            FUZZ_EXPECT(cell.text.size() >= 0);
        }
    }
}

// Opens path with reader, checks what it reads or why it refused, closes.
inline void checkWorkbookFile(WorkbookReader &reader, const QString &path)
{
    if (reader.open(path))
        checkOpenedWorkbook(reader);
    else
        FUZZ_EXPECT(!reader.errorText().isEmpty());
    reader.close();
}

} // namespace fuzz
