#pragma once
// The zip package of an .xlsx workbook: reading its members with a cap on
// the uncompressed bytes, and resolving the relationships of a part to the
// member names they point to.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <memory>

class QuaZip;

class XlsxPackage
{
public:
    struct Relation
    {
        QString id;
        QString type;   // the relationship type URI
        QString target; // member name, resolved against the source part
    };

    XlsxPackage();
    ~XlsxPackage();

    // False when the file is no zip archive.
    bool open(const QString &path);
    void close();

    bool contains(const QString &member) const;
    // Reads a whole member; false when it is missing, damaged or holds
    // more than limit bytes once uncompressed (reading stops there).
    bool read(const QString &member, qint64 limit, QByteArray &data);
    // The relationships of a part ("" for the package itself), read from
    // the part's "_rels/<name>.rels"; external targets are left out. False
    // when the relationships member exists but cannot be read.
    bool relations(const QString &part, QVector<Relation> &out);

    QString errorText() const { return m_error; }

private:
    bool fail(const QString &error);

    std::unique_ptr<QuaZip> m_zip;
    QString m_error;
};
