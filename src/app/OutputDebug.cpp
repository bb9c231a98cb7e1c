#include "app/OutputDebug.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <atomic>
#include <memory>

namespace Utility {
namespace OutputDebug {
namespace {

std::atomic<Thread *> g_thread{nullptr};

} // namespace

Thread::Thread(bool toDebugger, bool toFile, const QString &folder, const QString &baseName, int linesPerFile)
    : m_toDebugger(toDebugger), m_toFile(toFile), m_folder(folder), m_baseName(baseName),
      m_linesPerFile(linesPerFile)
{
}

void Thread::append(LogRecord *record)
{
    QMutexLocker lock(&m_mutex);
    m_pending.append(record);
    m_wait.wakeOne();
}

void Thread::startAndWait(QThread::Priority priority)
{
    QMutexLocker lock(&m_mutex);
    start(priority);
    m_wait.wait(&m_mutex);
}

int Thread::lineCount() const
{
    return m_lines.loadAcquire();
}

void Thread::run()
{
    {
        QMutexLocker lock(&m_mutex);
        m_wait.wakeOne();
    }
    std::unique_ptr<QFile> file;
    for (;;) {
        {
            QMutexLocker lock(&m_mutex);
            while (m_pending.isEmpty())
                m_wait.wait(&m_mutex);
            m_pending.swap(m_work);
        }
        if (m_lines.loadRelaxed() == 0) {
            const QString name = logFileName(m_baseName, platform::processId(), QDateTime::currentDateTime(),
                                             platform::computerName());
            file = std::make_unique<QFile>(m_folder + QLatin1Char('/') + name);
            file->open(QIODevice::WriteOnly | QIODevice::Append);
        }
        {
            QTextStream out(file.get());
            for (const LogRecord *record : qAsConst(m_work)) {
                m_lines.fetchAndAddRelaxed(1);
                if (file->isOpen())
                    out << formatLogLine(*record);
            }
        }
        qDeleteAll(m_work);
        m_work.clear();
        if (m_lines.loadRelaxed() >= m_linesPerFile)
            m_lines.storeRelease(0);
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
    thread->append(new LogRecord(
        LogRecord::make(QDateTime::currentDateTime(), platform::currentThreadId(), type, text)));
}

void installThread(Thread *thread)
{
    qInstallMessageHandler(messageHandler);
    thread->startAndWait(QThread::currentThread()->priority());
    g_thread.store(thread, std::memory_order_release);
}

void install()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString folder = exe.absolutePath();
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
