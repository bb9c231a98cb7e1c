#pragma once
// The .xls workbook reader of the program: the file is read by the separate,
// short-lived program "kestrov-xlsreader" beside the executable, under a time
// and a memory limit, and the first worksheet comes back through a pipe in
// a checked record (see XlsTransfer.h). A reader that crashes, hangs, runs
// out of memory or answers with anything but a sound record makes open()
// fail; the program itself never runs the library on the file.
//
// While the reader works, open() waits in a nested event loop that leaves
// user input aside, so the window keeps painting.

#include "extras/WorkbookReader.h"
#include "extras/XlsTransfer.h"

class XlsProcessReader : public WorkbookReader
{
public:
    // Wall-clock time one read may take before the reader is killed.
    static constexpr int kDefaultTimeLimitMs = 30000;
    // Bytes of answer taken in before the reader is killed.
    static constexpr qint64 kMaxAnswerBytes = 256LL * 1024 * 1024;

    bool open(const QString &path) override;
    int firstRow() const override { return m_sheet.firstRow; }
    int firstColumn() const override { return m_sheet.firstColumn; }
    int rowCount() const override { return m_sheet.rowCount; }
    WorkbookCell cell(int row, int column) const override { return m_sheet.cells.cell(row, column); }
    void close() override { m_sheet = xls_transfer::Sheet(); }

    // The reader program: KESTROV_XLS_READER when set, else
    // "kestrov-xlsreader" in the folder of the running executable.
    static QString readerProgram();
    // Changes the time limit of later reads (0 or less: the default).
    static void setTimeLimitMs(int ms);

private:
    xls_transfer::Sheet m_sheet;
};
