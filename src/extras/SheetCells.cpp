/*
 * Collects a worksheet's value cells while a reader parses it, then answers lookups. The add
 * methods append in arrival order and widen the bounding box; finish sorts by row, then column, so
 * cell() can use binary search. Before finish, cell() can miss cells that arrived out of order.
 */
#include "extras/SheetCells.h"

#include <algorithm>

namespace {

// A template, so the same order compares two entries in finish and an entry with the lookup key in
// cell().
template <typename A, typename B> bool before(const A &a, const B &b)
{
    return a.row < b.row || (a.row == b.row && a.column < b.column);
}

} // namespace

bool SheetCells::addString(int row, int column, const QString &text)
{
    // Checked before the text is kept, so a refused cell adds nothing to m_strings or m_pool.
    if (m_entries.size() >= WorkbookReader::kMaxCells)
        return false;
    m_strings.append(text);
    return add({quint32(row), quint16(column), true, quint32(m_strings.size() - 1), 0});
}

bool SheetCells::addOther(int row, int column, const QString &text)
{
    if (m_entries.size() >= WorkbookReader::kMaxCells)
        return false;
    const QByteArray bytes = text.toUtf8();
    // The offset is the pool size before appending: with 5 bytes pooled, "1.5" gets offset 5 and
    // length 3.
    const quint32 offset = quint32(m_pool.size());
    m_pool.append(bytes);
    return add({quint32(row), quint16(column), false, offset, quint32(bytes.size())});
}

bool SheetCells::add(const Entry &entry)
{
    const int row = int(entry.row);
    const int column = int(entry.column);
    // The first cell sets all four bounds; the initial zeros would otherwise pull the minimums
    // down to 0.
    if (m_entries.isEmpty()) {
        m_minRow = m_maxRow = row;
        m_minColumn = m_maxColumn = column;
    } else {
        m_minRow = std::min(m_minRow, row);
        m_maxRow = std::max(m_maxRow, row);
        m_minColumn = std::min(m_minColumn, column);
        m_maxColumn = std::max(m_maxColumn, column);
    }
    m_entries.append(entry);
    return true;
}

void SheetCells::finish()
{
    // Spreadsheet programs write cells in order; other writers need not.
    if (!std::is_sorted(m_entries.cbegin(), m_entries.cend(), before<Entry, Entry>))
        std::stable_sort(m_entries.begin(), m_entries.end(), before<Entry, Entry>);
}

WorkbookCell SheetCells::cell(int row, int column) const
{
    struct Key
    {
        quint32 row;
        quint32 column;
    };
    // Rows below 1 and columns outside 1 .. kMaxColumns are answered as empty without a search.
    if (row < 1 || column < 1 || column > WorkbookReader::kMaxColumns)
        return {};
    const Key key{quint32(row), quint32(column)};
    const auto it = std::lower_bound(m_entries.cbegin(), m_entries.cend(), key, before<Entry, Key>);
    // lower_bound gives the first entry not before the key; it is the cell only when row and
    // column both match.
    if (it == m_entries.cend() || it->row != key.row || it->column != key.column)
        return {};
    if (it->isString)
        return {m_strings.at(int(it->index)), true};
    return {QString::fromUtf8(m_pool.constData() + it->index, int(it->length)), false};
}
