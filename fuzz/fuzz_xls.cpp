// The .xls import on any file, through the reader process the program uses:
// whatever the library does with the file (crash, hang, exhaust memory), the
// program gets either a sound worksheet or a failed open with a reason.

#include "FuzzInput.h"
#include "WorkbookChecks.h"
#include "XlsxTempFile.h"

#include "extras/XlsProcessReader.h"

#include <QCoreApplication>

namespace {

// The reader process needs an event loop, and a time limit below the
// fuzzer's own.
void prepare()
{
    static int argc = 1;
    static char name[] = "fuzz_xls";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *application =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(application)
    qputenv("KESTROV_XLS_READER", KESTROV_XLS_READER_PATH);
    XlsProcessReader::setTimeLimitMs(5000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool prepared = (prepare(), true);
    Q_UNUSED(prepared)
    XlsProcessReader reader;
    fuzz::checkWorkbookFile(reader, fuzz::writeWorkbookFile(data, size));
    return 0;
}
