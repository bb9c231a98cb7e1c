#pragma once
// The staged program run as a whole process by the tests: a private
// application folder with a copy of the executable, the run's standard
// error, and the ways to end it.

#include "testutil.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

namespace appprocess {

inline const char kRunning[] = "ms_yishenqing_show";

// A private application folder holding a copy of the staged executable.
struct AppFolder
{
    QTemporaryDir dir;

    explicit AppFolder(bool withSettings = true)
    {
        QFile::copy(testutil::stagedAppDir() + QStringLiteral("/kestrov"),
                    path() + QStringLiteral("/kestrov"));
        QFile::setPermissions(path() + QStringLiteral("/kestrov"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (withSettings)
            QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/resources/kestrov.xdv"),
                        path() + QStringLiteral("/kestrov.xdv"));
    }
    QString path() const { return dir.path(); }
    void touch(const QString &name) const
    {
        QFile f(path() + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
    }
};

struct Run
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QByteArray err;

    QString stderrText()
    {
        err += process->readAllStandardError();
        return QString::fromUtf8(err);
    }
};

// process: a QProcess of the caller's (for one that changes the child's
// limits), else a plain one.
inline std::unique_ptr<Run> start(const AppFolder &app, const QProcessEnvironment &extra = {},
                                  std::unique_ptr<QProcess> process = nullptr)
{
    auto run = std::make_unique<Run>();
    if (process)
        run->process = std::move(process);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KESTROV_DIALOG_AUTOCLOSE"), QStringLiteral("100"));
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    run->process->setProcessEnvironment(env);
    run->process->setWorkingDirectory(app.path());
    run->process->start(app.path() + QStringLiteral("/kestrov"), QStringList());
    run->process->waitForStarted();
    return run;
}

inline bool finishes(Run &run, int ms = 30000)
{
    return run.process->waitForFinished(ms);
}

inline void killHard(Run &run)
{
    if (run.process->state() != QProcess::NotRunning) {
        ::kill(pid_t(run.process->processId()), SIGKILL);
        run.process->waitForFinished(10000);
    }
}

} // namespace appprocess
