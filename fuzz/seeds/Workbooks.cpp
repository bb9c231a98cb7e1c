/*
 * Builds the seed inputs for the workbook fuzz targets. A few small one-sheet workbooks are
 * assembled from SpreadsheetML fragments, each holding product detail links of the simulated site.
 * Each one is written two ways: as its raw parts joined by NUL bytes, and as a zip package in both
 * stored and deflated form. After that, every .xlsx and .xls file found in a fixture folder is
 * copied in unchanged. The helpers only build byte strings; writeWorkbooks is the one place that
 * touches files.
 */
#include "seeds/Workbooks.h"

#include "FuzzSite.h"
#include "ZipParts.h"
#include "seeds/SeedWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace seeds {
namespace {

// The SpreadsheetML main namespace attribute, shared by the worksheet, shared-string and workbook
// root elements built below.
const char kMain[] = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// A detail address under fuzz::siteRoot() whose product number is 100100 plus id, so link(7) ends
// in "/free/product/detail/100107".
QByteArray link(int id)
{
    return (fuzz::siteRoot() + QStringLiteral("/free/product/detail/%1").arg(100100 + id)).toUtf8();
}

// Puts the given rows inside sheetData, and writes a dimension element only when a range is given.
QByteArray sheet(const QByteArray &inside, const QByteArray &dimension = QByteArray())
{
    QByteArray xml = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet ") + kMain + ">";
    if (!dimension.isEmpty())
        xml += "<dimension ref=\"" + dimension + "\"/>";
    return xml + "<sheetData>" + inside + "</sheetData></worksheet>";
}

QByteArray strings(const QByteArray &items)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst ") + kMain + ">" + items + "</sst>";
}

// One seed workbook: a short name used in the seed file names, and its leading parts in the order
// given on the field.
struct Workbook
{
    const char *name;
    // Entries list only as many leading parts as they need: "chartfirst" gives four, every other
    // entry one or two.
    QList<QByteArray> parts; // sheet, shared strings, workbook rels, workbook, package rels
};

// For i = 0..4 the loop builds three things. It adds shared string i holding link(i). It adds row
// i+1 whose cell A(i+1) has type "s" and points at string i. It also adds an inline-string row
// with no r attributes, whose second cell is the number i+1.
QList<Workbook> workbooks()
{
    QByteArray sharedLinks, sharedRows, inlineRows;
    for (int i = 0; i < 5; ++i) {
        sharedLinks += "<si><t>" + link(i) + "</t></si>";
        const QByteArray row = QByteArray::number(i + 1);
        sharedRows += "<row r=\"" + row + "\"><c r=\"A" + row + "\" t=\"s\"><v>" + QByteArray::number(i) +
                      "</v></c></row>";
        inlineRows +=
            "<row><c t=\"inlineStr\"><is><t>" + link(i) + "</t></is></c><c><v>" + row + "</v></c></row>";
    }
    // The shared strings used by "typed". Entry 0 has a bold run with spaces kept around link(7),
    // an escaped _x000D_ run and a phonetic run. Entry 1 is an empty <si/>, and entry 2 is plain
    // text.
    const QByteArray rich =
        strings("<si><r><rPr><b/></rPr><t xml:space=\"preserve\"> " + link(7) +
                " </t></r><r><t>_x000D_</t></r><rPh sb=\"0\" eb=\"1\"><t>ヨミ</t></rPh></si>"
                "<si/><si><t>商品链接</t></si>");
    // Cell C3 points at shared string 2 and C4 at string 0. Other cells have the boolean, error,
    // formula-string and date types. Cell reference G12 sits inside row 4, and the dimension reads
    // C3:G12.
    const QByteArray typed =
        sheet("<row r=\"3\"><c r=\"C3\" t=\"s\"><v>2</v></c><c r=\"D3\" t=\"b\"><v>1</v></c><c r=\"E3\" "
              "t=\"e\"><v>#N/A</v></c></row><row r=\"4\"><c r=\"C4\" t=\"s\"><v>0</v></c><c r=\"D4\" "
              "t=\"str\"><f>A1</f><v>" +
                  link(8) + "</v></c><c r=\"G12\" t=\"d\"><v>2024-06-11T00:00:00</v></c></row>",
              "C3:G12");
    // Row 1048576 and column XFD are the last row and column a .xlsx sheet can address, while the
    // dimension claims only A1.
    const QByteArray far = sheet("<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>" + link(9) +
                                     "</t></is></c></row>",
                                 "A1");
    // The workbook lists the sheet bound to rId3 before Sheet1 (rId1).
    const QByteArray chartFirst =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + QByteArray(kMain) +
        " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"Chart1\" sheetId=\"2\" r:id=\"rId3\"/><sheet name=\"Sheet1\" sheetId=\"1\" "
        "r:id=\"rId1\"/>"
        "</sheets></workbook>";
    // Adds the rId3 chartsheet relationship to the workbook relations that
    // fuzz::workbookRelations() returns.
    QByteArray chartRels = fuzz::workbookRelations();
    chartRels.replace(
        "</Relationships>",
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/chartsheet\" Target=\"chartsheets/sheet1.xml\"/></Relationships>");
    return {
        {"shared", {sheet(sharedRows, "A1:A5"), strings(sharedLinks)}},
        {"inline", {sheet(inlineRows)}},
        {"typed", {typed, rich}},
        {"far", {far}},
        {"chartfirst", {sheet(sharedRows), strings(sharedLinks), chartRels, chartFirst}},
        {"empty", {sheet(QByteArray())}},
    };
}

} // namespace

void writeWorkbooks(SeedWriter &out, const char *fixtureFolder)
{
    // All packages are built in this directory, which is deleted with its contents when the
    // function returns.
    QTemporaryDir temp;
    for (const Workbook &w : workbooks()) {
        const QString name = QString::fromLatin1(w.name);
        // The parts seed is every part joined by a NUL byte, in the order the entry lists them.
        out.add(QStringLiteral("xlsxparts"), name + QStringLiteral(".parts"), w.parts.join('\0'));
        for (bool deflate : {false, true}) {
            const QString path = temp.filePath(name + QStringLiteral(".xlsx"));
            // Removing the file first means each pass, stored and then deflated, starts with no
            // file at the path.
            QFile::remove(path);
            QFile file(path);
            // A package is added only when the zip is written and can be read back; otherwise that
            // variant is skipped without a message.
            if (fuzz::writeZip(path, fuzz::workbookMembers(w.parts), deflate) &&
                file.open(QIODevice::ReadOnly))
                out.add(QStringLiteral("xlsx"),
                        name + (deflate ? QStringLiteral("-deflated.xlsx") : QStringLiteral("-stored.xlsx")),
                        file.readAll());
        }
    }
    const QDir fixtures(QString::fromLocal8Bit(fixtureFolder));
    // The "*.xls" filter matches whole names, so .xlsx files do not fall into the xls kind as
    // well.
    for (const char *suffix : {"xlsx", "xls"}) {
        const QString kind = QString::fromLatin1(suffix);
        for (const QString &entry : fixtures.entryList({QStringLiteral("*.") + kind}, QDir::Files)) {
            QFile file(fixtures.filePath(entry));
            if (file.open(QIODevice::ReadOnly))
                out.add(kind, QStringLiteral("fixture-") + entry, file.readAll());
        }
    }
}

} // namespace seeds
