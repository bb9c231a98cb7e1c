/*
 * Finds a request-log header by name without regard to case.
 */
#include "SimTypes.h"

namespace sim {

QByteArray LogEntry::header(const QByteArray &name) const
{
    // A linear scan returns the first match, so with a repeated header the later values are never
    // returned.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

} // namespace sim
