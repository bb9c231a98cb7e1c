#pragma once
// Reads the worksheet part of an .xlsx package: every cell with a value
// into a SheetCells store, and the <dimension> range the writer recorded.
// Rows and cells without an "r" attribute follow the one before them.

#include <QString>
#include <QStringRef>
#include <QVector>

class QXmlStreamReader;
class SheetCells;
class XlsxXmlWalker;

class XlsxSheetParser
{
public:
    struct Range
    {
        int firstRow = 0;
        int firstColumn = 0;
        int lastRow = 0;
        int lastColumn = 0;
    };

    XlsxSheetParser(const QVector<QString> &sharedStrings, SheetCells &cells);

    // False on malformed XML, a reference outside the sheet or too many cells.
    bool parse(const QByteArray &data);
    // The recorded range; false when it was missing, malformed or just "A1"
    // (what writers put when they do not know the range).
    bool dimension(Range &range) const;
    QString errorText() const { return m_error; }

    // "C3" → row 3, column 3; false for anything that is no cell of a sheet.
    static bool parseReference(const QStringRef &ref, int &row, int &column);

private:
    bool startRow(const QXmlStreamReader &xml);
    bool readCell(QXmlStreamReader &xml, XlsxXmlWalker &walker);
    void readDimension(const QStringRef &ref);
    bool fail(const QString &error);

    const QVector<QString> &m_shared;
    SheetCells &m_cells;
    int m_row = 0;
    int m_column = 0;
    bool m_hasDimension = false;
    Range m_dimension;
    QString m_error;
};
