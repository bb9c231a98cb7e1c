/*
 * Streams one worksheet's XML and adds each cell's value to the SheetCells it was given, looking
 * up shared-string indexes in the table passed in. The XlsxXmlWalker's depth separates top-level
 * children from rows and cells. A <dimension> is kept as the recorded range, and rows and cells
 * inside <sheetData> go to startRow() and readCell(). m_row and m_column hold the last position,
 * so rows and cells without an r attribute follow on from the previous one.
 */
#include "extras/XlsxSheetParser.h"

#include "extras/SheetCells.h"
#include "extras/WorkbookReader.h"
#include "extras/XlsxStrings.h"
#include "extras/XlsxXmlWalker.h"

#include <QXmlStreamReader>
#include <algorithm>

namespace {

// Element depths inside <worksheet>.
const int kSheetChild = 2; // <dimension>, <sheetData>
const int kRow = 3;
const int kCell = 4;
const int kCellChild = 5; // <v>, <is>, <f>

} // namespace

XlsxSheetParser::XlsxSheetParser(const QVector<QString> &sharedStrings, SheetCells &cells)
    : m_shared(sharedStrings), m_cells(cells)
{
}

bool XlsxSheetParser::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool XlsxSheetParser::parseReference(const QStringRef &ref, int &row, int &column)
{
    int i = 0;
    column = 0;
    // At most four letters are taken, which keeps the base-26 sum small; a column beyond
    // kMaxColumns then fails just below.
    while (i < ref.size() && i < 4) {
        const ushort c = ref.at(i).toUpper().unicode();
        if (c < 'A' || c > 'Z')
            break;
        // Letters count from 1 in base 26: "AB" is 1 × 26 + 2 = 28.
        column = column * 26 + (c - 'A' + 1);
        ++i;
    }
    if (i == 0 || column > WorkbookReader::kMaxColumns)
        return false;
    const QStringRef digits = ref.mid(i);
    bool ok = false;
    // More than seven digits is refused outright. toInt() accepts a sign, so a '+' is refused here
    // and a '-' fails the row bound. "C12" gives column 3, row 12.
    row = digits.size() <= 7 ? digits.toInt(&ok) : 0;
    return ok && !digits.startsWith(QLatin1Char('+')) && row >= 1 && row <= WorkbookReader::kMaxRows;
}

bool XlsxSheetParser::parse(const QByteArray &data)
{
    QXmlStreamReader xml(data);
    XlsxXmlWalker walker;
    bool inSheetData = false;
    while (walker.next(xml)) {
        // Once the depth drops below the top-level children, sheetData mode ends, so rows outside
        // <sheetData> are ignored.
        if (xml.isEndElement() && walker.depth() < kSheetChild)
            inSheetData = false;
        if (!xml.isStartElement())
            continue;
        const int depth = walker.depth();
        if (depth == kSheetChild) {
            if (xml.name() == QLatin1String("dimension"))
                readDimension(xml.attributes().value(QLatin1String("ref")));
            // Each new top-level child sets the mode afresh.
            inSheetData = xml.name() == QLatin1String("sheetData");
        } else if (inSheetData && depth == kRow && xml.name() == QLatin1String("row")) {
            if (!startRow(xml))
                return false;
        } else if (inSheetData && depth == kCell && xml.name() == QLatin1String("c")) {
            if (!readCell(xml, walker))
                return false;
        }
    }
    if (!walker.ok(xml))
        return fail(QStringLiteral("worksheet: ") + walker.errorText(xml));
    return true;
}

