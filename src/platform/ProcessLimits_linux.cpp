// Limits of the running process: no core files (a dump would hold every
// logged-in password), and the resource limits of short-lived helper
// processes that read untrusted files.

#include "platform/Platform.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KESTROV_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KESTROV_SANITIZED
#endif
#endif

namespace platform {

bool disableCoreDumps()
{
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    // Not dumpable: no core file whatever the limit, and other processes of
    // the same user can neither attach to nor read the memory of this one.
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && undumpable;
}

bool limitThisProcess(qint64 addressSpaceBytes, int cpuSeconds)
{
    bool ok = disableCoreDumps();
    // The address-space limit would stop the sanitizers' shadow memory from
    // being mapped: sanitized builds rely on the time limits alone.
#ifndef KESTROV_SANITIZED
    const rlimit space{rlim_t(addressSpaceBytes), rlim_t(addressSpaceBytes)};
    ok = ::setrlimit(RLIMIT_AS, &space) == 0 && ok;
#else
    Q_UNUSED(addressSpaceBytes)
#endif
    const rlimit cpu{rlim_t(cpuSeconds), rlim_t(cpuSeconds) + 1};
    ok = ::setrlimit(RLIMIT_CPU, &cpu) == 0 && ok;
    return ok;
}

} // namespace platform
