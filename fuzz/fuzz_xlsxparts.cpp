// The .xlsx reader on any workbook parts inside a sound zip package, so that
// the fuzzer's changes reach the XML readers instead of the checksums. The
// input holds the parts separated by NUL bytes (no XML part holds one):
// sheet, shared strings, workbook relationships, workbook, package
// relationships; parts left out take a one-sheet workbook's defaults.

#include "FuzzInput.h"
#include "WorkbookChecks.h"
#include "XlsxTempFile.h"
#include "ZipParts.h"

#include "extras/XlsxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const QList<QByteArray> parts = input.split('\0');
    if (parts.size() > fuzz::workbookPartNames().size())
        return 0;
    if (!fuzz::writeZip(fuzz::workbookPath(), fuzz::workbookMembers(parts), false))
        std::abort();

    XlsxReader reader;
    fuzz::checkWorkbookFile(reader, fuzz::workbookPath());
    return 0;
}