void XlsxSheetParser::readDimension(const QStringRef &ref)
{
    const QVector<QStringRef> ends = ref.split(QLatin1Char(':'));
    // A bare reference such as "B2" counts as both ends; more than one colon leaves the dimension
    // unrecorded.
    if (ends.isEmpty() || ends.size() > 2)
        return;
    Range r;
    if (!parseReference(ends.first(), r.firstRow, r.firstColumn) ||
        !parseReference(ends.last(), r.lastRow, r.lastColumn))
        return;
    // Reversed ends are put in order: "C5:A1" becomes A1:C5.
    if (r.firstRow > r.lastRow)
        std::swap(r.firstRow, r.lastRow);
    if (r.firstColumn > r.lastColumn)
        std::swap(r.firstColumn, r.lastColumn);
    // A dimension ending at A1 is treated as not recorded, so load() falls back to the cells' own
    // extent.
    if (r.lastRow == 1 && r.lastColumn == 1)
        return;
    m_dimension = r;
    m_hasDimension = true;
}

bool XlsxSheetParser::dimension(Range &range) const
{
    if (m_hasDimension)
        range = m_dimension;
    return m_hasDimension;
}

bool XlsxSheetParser::startRow(const QXmlStreamReader &xml)
{
    const QStringRef r = xml.attributes().value(QLatin1String("r"));
    bool ok = true;
    // A row without r follows the previous one.
    const int row = r.isEmpty() ? m_row + 1 : r.toInt(&ok);
    if (!ok || row < 1 || row > WorkbookReader::kMaxRows)
        return fail(QStringLiteral("worksheet: row %1 is outside the sheet")
                        .arg(r.isEmpty() ? QString::number(row) : r.toString()));
    m_row = row;
    // Column 0 makes the row's first cell without r land in column 1.
    m_column = 0;
    return true;
}

bool XlsxSheetParser::readCell(QXmlStreamReader &xml, XlsxXmlWalker &walker)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const QStringRef ref = attributes.value(QLatin1String("r"));
    int row = m_row;
    // Without r, a cell takes the next column: after B4, a bare <c> becomes C4.
    int column = m_column + 1;
    if (!ref.isEmpty() ? !parseReference(ref, row, column) : column > WorkbookReader::kMaxColumns)
        return fail(QStringLiteral("worksheet: cell %1 is outside the sheet").arg(ref.toString()));
    m_column = column;
    const QString type = attributes.value(QLatin1String("t")).toString();

    QString value;
    QString inlineText;
    bool hasValue = false;
    bool hasInline = false;
    // The cell's children are consumed here up to its end tag. Only direct children count, so <f>
    // is passed over and a formula cell keeps its cached <v>.
    while (walker.next(xml)) {
        if (xml.isEndElement() && walker.depth() < kCell)
            break;
        if (!xml.isStartElement() || walker.depth() != kCellChild)
            continue;
        if (xml.name() == QLatin1String("v")) {
            value = walker.readText(xml);
            hasValue = true;
        } else if (xml.name() == QLatin1String("is")) {
            inlineText = xlsx_strings::readItem(xml, walker);
            hasInline = true;
        }
    }
    // A cell broken off by an XML error adds nothing.
    if (xml.hasError())
        return true; // parse() reports it

    bool added = true;
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        // An index that is not a number or lies outside the table still adds a string cell, but an
        // empty one.
        if (hasValue)
            added = m_cells.addString(
                row, column, ok && index >= 0 && index < m_shared.size() ? m_shared.at(index) : QString());
    } else if (type == QLatin1String("inlineStr")) {
        // The <is> text wins over a <v> when both appear.
        if (hasInline || hasValue)
            added = m_cells.addString(row, column, hasInline ? inlineText : value);
    } else if (type == QLatin1String("str")) {
        if (hasValue)
            added = m_cells.addString(row, column, value);
    } else if (hasValue && !value.isEmpty()) {
        // Non-string cells with no value text are left out; a boolean "1" becomes TRUE and
        // anything else becomes FALSE.
        if (type == QLatin1String("b"))
            value = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        added = m_cells.addOther(row, column, value);
    }
    if (!added)
        return fail(QStringLiteral("worksheet: more than %1 cells").arg(WorkbookReader::kMaxCells));
    return true;
}
