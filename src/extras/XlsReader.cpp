#include "extras/XlsReader.h"

#include <QFile>
#include <freexl.h>

XlsReader::~XlsReader()
{
    close();
}

bool XlsReader::open(const QString &path)
{
    // A reader can be reopened: the earlier handle is freed and the range reset before the new
    // file is tried.
    close();
    const bool loaded = load(QFile::encodeName(path));
    // load() can fail after freexl_open has already set m_handle, so closing again frees it and
    // restores the empty-reader values.
    if (!loaded)
        close();
    return loaded;
}

bool XlsReader::load(const QByteArray &name)
{
    int error = freexl_open(name.constData(), &m_handle);
    if (error != FREEXL_OK)
        return fail(QStringLiteral("not a readable .xls workbook (FreeXL error %1)").arg(error));
    unsigned int password = FREEXL_BIFF_PLAIN;
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password) != FREEXL_OK ||
        password == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("the workbook is encrypted"));
    error = freexl_select_active_worksheet(m_handle, 0);
    if (error == FREEXL_OK)
        error = freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns);
    if (error != FREEXL_OK)
        return fail(QStringLiteral("no first worksheet (FreeXL error %1)").arg(error));
    if (m_rows > unsigned(kMaxRows) || m_columns > kMaxColumns)
        return fail(QStringLiteral("the first worksheet is larger than a sheet can be"));
    return findFirstCell();
}

// The recorded size counts from the sheet's first row and column, so the
// used range begins at the first row and the leftmost column with a value.
bool XlsReader::findFirstCell()
{
    int firstRow = -1;
    int firstColumn = -1;
    for (unsigned row = 0; row < m_rows; ++row) {
        // Only columns left of the leftmost value found so far can lower it, so later rows scan
        // fewer cells; a value at column 3 in row 1 limits row 2 to columns 0 to 2.
        const int limit = firstColumn < 0 ? m_columns : firstColumn;
        for (int column = 0; column < limit; ++column) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(m_handle, row, static_cast<unsigned short>(column), &value) !=
                FREEXL_OK)
                return fail(QStringLiteral("cell %1,%2 cannot be read").arg(row).arg(column));
            if (value.type == FREEXL_CELL_NULL)
                continue;
            if (firstRow < 0)
                firstRow = int(row);
            firstColumn = column;
            break;
        }
        // Nothing can lie left of column 0, so the scan ends there.
        if (firstColumn == 0)
            break;
    }
    if (firstRow < 0) {
        m_firstRow = m_firstColumn = m_rowCount = 1; // an empty sheet: A1
        return true;
    }
    m_firstRow = firstRow + 1;
    m_firstColumn = firstColumn + 1;
    // Rows count through the last recorded row: 10 recorded rows with the first value at row index
    // 2 give rows 3 to 10, a count of 8.
    m_rowCount = int(m_rows) - firstRow;
    return true;
}

WorkbookCell XlsReader::cell(int row, int column) const
{
    // Rows and columns are 1-based here but 0-based in FreeXL; anything outside the recorded grid,
    // or any call with no handle, gives an empty cell.
    if (!m_handle || row < 1 || column < 1 || unsigned(row) > m_rows || column > m_columns)
        return {};
    FreeXL_CellValue value;
    if (freexl_get_cell_value(m_handle, unsigned(row - 1), static_cast<unsigned short>(column - 1), &value) !=
        FREEXL_OK)
        return {};
    switch (value.type) {
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return {QString::fromUtf8(value.value.text_value), true};
    case FREEXL_CELL_INT:
        return {QString::number(value.value.int_value), false};
    case FREEXL_CELL_DOUBLE:
        return {QString::number(value.value.double_value, 'g', 15), false};
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        // Dates and times arrive from FreeXL as text but are not flagged as strings.
        return {QString::fromUtf8(value.value.text_value), false};
    default:
        return {};
    }
}

void XlsReader::close()
{
    if (m_handle)
        freexl_close(m_handle);
    m_handle = nullptr;
    m_rows = 0;
    m_columns = 0;
    m_firstRow = m_firstColumn = 1;
    m_rowCount = 0;
}
