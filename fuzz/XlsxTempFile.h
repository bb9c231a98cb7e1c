#pragma once
// The file that the workbook targets hand to the reader: one per process in
// the temp folder (a RAM disk where /dev/shm exists), removed at exit.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace fuzz {

inline QString workbookPath()
{
    static const QString path = [] {
        const QString folder =
            QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString p = QStringLiteral("%1/kestrov-fuzz-%2.xlsx").arg(folder).arg(::getpid());
        static QByteArray local = QFile::encodeName(p);
        std::atexit([] { ::unlink(local.constData()); });
        return p;
    }();
    return path;
}

// Writes the fuzzer's input as the workbook file and returns its path.
inline QString writeWorkbookFile(const uint8_t *data, size_t size)
{
    QFile file(workbookPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != qint64(size))
        std::abort();
    return file.fileName();
}

} // namespace fuzz
