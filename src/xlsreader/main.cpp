// kestrov-xlsreader: reads the first worksheet of one .xls workbook and
// writes it to standard output in the record of XlsTransfer.h. Started by
// the program for every .xls import, so that a workbook that makes the
// library crash, hang or exhaust memory ends only this process.
//
//   kestrov-xlsreader PATH
//
// Exit status 0 with a record (a sheet or a refusal) on standard output;
// 2 when called wrongly; 3 when the record could not be written.

#include "extras/XlsReader.h"
#include "extras/XlsTransfer.h"
#include "platform/Platform.h"

#include <QFile>

namespace {

// The library keeps the whole recorded grid of a sheet (at most about
// 270 MB); the program's own mappings come on top.
constexpr qint64 kAddressSpace = 1024LL * 1024 * 1024;
constexpr int kCpuSeconds = 30;

} // namespace

// In a build with AddressSanitizer, a fault inside the library would be
// caught by the sanitizer and end the reader with status 1; let the signal end
// it instead, as in a normal build, so that the program sees the crash it
// reports ("the .xls reader crashed"). Options given in ASAN_OPTIONS still win.
extern "C" const char *__asan_default_options()
{
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0";
}

int main(int argc, char *argv[])
{
    platform::limitThisProcess(kAddressSpace, kCpuSeconds);
    if (argc != 2)
        return 2;
    QFile out;
    if (!out.open(1, QIODevice::WriteOnly))
        return 3;
    XlsReader reader;
    const bool written = reader.open(QFile::decodeName(argv[1]))
                             ? xls_transfer::writeSheet(out, reader)
                             : xls_transfer::writeRefusal(out, reader.errorText());
    reader.close();
    return written && out.flush() ? 0 : 3;
}
