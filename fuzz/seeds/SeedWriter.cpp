/*
 * Writes seed files into one folder per target, counting each file written; any failed write sets
 * a flag that stays set for the rest of the run.
 */
#include "seeds/SeedWriter.h"

#include <QDir>
#include <QFile>

SeedWriter::SeedWriter(const QString &root) : m_root(root) {}

bool SeedWriter::add(const QString &target, const QString &name, const QByteArray &bytes)
{
    const QString folder = m_root + QLatin1Char('/') + target;
    QFile file(folder + QLatin1Char('/') + name);
    // mkpath also succeeds when the folder already exists, and a short write counts as a failure.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        m_failed = true;
        return false;
    }
    ++m_count;
    return true;
}

bool SeedWriter::add(const QString &target, const QString &name, const QString &text)
{
    return add(target, name, text.toUtf8());
}
