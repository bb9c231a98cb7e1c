#pragma once
// Reader for the .xlsx package: the first worksheet in the workbook's sheet
// order (through the workbook's relationships), the shared strings with
// rich-text runs, inline strings, and the used range from the recorded
// dimension together with the cells that hold values. Caps the bytes read
// from every member, so a zip bomb ends in a failed open().

#include "extras/SheetCells.h"
#include "extras/WorkbookReader.h"

class XlsxReader : public WorkbookReader
{
public:
    static constexpr qint64 kSheetLimit = 64 * 1024 * 1024;
    static constexpr qint64 kSharedStringsLimit = 32 * 1024 * 1024;
    static constexpr qint64 kPartLimit = 16 * 1024 * 1024;

    bool open(const QString &path) override;
    int firstRow() const override { return m_firstRow; }
    int firstColumn() const override { return m_firstColumn; }
    int rowCount() const override { return m_rowCount; }
    WorkbookCell cell(int row, int column) const override { return m_cells.cell(row, column); }
    void close() override;

private:
    bool load(const QString &path);

    SheetCells m_cells;
    int m_firstRow = 1;
    int m_firstColumn = 1;
    int m_rowCount = 0;
};
