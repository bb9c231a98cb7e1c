#pragma once
// Writes the members of a zip package, the way an .xlsx file holds its
// parts: stored (fast, and the fuzzer's mutations stay readable XML) or
// deflated as spreadsheet programs write them.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace fuzz {

using ZipMember = QPair<QString, QByteArray>;

inline bool writeZip(const QString &path, const QList<ZipMember> &members, bool deflate)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const ZipMember &member : members) {
        QuaZipFile file(&zip);
        // Method 8 is deflate, 0 stores the bytes as they are.
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(member.first), nullptr, 0, deflate ? 8 : 0))
            return false;
        file.write(member.second);
        file.close();
        if (file.getZipError() != 0)
            return false;
    }
    zip.close();
    return zip.getZipError() == 0;
}

// The parts of a one-sheet workbook, in the order the xlsx-parts target
// reads them from its input: sheet, shared strings, workbook relationships,
// workbook, package relationships.
inline QStringList workbookPartNames()
{
    return {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/sharedStrings.xml"),
            QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("xl/workbook.xml"),
            QStringLiteral("_rels/.rels")};
}

inline QByteArray workbookRelations()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
           "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
           "Target=\"/xl/sharedStrings.xml\"/></Relationships>";
}

inline QByteArray workbookXml()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
           "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

inline QByteArray packageRelations()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"xl/workbook.xml\"/></Relationships>";
}

// The members of a workbook from its parts, in workbookPartNames() order;
// parts not given take the defaults above and an empty shared-strings table.
inline QList<ZipMember> workbookMembers(const QList<QByteArray> &parts)
{
    const QByteArray defaults[] = {QByteArray(), QByteArray("<sst/>"), workbookRelations(), workbookXml(),
                                   packageRelations()};
    const QStringList names = workbookPartNames();
    QList<ZipMember> members{{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")}};
    for (int i = 0; i < names.size(); ++i)
        members.append({names.at(i), i < parts.size() ? parts.at(i) : defaults[i]});
    return members;
}

} // namespace fuzz
