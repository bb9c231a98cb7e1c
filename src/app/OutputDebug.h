#pragma once
// The debug log: a process-wide Qt message handler that sends each message to
// the debugger output (standard error here) and/or to a dated log file in the
// program's state folder (next to the executable when it runs portable).
// Marker files in that folder switch the two outputs on: "dbgview" (debugger
// output) and "debug" (log file). File output is done
// by a writer thread, so a thread that logs never waits for the disk.

#include "app/LogRecord.h"

#include <QThread>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace Utility {
namespace OutputDebug {

class Thread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kLinesPerFile = 600000;

    // folder and baseName name the log files ("<folder>/<baseName>.<pid>....log").
    Thread(bool toDebugger, bool toFile, const QString &folder, const QString &baseName,
           int linesPerFile = kLinesPerFile);

    bool toDebugger() const { return m_toDebugger; }
    bool toFile() const { return m_toFile; }

    // Called by producers: one short locked append, never any file work.
    // The writer destroys the line once it is written.
    void append(QueuedLine *line);
    // A record as a line of its own (the record is deleted).
    void append(LogRecord *record);
    // Starts the writer and waits until it runs.
    void startAndWait(QThread::Priority priority);
    // Lines written to the current file so far.
    int lineCount() const;

protected:
    void run() override;

private:
    // Swapped by the writer: both keep their capacity, so an append only
    // allocates the record.
    std::vector<QueuedLine *> m_pending;
    std::vector<QueuedLine *> m_work;
    // The standard types rather than Qt's, so that thread checkers see every
    // lock and wait (Qt's own locking happens inside the uninstrumented library).
    std::mutex m_mutex;
    std::condition_variable m_wait;
    bool m_running = false; // set by the writer once it runs, under the mutex
    // Set while the writer sleeps until woken (after kNapMs without a line).
    bool m_writerAsleep = false;
    static constexpr int kNapMs = 1;
    const bool m_toDebugger;
    const bool m_toFile;
    QAtomicInt m_lines{0};

    const QString m_folder;
    const QString m_baseName;
    const int m_linesPerFile;
};

// Installs the handler for the whole process, with the markers and the log
// files in folder. A second call does nothing.
void install(const QString &folder);
// The installed writer thread, or null.
Thread *logThread();
// The handler itself (exposed for tests that install their own thread).
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);
// Makes the given thread the process-wide one and installs the handler;
// used by install() and by tests.
void installThread(Thread *thread);

} // namespace OutputDebug
} // namespace Utility
