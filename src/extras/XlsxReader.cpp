/*
 * Opens an .xlsx file and loads its first worksheet into m_cells. load() follows the package's
 * root relationships to the workbook part, takes the sheet ids in tab order and matches them
 * against the workbook's relationships to find the first worksheet. It reads the shared string
 * table if one is related, then hands the sheet's XML to XlsxSheetParser, which fills m_cells
 * directly. The used range is then derived from the recorded dimension and the cells.
 */
#include "extras/XlsxReader.h"

#include "extras/XlsxPackage.h"
#include "extras/XlsxSheetParser.h"
#include "extras/XlsxStrings.h"
#include "extras/XlsxXmlWalker.h"

#include <QXmlStreamReader>
#include <algorithm>

namespace {

bool hasType(const XlsxPackage::Relation &relation, const char *kind)
{
    // Only the last segment of the type URI is compared, so any namespace before it matches; for
    // example, any type ending in "/worksheet" passes.
    return relation.type.endsWith(QLatin1Char('/') + QLatin1String(kind));
}

// The relationship ids of the workbook's <sheet> elements, in tab order.
bool readSheetIds(const QByteArray &data, QStringList &ids, QString &error)
{
    QXmlStreamReader xml(data);
    XlsxXmlWalker walker;
    while (walker.next(xml)) {
        if (!xml.isStartElement() || xml.name() != QLatin1String("sheet"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        for (const QXmlStreamAttribute &attribute : attributes) {
            // The id is matched by its local name and a namespace ending in "relationships",
            // whatever prefix the file binds; other id attributes are ignored.
            if (attribute.name() == QLatin1String("id") &&
                attribute.namespaceUri().endsWith(QLatin1String("relationships")))
                ids << attribute.value().toString();
        }
    }
    if (!walker.ok(xml)) {
        error = QStringLiteral("workbook: ") + walker.errorText(xml);
        return false;
    }
    return true;
}

} // namespace

bool XlsxReader::open(const QString &path)
{
    close();
    const bool loaded = load(path);
    if (!loaded)
        close();
    return loaded;
}

bool XlsxReader::load(const QString &path)
{
    XlsxPackage package;
    if (!package.open(path))
        return fail(package.errorText());

    QVector<XlsxPackage::Relation> relations;
    if (!package.relations(QString(), relations))
        return fail(package.errorText());
    // This default holds when the root relationships name no office document.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const auto &relation : relations) {
        if (hasType(relation, "officeDocument")) {
            workbookPart = relation.target;
            break;
        }
    }

    QByteArray data;
    QStringList sheetIds;
    QString error;
    if (!package.read(workbookPart, kPartLimit, data))
        return fail(package.errorText());
    if (!readSheetIds(data, sheetIds, error))
        return fail(error);
    // The same vector is refilled, now with the workbook part's relationships.
    if (!package.relations(workbookPart, relations))
        return fail(package.errorText());

    // Chart sheets stand in the same list; the first worksheet is wanted.
    QString sheetPart;
    for (const QString &id : sheetIds) {
        const auto it = std::find_if(relations.cbegin(), relations.cend(),
                                     [&id](const XlsxPackage::Relation &r) { return r.id == id; });
        // An id without a matching relationship, or one whose relationship is not a worksheet, is
        // skipped.
        if (it != relations.cend() && hasType(*it, "worksheet")) {
            sheetPart = it->target;
            break;
        }
    }
    if (sheetPart.isEmpty())
        return fail(QStringLiteral("the workbook has no worksheet"));

    QVector<QString> shared;
    // Only the first shared-strings relation is read; without one the table stays empty, and
    // shared-string cells come out as empty strings.
    for (const auto &relation : relations) {
        if (!hasType(relation, "sharedStrings"))
            continue;
        if (!package.read(relation.target, kSharedStringsLimit, data))
            return fail(package.errorText());
        if (!xlsx_strings::readTable(data, shared, error))
            return fail(error);
        break;
    }

    if (!package.read(sheetPart, kSheetLimit, data))
        return fail(package.errorText());
    package.close();
    // The parser works only on the bytes already read into data.
    XlsxSheetParser parser(shared, m_cells);
    if (!parser.parse(data))
        return fail(parser.errorText());
    // The sheet's bytes are released before the cells are finished.
    data.clear();
    m_cells.finish();

    // The used range: the recorded one, widened to every cell with a value.
    XlsxSheetParser::Range range;
    const bool recorded = parser.dimension(range);
    if (!m_cells.isEmpty()) {
        // Without a recorded dimension, the cells' own extent is the range.
        if (!recorded)
            range = {m_cells.minRow(), m_cells.minColumn(), m_cells.maxRow(), m_cells.maxColumn()};
        // A recorded A1:C3 with a value at E10 widens to rows 1 to 10 and columns 1 to 5, giving a
        // row count of 10.
        range.firstRow = std::min(range.firstRow, m_cells.minRow());
        range.firstColumn = std::min(range.firstColumn, m_cells.minColumn());
        range.lastRow = std::max(range.lastRow, m_cells.maxRow());
        range.lastColumn = std::max(range.lastColumn, m_cells.maxColumn());
    } else if (!recorded) {
        // A sheet with neither a dimension nor any cells reads as the single cell A1.
        range = {1, 1, 1, 1};
    }
    m_firstRow = range.firstRow;
    m_firstColumn = range.firstColumn;
    m_rowCount = range.lastRow - range.firstRow + 1;
    return true;
}

void XlsxReader::close()
{
    m_cells = SheetCells();
    m_firstRow = 1;
    m_firstColumn = 1;
    m_rowCount = 0;
}
