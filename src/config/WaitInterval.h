#pragma once
// The interval between two applications (main/waitsec), in seconds. It is
// held to 0 .. one day wherever it is read or typed, so that its value in
// milliseconds always fits an int and a negative value never removes it.

#include <QtGlobal>

namespace wait_interval {

constexpr int kMaxSeconds = 86400;

inline int clampSeconds(qint64 seconds)
{
    return int(qBound<qint64>(0, seconds, kMaxSeconds));
}

} // namespace wait_interval
