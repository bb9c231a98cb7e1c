// The .xlsx reader on any file: zip archives damaged anywhere, members
// missing, too large or failing their checksum.

#include "FuzzInput.h"
#include "WorkbookChecks.h"
#include "XlsxTempFile.h"

#include "extras/XlsxReader.h"
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    XlsxReader reader;
    fuzz::checkWorkbookFile(reader, fuzz::writeWorkbookFile(data, size));
    return 0;
}
