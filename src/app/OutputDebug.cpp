#include "app/OutputDebug.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <atomic>
#include <ctime>
#include <memory>

namespace Utility {
namespace OutputDebug {
namespace {

std::atomic<Thread *> g_thread{nullptr};

// The local wall-clock time of now, as calendar fields. currentDateTime()
// re-reads the time-zone file on every call (several file-system calls per
// message); localtime_r reads it once per process. The fields are carried in
// a UTC-spec QDateTime so that nothing converts them again.
QDateTime localNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return QDateTime(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                     QTime(local.tm_hour, local.tm_min, local.tm_sec, int(now.tv_nsec / 1000000)), Qt::UTC);
}

} // namespace

Thread::Thread(bool toDebugger, bool toFile, const QString &folder, const QString &baseName, int linesPerFile)
    : m_toDebugger(toDebugger), m_toFile(toFile), m_folder(folder), m_baseName(baseName),
      m_linesPerFile(linesPerFile)
{
}

void Thread::append(LogRecord *record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The writer only sleeps on an empty list: one wake per batch is enough.
    if (m_pending.isEmpty())
        m_wait.notify_one();
    m_pending.append(record);
}

void Thread::startAndWait(QThread::Priority priority)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    start(priority);
    m_wait.wait(lock, [this] { return m_running; });
}

int Thread::lineCount() const
{
    return m_lines.loadAcquire();
}

void Thread::run()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = true;
        m_wait.notify_one();
    }
    std::unique_ptr<QFile> file;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wait.wait(lock, [this] { return !m_pending.isEmpty(); });
            m_pending.swap(m_work);
        }
        if (m_lines.loadRelaxed() == 0) {
            const QString name = logFileName(m_baseName, platform::processId(), QDateTime::currentDateTime(),
                                             platform::computerName());
            // Readable by this user only, and never through a symbolic link
            // planted at the name.
            file = std::make_unique<QFile>();
            const int fd = platform::openPrivateFile(m_folder + QLatin1Char('/') + name, true);
            if (fd >= 0)
                file->open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle);
        }
        {
            QTextStream out(file.get());
            for (const LogRecord *record : qAsConst(m_work)) {
                m_lines.fetchAndAddRelaxed(1);
                if (file->isOpen())
                    out << formatLogLine(*record);
            }
            qDeleteAll(m_work);
            m_work.clear();
            if (m_lines.loadRelaxed() >= m_linesPerFile)
                m_lines.storeRelease(0);
        } // dropping the stream flushes the batch, once its count is settled
    }
}

void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    Thread *thread = g_thread.load(std::memory_order_acquire);
    if (!thread)
        return;
    if (thread->toDebugger()) {
        platform::debuggerOutput(text);
        platform::debuggerOutput(QStringLiteral("\r\n"));
    }
    if (!thread->toFile())
        return;
    thread->append(new LogRecord(LogRecord::make(localNow(), platform::currentThreadId(), type, text)));
}

void installThread(Thread *thread)
{
    qInstallMessageHandler(messageHandler);
    thread->startAndWait(QThread::currentThread()->priority());
    g_thread.store(thread, std::memory_order_release);
}

void install(const QString &folder)
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const bool toDebugger = QFile::exists(folder + QStringLiteral("/dbgview"));
    const bool toFile = QFile::exists(folder + QStringLiteral("/debug"));
    if (g_thread.load(std::memory_order_acquire))
        return;
    installThread(new Thread(toDebugger, toFile, folder, exe.completeBaseName()));
}

Thread *logThread()
{
    return g_thread.load(std::memory_order_acquire);
}

} // namespace OutputDebug
} // namespace Utility
