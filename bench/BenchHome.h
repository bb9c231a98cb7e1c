#pragma once
// Private HOME and XDG folders for a benchmark process and the children it
// starts, so no benchmark touches the real home folder.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace bench {

inline void isolateHome(const QTemporaryDir &home)
{
    for (const char *name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, path.toUtf8());
    }
}

} // namespace bench
