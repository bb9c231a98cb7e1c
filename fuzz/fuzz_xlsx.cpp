// The .xlsx reader on any file: zip archives damaged anywhere, members
// missing, too large or failing their checksum.

#include "FuzzInput.h"
#include "WorkbookChecks.h"
#include "XlsxTempFile.h"

#include "extras/XlsxReader.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(fuzz::workbookPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    XlsxReader reader;
    if (reader.open(file.fileName()))
        fuzz::checkOpenedWorkbook(reader);
    else
        FUZZ_EXPECT(!reader.errorText().isEmpty());
    reader.close();
    return 0;
}
