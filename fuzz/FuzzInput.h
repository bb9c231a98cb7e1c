#pragma once
// What every fuzz target shares: the input as text, a silent debug log (the
// readers log every page they cut), and a check that ends the run when a
// promise of the code under test is broken.

#include "FuzzSite.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

inline void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

[[noreturn]] inline void broken(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
    std::abort();
}

} // namespace fuzz

// Ends the run (and so keeps the input) when cond does not hold.
#define FUZZ_EXPECT(cond)                                                                                    \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            fuzz::broken(#cond, __FILE__, __LINE__);                                                         \
    } while (false)

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A log line per cut page costs more than the cut itself.
    qInstallMessageHandler(fuzz::quietMessages);
    return 0;
}
