#pragma once
// Reader for the binary .xls format (BIFF in a compound file) through the
// FreeXL library: the first worksheet, its used range from the first cell
// with a value to the last used row, and the cells' texts. Encrypted
// workbooks are refused. The library keeps the whole recorded grid of each
// sheet in memory; the format itself bounds it (65,536 rows × 256 columns,
// about 270 MB at most, for a moment).

#include "extras/WorkbookReader.h"

class XlsReader : public WorkbookReader
{
public:
    ~XlsReader() override;

    bool open(const QString &path) override;
    int firstRow() const override { return m_firstRow; }
    int firstColumn() const override { return m_firstColumn; }
    int rowCount() const override { return m_rowCount; }
    WorkbookCell cell(int row, int column) const override;
    void close() override;

private:
    bool load(const QByteArray &name);
    bool findFirstCell();

    const void *m_handle = nullptr;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
    int m_firstRow = 1;
    int m_firstColumn = 1;
    int m_rowCount = 0;
};
