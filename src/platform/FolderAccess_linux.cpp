// The program folder's access rights, private folders and files, and the
// per-user folder.

#include "platform/Platform.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// The folder is only touched when it is an existing directory owned by the effective user. The
// 07777 mask keeps the special bits while the owner's write bit is added, so for example 0555
// becomes 0755.
void ensureOwnerCanWrite(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st;
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return;
    if (st.st_mode & S_IWUSR)
        return;
    if (::chmod(path.constData(), (st.st_mode & 07777) | S_IWUSR) != 0)
        qDebug() << "folder access: cannot let the owner write" << folder << std::strerror(errno);
}

int openPrivateFile(const QString &path, bool append)
{
    const QByteArray name = QFile::encodeName(path);
    // Not blocking, so that a pipe put at the name cannot hold the open up.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : 0);
    int fd;
    // Retries the open when a signal interrupts it.
    do
        fd = ::open(name.constData(), flags, S_IRUSR | S_IWUSR);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Truncated only once it is known to be a plain file.
    if (!regular || (!append && ::ftruncate(fd, 0) != 0)) {
        // A file that is not regular is reported as EINVAL, while a failed truncation keeps its
        // own errno. The error is saved before close, because close may change errno.
        const int error = regular ? errno : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Another user's file keeps its mode. A failed fchmod is ignored, and the descriptor is still
    // returned.
    if (st.st_uid == ::geteuid() && (st.st_mode & 077))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    return fd;
}

bool ensurePrivateFolder(const QString &path)
{
    const QByteArray folder = QFile::encodeName(path);
    // Parents are created with default rights, and only the last folder gets 0700.
    QDir().mkpath(QFileInfo(path).path());
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // lstat does not follow a link, so a symbolic link at the path fails the directory check even
    // when it points at a folder.
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // An existing folder with mode 0755 is changed to 0700 here.
    return (st.st_mode & 077) == 0 || ::chmod(folder.constData(), 0700) == 0;
}

bool makePrivateFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // There is no O_TRUNC, so an existing file keeps its contents.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st;
    // Masking with 0700 keeps the owner's bits and drops the rest, so for example 0644 becomes
    // 0600.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              ((st.st_mode & 077) == 0 || ::fchmod(fd, st.st_mode & 0700) == 0);
    ::close(fd);
    return ok;
}

QString userDataFolder()
{
    // Returns the path only; nothing is created here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kestrov");
}

} // namespace platform
