// Single-instance guard on a lock file. The lock file records the holder's
// process id, program and host; a lock left by a process that no longer runs
// is taken over at once, so a killed instance never blocks the next start.
// A lock file whose holder cannot be read (empty or garbage: a crash in the
// middle of writing it, a disk check) is stale too, unless a live process
// still holds the file's own lock (an instance that is writing it now).

#include "platform/Platform.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>
#include <unistd.h>

namespace platform {
namespace {

QString lockFilePath(const QString &key)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QLatin1Char('/') + key + QStringLiteral(".lock");
    // The temp folder is shared by every user: the user id keeps the
    // guards of different users apart.
    return QDir::tempPath() + QLatin1Char('/') + key + QLatin1Char('-') + QString::number(::getuid()) +
           QStringLiteral(".lock");
}

} // namespace

struct SingleInstanceGuard::Impl
{
    std::unique_ptr<QLockFile> lock;
    bool held = false;
};

SingleInstanceGuard::SingleInstanceGuard(const QString &key) : d(new Impl)
{
    d->lock = std::make_unique<QLockFile>(lockFilePath(key));
    // Only a dead holder makes the lock stale, never its age.
    d->lock->setStaleLockTime(0);
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (d->held)
        d->lock->unlock();
    delete d;
}

bool SingleInstanceGuard::attach()
{
    if (d->held)
        return false;
    // Taking the lock here is harmless: create() then only confirms it.
    if (tryTake())
        return false;
    return d->lock->error() == QLockFile::LockFailedError;
}

bool SingleInstanceGuard::create()
{
    if (!d->held)
        tryTake();
    return d->held;
}

bool SingleInstanceGuard::tryTake()
{
    d->held = d->lock->tryLock(0);
    if (d->held || d->lock->error() != QLockFile::LockFailedError)
        return d->held;
    qint64 pid = 0;
    QString host, application;
    // A readable holder is judged by the lock itself (alive and this program).
    if (d->lock->getLockInfo(&pid, &host, &application) && pid > 0)
        return false;
    // removeStaleLockFile() refuses while another process holds the file.
    if (d->lock->removeStaleLockFile())
        d->held = d->lock->tryLock(0);
    return d->held;
}

} // namespace platform
