#pragma once
// Reading the first worksheet of a spreadsheet workbook: its used range and
// each cell's displayed text. One implementation per file format
// (XlsProcessReader for the binary .xls format, which runs XlsReader in a
// separate process, XlsxReader for the .xlsx package); create()
// picks the one that fits the file's content.
//
// A reader keeps only what the first worksheet holds, within fixed limits,
// so that a damaged or hostile file ends in a failed open() instead of
// exhausting memory.

#include <QString>
#include <memory>

struct WorkbookCell
{
    QString text;          // what the cell displays
    bool isString = false; // the cell's value is a string
};

class WorkbookReader
{
public:
    // Largest sheet a spreadsheet program writes.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    // Cells with a value kept from one worksheet.
    static constexpr int kMaxCells = 4 * 1024 * 1024;

    virtual ~WorkbookReader() = default;

    // Opens the workbook read-only and selects its first worksheet. False
    // when the file cannot be read as a workbook; errorText() tells why.
    virtual bool open(const QString &path) = 0;
    // The used range of the first worksheet, 1-based. An empty worksheet
    // has the one-cell range A1.
    virtual int firstRow() const = 0;
    virtual int firstColumn() const = 0;
    virtual int rowCount() const = 0;
    // A cell of the first worksheet; cells without a value are empty.
    virtual WorkbookCell cell(int row, int column) const = 0;
    // Releases the workbook.
    virtual void close() = 0;

    QString errorText() const { return m_error; }

    // The reader for the file's format, told by its first bytes (not its
    // name); null when the file is neither format or cannot be read.
    static std::unique_ptr<WorkbookReader> create(const QString &path);

protected:
    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }

private:
    QString m_error;
};
