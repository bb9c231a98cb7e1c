#pragma once
// Writes seed inputs into one folder per fuzz target below a root folder.

#include <QByteArray>
#include <QString>

class SeedWriter
{
public:
    explicit SeedWriter(const QString &root);

    // Writes <root>/<target>/<name>; false when the file cannot be written.
    bool add(const QString &target, const QString &name, const QByteArray &bytes);
    bool add(const QString &target, const QString &name, const QString &text);
    int count() const { return m_count; }
    bool failed() const { return m_failed; }

private:
    QString m_root;
    int m_count = 0;
    bool m_failed = false;
};
