#pragma once
// The cells of one worksheet that hold a value, kept compactly: sixteen
// bytes per cell plus the text. String texts share their data with the
// shared-strings table they come from; other values are kept as their
// written text in one byte pool. Lookup by binary search after finish().

#include "extras/WorkbookReader.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class SheetCells
{
public:
    // False when the cell limit is reached.
    bool addString(int row, int column, const QString &text);
    bool addOther(int row, int column, const QString &text);
    // Sorts the cells by row and column; call once after the last add.
    void finish();

    WorkbookCell cell(int row, int column) const;
    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return m_entries.size(); }

    // Bounding box of the cells with a value (valid when not empty).
    int minRow() const { return m_minRow; }
    int maxRow() const { return m_maxRow; }
    int minColumn() const { return m_minColumn; }
    int maxColumn() const { return m_maxColumn; }

private:
    struct Entry
    {
        quint32 row;
        quint16 column;
        bool isString;
        quint32 index;  // into m_strings, or offset into m_pool
        quint32 length; // bytes in m_pool
    };
    bool add(const Entry &entry);

    QVector<Entry> m_entries;
    QVector<QString> m_strings;
    QByteArray m_pool;
    int m_minRow = 0;
    int m_maxRow = 0;
    int m_minColumn = 0;
    int m_maxColumn = 0;
};
