#include "app/OutputDebug.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <atomic>
#include <chrono>
#include <memory>

namespace Utility {
namespace OutputDebug {
namespace {

std::atomic<Thread *> g_thread{nullptr};
constexpr size_t kWriteBytes = 64 * 1024;

} // namespace

Thread::Thread(bool toDebugger, bool toFile, const QString &folder, const QString &baseName, int linesPerFile)
    : m_toDebugger(toDebugger), m_toFile(toFile), m_folder(folder), m_baseName(baseName),
      m_linesPerFile(linesPerFile)
{
}

void Thread::append(LogRecord *record)
{
    const QString text = record->tag + record->text;
    QueuedLine *line = QueuedLine::create(text.size());
    line->set(*record, QtDebugMsg, text);
    delete record;
    append(line);
}

void Thread::append(QueuedLine *line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only a writer that sleeps until woken needs a wake; while messages
    // keep coming it looks again by itself within a millisecond, so a busy
    // producer does not pay a wake-up for every line.
    if (m_writerAsleep && m_pending.empty())
        m_wait.notify_one();
    m_pending.push_back(line);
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
    QTextCodec *const codec = QTextCodec::codecForLocale();
    LineBuffer batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            const auto hasWork = [this] { return !m_pending.empty(); };
            if (!m_wait.wait_for(lock, std::chrono::milliseconds(kNapMs), hasWork)) {
                m_writerAsleep = true;
                m_wait.wait(lock, hasWork);
                m_writerAsleep = false;
            }
            m_pending.swap(m_work);
        }
        if (m_lines.loadRelaxed() == 0) {
            const QString name = logFileName(m_baseName, platform::processId(), QDateTime::currentDateTime(),
                                             platform::computerName());
            // Readable by this user only, and never through a symbolic link
            // planted at the name. Unbuffered: each batch is one write from
            // the line buffer.
            file = std::make_unique<QFile>();
            const int fd = platform::openPrivateFile(m_folder + QLatin1Char('/') + name, true);
            if (fd >= 0)
                file->open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                           QFileDevice::AutoCloseHandle);
        }
        // The batch goes to the file in writes of about kWriteBytes, which
        // stay in the processor's cache; the last one once the batch's count
        // is settled.
        batch.clear();
        for (QueuedLine *line : m_work) {
            m_lines.fetchAndAddRelaxed(1);
            if (file->isOpen())
                appendLogLine(batch, line->stamp(), levelTag(line->type()), line->text(), codec);
            if (batch.size() >= kWriteBytes) {
                file->write(batch.data(), qint64(batch.size()));
                batch.clear();
            }
        }
        for (QueuedLine *line : m_work)
            QueuedLine::destroy(line);
        m_work.clear();
        if (m_lines.loadRelaxed() >= m_linesPerFile)
            m_lines.storeRelease(0);
        if (batch.size())
            file->write(batch.data(), qint64(batch.size()));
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
    // One allocation for the stamp and a copy of the text; then one short
    // locked append.
    QueuedLine *line = QueuedLine::create(text.size());
    line->set(LogStamp::now(), type, text);
    thread->append(line);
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
