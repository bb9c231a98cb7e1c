/*
 * Builds the six-column results table from a single list of header texts and design widths, and
 * appends one formatted row per result. The widths go to a ColumnFitter made for this table.
 */
#include "engine/ResultsTable.h"

#include "ui/ColumnFitter.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <iterator>

namespace {

struct ColumnSpec
{
    const char *header;
    int width;
};

// Column order here must match the Column enum and the texts array in appendResult.
const ColumnSpec kColumns[] = {{"商品名称", 130}, {"商品链接", 90}, {"试用份数", 70},
                               {"申请人数", 70},  {"申请状态", 70}, {"用户", 120}};

} // namespace

ResultsTable::ResultsTable(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->setObjectName(QStringLiteral("tableHeader"));
    setFocusPolicy(Qt::NoFocus);
    setColumnCount(int(std::size(kColumns)));
    QStringList headers;
    for (const ColumnSpec &column : kColumns)
        headers << QString::fromUtf8(column.header);
    setHorizontalHeaderLabels(headers);
    QVector<int> widths;
    for (const ColumnSpec &column : kColumns)
        widths << column.width;
    // The fitter gets the design widths in column order, and the table keeps no pointer to it.
    new ColumnFitter(this, widths);
    horizontalHeader()->setFixedHeight(25);
    horizontalHeader()->setSectionsClickable(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize ResultsTable::sizeHint() const
{
    // The width comes from QTableWidget, but the height asked for is only the minimum, so layouts
    // do not enlarge the table.
    return QSize(QTableWidget::sizeHint().width(), minimumSizeHint().height());
}

void ResultsTable::appendResult(const ResultRow &row)
{
    const int index = rowCount();
    // The scroll value is set before the row is inserted, to the new row index plus 2.
    verticalScrollBar()->setValue(index + 2);
    insertRow(index);
    const QString texts[] = {row.title, row.link, row.fenshu, row.renshu, row.status, row.user};
    // texts holds six entries, matching the column count set from kColumns.
    for (int column = 0; column < columnCount(); ++column) {
        auto *item = new QTableWidgetItem(texts[column]);
        item->setTextAlignment(Qt::AlignCenter);
        // Narrow columns cut long texts; the whole text shows on hover.
        item->setToolTip(texts[column]);
        if (column == LinkColumn)
            item->setForeground(QBrush(QColor(0, 0, 255)));
        if (column == StatusColumn) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
            item->setForeground(QBrush(QColor(255, 0, 0)));
        }
        setItem(index, column, item);
    }
}
