#include "app/ProcessEnd.h"

#include <cstdio>
#include <unistd.h>

namespace app {

void endProcess(int status)
{
    // _exit rather than exit: exit would run the destructors of Qt's global
    // objects while windows and web pages still live.
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace app
