// Debugger output and process facts for the debug log.

#include "platform/Platform.h"

#include <QSysInfo>

#include <cerrno>
#include <unistd.h>

namespace platform {

void debuggerOutput(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        p += n;
        left -= n;
    }
}

QString computerName()
{
    return QSysInfo::machineHostName();
}

quint32 processId()
{
    return quint32(::getpid());
}

quint32 currentThreadId()
{
    // One system call per thread, not per call: the debug log asks on every message.
    static thread_local const quint32 id = quint32(::gettid());
    return id;
}

} // namespace platform
