// Crash reports. Everything the handler needs is prepared when it is
// installed; the handler itself only uses async-signal-safe calls: no
// allocation, no locks, no stdio.

#include "platform/Platform.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

const int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
const char kStampLayout[] = "00-00-00_00-00-00"; // yy-MM-dd_hh-mm-ss
constexpr size_t kStampSize = sizeof(kStampLayout) - 1;
const char kSuffix[] = ".dmp";

// prefix + "DumpFile_", then room for the time and the suffix.
char g_path[PATH_MAX];
size_t g_prefixSize = 0; // 0: no report file can be named

// Local time = UTC + offset; the offset changes once at the next transition.
long long g_transitionAt = LLONG_MAX;
int g_offsetBefore = 0;
int g_offsetAfter = 0;

std::atomic<int> g_entered{0};
// The handler's own stack lives as long as the process; kept here too, since
// otherwise only the kernel would know the block and leak checkers would
// count it as lost.
void *volatile g_alternateStack = nullptr;
static_assert(std::atomic<int>::is_always_lock_free, "the re-entry guard must be lock free");

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    }
    return "?";
}

void put(int fd, const char *text, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        size -= size_t(n);
    }
}

void put(int fd, const char *text)
{
    put(fd, text, std::strlen(text));
}

void putNumber(int fd, unsigned long long value, unsigned base)
{
    char digits[32];
    size_t at = sizeof digits;
    do {
        digits[--at] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    put(fd, digits + at, sizeof digits - at);
}

void putSigned(int fd, long long value)
{
    if (value < 0) {
        put(fd, "-");
        putNumber(fd, 0ull - static_cast<unsigned long long>(value), 10);
        return;
    }
    putNumber(fd, static_cast<unsigned long long>(value), 10);
}

void twoDigits(char *out, long long value)
{
    out[0] = char('0' + value / 10 % 10);
    out[1] = char('0' + value % 10);
}

// Writes "yy-MM-dd_hh-mm-ss" for the current local time into out.
void formatLocalTime(char *out)
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    long long t = now.tv_sec;
    t += t < g_transitionAt ? g_offsetBefore : g_offsetAfter;
    long long days = t / 86400;
    long long secs = t % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Days since 1970-01-01 to the civil date (proleptic Gregorian).
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const long long fields[] = {year % 100, month, day, secs / 3600, secs / 60 % 60, secs % 60};
    std::memcpy(out, kStampLayout, kStampSize);
    for (int i = 0; i < 6; ++i)
        twoDigits(out + 3 * i, fields[i]);
}

void copyFile(int to, const char *path)
{
    const int from = ::open(path, O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        put(to, buffer, size_t(n));
    }
    ::close(from);
}

void writeReport(int sig, const siginfo_t *info)
{
    if (g_prefixSize == 0)
        return;
    char *stamp = g_path + g_prefixSize;
    formatLocalTime(stamp);
    std::memcpy(stamp + kStampSize, kSuffix, sizeof kSuffix);
    // Replace an older file of the same name, but never follow a link
    // or write into a file someone else put there.
    ::unlink(g_path);
    const int fd = ::open(g_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    put(fd, "kestrov crash report\nsignal: ");
    putNumber(fd, unsigned(sig), 10);
    put(fd, " (");
    put(fd, signalName(sig));
    put(fd, ")\nsi_code: ");
    putSigned(fd, info ? info->si_code : 0);
    if (info && info->si_code > 0) {
        put(fd, "\nfault address: 0x");
        putNumber(fd, reinterpret_cast<uintptr_t>(info->si_addr), 16);
    } else if (info) {
        put(fd, "\nsent by process: ");
        putNumber(fd, unsigned(info->si_pid), 10);
    }
    put(fd, "\nprocess: ");
    putNumber(fd, unsigned(::getpid()), 10);
    put(fd, "\nthread: ");
    putNumber(fd, unsigned(::gettid()), 10);
    put(fd, "\n\nbacktrace:\n");
    void *frames[128];
    const int count = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, count, fd);
    put(fd, "\nmaps:\n");
    copyFile(fd, "/proc/self/maps");
    ::fsync(fd);
    ::close(fd);
}

// Restores the default action; the signal, blocked while the handler
// runs, is delivered again on return and ends the process.
void dieWith(int sig)
{
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

void onFatalSignal(int sig, siginfo_t *info, void *)
{
    int expected = 0;
    if (!g_entered.compare_exchange_strong(expected, 1)) {
        // Another thread is writing its report: give it time to finish.
        struct timespec pause = {0, 100 * 1000 * 1000};
        for (int i = 0; i < 20; ++i)
            ::nanosleep(&pause, nullptr);
        dieWith(sig);
        return;
    }
    writeReport(sig, info);
    dieWith(sig);
}

void prepareClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    g_offsetBefore = now.offsetFromUtc();
    g_offsetAfter = g_offsetBefore;
    g_transitionAt = LLONG_MAX;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (zone.isValid() && zone.hasTransitions()) {
        const QTimeZone::OffsetData next = zone.nextTransition(now);
        if (next.atUtc.isValid()) {
            g_transitionAt = next.atUtc.toSecsSinceEpoch();
            g_offsetAfter = next.offsetFromUtc;
        }
    }
}

// The handler also runs when the stack has overflowed, so it gets a stack
// of its own (for the installing thread).
void prepareAlternateStack()
{
    long wanted = 64 * 1024;
#ifdef _SC_SIGSTKSZ
    const long minimum = ::sysconf(_SC_SIGSTKSZ);
    if (minimum > wanted)
        wanted = minimum;
#endif
    stack_t current;
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= size_t(wanted))
        return;
    stack_t stack;
    stack.ss_sp = std::malloc(size_t(wanted));
    stack.ss_size = size_t(wanted);
    stack.ss_flags = 0;
    if (stack.ss_sp && ::sigaltstack(&stack, nullptr) != 0)
        std::free(stack.ss_sp);
    else
        g_alternateStack = stack.ss_sp;
}

} // namespace

void installCrashHandler(const QString &dumpPrefix)
{
    const QByteArray prefix = QFile::encodeName(dumpPrefix) + "DumpFile_";
    if (size_t(prefix.size()) + kStampSize + sizeof kSuffix <= sizeof g_path) {
        std::memcpy(g_path, prefix.constData(), size_t(prefix.size()));
        g_prefixSize = size_t(prefix.size());
    } else {
        g_prefixSize = 0;
    }
    prepareClock();
    // The first call loads the unwinder, which allocates.
    void *frames[4];
    ::backtrace(frames, 4);
    prepareAlternateStack();

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int sig : kSignals)
        sigaddset(&action.sa_mask, sig);
    for (const int sig : kSignals)
        ::sigaction(sig, &action, nullptr);
}

} // namespace platform
