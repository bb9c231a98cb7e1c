#pragma once
// The file that the workbook targets hand to the reader: one per process in
// the temp folder (a RAM disk where /dev/shm exists), removed at exit.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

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

} // namespace fuzz
