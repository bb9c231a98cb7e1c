/*
 * Reads .xls workbooks by running a separate reader program on the file and parsing its standard
 * output into m_sheet with xls_transfer::readSheet. runReader waits for the child in a local event
 * loop and kills it if it passes the time limit or the answer-size limit. open then turns the
 * run's flags into one error text, checked in a fixed order. The time limit is shared by all
 * instances and set through setTimeLimitMs.
 */
#include "extras/XlsProcessReader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace {

// Process-wide; shared by every reader and changed only by setTimeLimitMs.
int s_timeLimitMs = XlsProcessReader::kDefaultTimeLimitMs;

struct Run
{
    QByteArray answer;
    bool timedOut = false;
    bool tooLong = false;
    bool started = true;
    bool crashed = false;
    int exitCode = 0;
};

Run runReader(const QString &program, const QString &path, int timeLimitMs)
{
    Run run;
    QProcess process;
    process.setProgram(program);
    process.setArguments({path});
    // The child gets no input; its error output is passed through, so standard output alone forms
    // the answer.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        run.timedOut = true;
        process.kill();
    });
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        run.answer += process.readAllStandardOutput();
        // The flag makes sure kill is called only once, although later output still arrives.
        if (run.answer.size() > XlsProcessReader::kMaxAnswerBytes && !run.tooLong) {
            run.tooLong = true;
            process.kill();
        }
    });
    // Only finished ends a normal wait; among the errors, only FailedToStart stops the loop here,
    // because a crash still ends in finished.
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            run.started = false;
            loop.quit();
        }
    });
    process.start(QIODevice::ReadOnly);
    limit.start(timeLimitMs);
    // If start() already reported the failure, the loop is skipped, since its quit came before
    // exec and would be lost.
    if (run.started)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Makes sure no child is left running, waiting at most 5 s for it to end.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    // Collects output still buffered after the last readyRead, but not once the size limit was
    // hit.
    if (!run.tooLong)
        run.answer += process.readAllStandardOutput();
    // A child killed by the timer or the size limit also counts as a crash here.
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    // Only a reader that ended by itself, with status 0, answered.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        run.answer.clear();
    return run;
}

} // namespace

QString XlsProcessReader::readerProgram()
{
    const QString configured = qEnvironmentVariable("KESTROV_XLS_READER");
    if (!configured.isEmpty())
        return configured;
    // The environment variable overrides the default program next to the executable.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kestrov-xlsreader");
}

void XlsProcessReader::setTimeLimitMs(int ms)
{
    // Zero or a negative value restores the default.
    s_timeLimitMs = ms > 0 ? ms : kDefaultTimeLimitMs;
}

bool XlsProcessReader::open(const QString &path)
{
    // Closing first ensures a failed open leaves no sheet from an earlier call.
    close();
    const Run run = runReader(readerProgram(), path, s_timeLimitMs);
    QString error;
    // The order matters: a killed child also has crashed set, so the timeout and size checks must
    // come before the crash check.
    if (!run.started)
        error = QStringLiteral("the .xls reader could not be started");
    else if (run.timedOut)
        error = QStringLiteral("the .xls reader took longer than %1 ms").arg(s_timeLimitMs);
    else if (run.tooLong)
        error = QStringLiteral("the .xls reader's answer is too long");
    else if (run.crashed)
        error = QStringLiteral("the .xls reader crashed");
    else if (run.answer.isEmpty())
        error = QStringLiteral("the .xls reader ended with status %1 and no answer").arg(run.exitCode);
    else if (xls_transfer::readSheet(run.answer, &m_sheet, &error))
        return true;
    // Closed again so m_sheet is in its closed state whatever readSheet left in it.
    close();
    qDebug().noquote() << "xls_reader_failed" << error;
    return fail(error);
}
