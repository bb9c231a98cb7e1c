// Single-instance guard on a lock file. The lock file records the holder's
// process id, program and host; a lock left by a process that no longer runs
// is taken over at once, so a killed instance never blocks the next start.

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
    if (d->lock->tryLock(0)) {
        d->held = true;
        return false;
    }
    return d->lock->error() == QLockFile::LockFailedError;
}

bool SingleInstanceGuard::create()
{
    if (!d->held)
        d->held = d->lock->tryLock(0);
    return d->held;
}

} // namespace platform
