/*
 * Wraps the zip archive of an .xlsx file for the readers. open() creates the QuaZip archive, and
 * read() pulls one member in 256 KiB chunks up to a byte cap. relations() parses a part's .rels
 * member into relations whose targets resolveTarget() has turned into member names inside the
 * package. Failures keep their text in m_error for errorText().
 */
#include "extras/XlsxPackage.h"

#include "extras/XlsxXmlWalker.h"

#include <QDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <quazip.h>
#include <quazipfile.h>

namespace {

// Relationship parts are small; a large one is no relationship part.
const qint64 kRelationsLimit = 4 * 1024 * 1024;

QString folderOf(const QString &part)
{
    // "xl/workbook.xml" gives "xl"; a name without a slash lies in the root and gives "".
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString relationsMember(const QString &part)
{
    const QString folder = folderOf(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    // "xl/workbook.xml" maps to "xl/_rels/workbook.xml.rels", and the package itself ("") maps to
    // "_rels/.rels".
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + name +
           QStringLiteral(".rels");
}

// A target relative to the source part's folder, or absolute from the
// package root; "" when it leaves the package.
QString resolveTarget(const QString &part, const QString &target)
{
    QString path = QUrl::fromPercentEncoding(target.toUtf8());
    if (path.startsWith(QLatin1Char('/')))
        path = path.mid(1);
    else if (!folderOf(part).isEmpty())
        path = folderOf(part) + QLatin1Char('/') + path;
    // cleanPath folds ".." steps, so a target that climbs above the root keeps a leading ".." and
    // is rejected: "../../x" from "xl/workbook.xml" becomes "../x".
    path = QDir::cleanPath(path);
    if (path.isEmpty() || path == QLatin1String(".") || path.startsWith(QLatin1String("..")))
        return QString();
    return path;
}

} // namespace

XlsxPackage::XlsxPackage() = default;
XlsxPackage::~XlsxPackage() = default;

bool XlsxPackage::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool XlsxPackage::open(const QString &path)
{
    m_zip = std::make_unique<QuaZip>(path);
    // Member names are read as UTF-8 so that they match the names given in the relationship parts.
    m_zip->setFileNameCodec("UTF-8");
    if (!m_zip->open(QuaZip::mdUnzip)) {
        // With no archive, contains() answers false and read() reports the member as missing.
        m_zip.reset();
        return fail(QStringLiteral("no zip archive (%1)").arg(path));
    }
    return true;
}

void XlsxPackage::close()
{
    if (m_zip)
        m_zip->close();
    m_zip.reset();
}

bool XlsxPackage::contains(const QString &member) const
{
    // Besides testing for the member, this makes it the current file, which is the one the
    // QuaZipFile in read() opens.
    return m_zip && m_zip->setCurrentFile(member, QuaZip::csInsensitive);
}

bool XlsxPackage::read(const QString &member, qint64 limit, QByteArray &data)
{
    data.clear();
    if (!contains(member))
        return fail(QStringLiteral("missing %1").arg(member));
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1 (zip error %2)").arg(member).arg(file.getZipError()));
    const qint64 chunk = 256 * 1024;
    while (true) {
        const QByteArray part = file.read(chunk);
        // An empty chunk means the end of the member or a read error; the zip error after the loop
        // tells the two apart.
        if (part.isEmpty())
            break;
        // The check comes before appending, so data never holds more than limit bytes.
        if (data.size() + part.size() > limit) {
            file.close();
            data.clear();
            return fail(QStringLiteral("%1 is larger than %2 bytes").arg(member).arg(limit));
        }
        data.append(part);
    }
    const bool readError = file.getZipError() != UNZ_OK;
    file.close(); // checks the CRC of a fully read member
    if (readError || file.getZipError() != UNZ_OK) {
        data.clear();
        return fail(QStringLiteral("%1 is damaged (zip error %2)").arg(member).arg(file.getZipError()));
    }
    return true;
}

bool XlsxPackage::relations(const QString &part, QVector<Relation> &out)
{
    out.clear();
    const QString member = relationsMember(part);
    // A part without a relationships member has no relations, and that is no error.
    if (!contains(member))
        return true;
    QByteArray data;
    if (!read(member, kRelationsLimit, data))
        return false;
    QXmlStreamReader xml(data);
    XlsxXmlWalker guard;
    while (guard.next(xml)) {
        if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        const QString target = resolveTarget(part, attributes.value(QLatin1String("Target")).toString());
        // Targets that resolve outside the package are dropped without failing the read.
        if (!target.isEmpty())
            out.append({attributes.value(QLatin1String("Id")).toString(),
                        attributes.value(QLatin1String("Type")).toString(), target});
    }
    if (!guard.ok(xml))
        return fail(QStringLiteral("%1: %2").arg(member, guard.errorText(xml)));
    return true;
}
