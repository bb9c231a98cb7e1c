/*
 * Shows one row per account with its success, skipped and failed counts and last status. The row
 * is rebuilt from the account tally each time a result arrives.
 */
#include "engine/TallyTable.h"

#include "ui/ColumnFitter.h"

#include <QHeaderView>

namespace {

// At least the header and four account rows show; more rows scroll.
const int kLeastRows = 4;

} // namespace

TallyTable::TallyTable(QWidget *parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("tallyTable"));
    // The results table's header look, from the application style sheet: the
    // header is named before the columns are made, which polishes it.
    horizontalHeader()->setObjectName(QStringLiteral("tableHeader"));
    setColumnCount(5);
    setHorizontalHeaderLabels({QStringLiteral("账号"), QStringLiteral("成功"), QStringLiteral("跳过"),
                               QStringLiteral("失败"), QStringLiteral("最后状态")});
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    // Rows are the font height plus 6 pixels, and the same value sizes the minimum height below.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setFixedHeight(25);
    horizontalHeader()->setSectionsClickable(false);
    new ColumnFitter(this, {120, 50, 50, 50, 280});
    // The minimum height is the 25-pixel header plus four rows plus the frame on both sides; with
    // a 14-pixel font that is 25 + 4 × 20 plus the frames.
    setMinimumHeight(25 + kLeastRows * verticalHeader()->defaultSectionSize() + 2 * frameWidth());
}

QSize TallyTable::sizeHint() const
{
    // Asks only for the minimum height, so the table stays at four rows unless the layout gives it
    // more.
    return QSize(QTableWidget::sizeHint().width(), minimumHeight());
}

void TallyTable::slotApplicationResult(QString account, QString status)
{
    // record gives the account's index in the tally rows; a row index at or past the end means a
    // new account, so a table row is inserted for it.
    const int row = m_tally.record(account, status);
    if (row >= rowCount())
        insertRow(row);
    const engine::AccountCounts &counts = m_tally.rows().at(row);
    const QString texts[] = {counts.account, QString::number(counts.successes),
                             QString::number(counts.skipped), QString::number(counts.failed),
                             counts.lastStatus};
    // Every cell of the row is replaced with a new item, and the failed count turns red once it is
    // above 0.
    for (int column = 0; column < columnCount(); ++column) {
        auto *cell = new QTableWidgetItem(texts[column]);
        cell->setTextAlignment(Qt::AlignCenter);
        cell->setToolTip(texts[column]);
        if (column == FailedColumn && counts.failed > 0)
            cell->setForeground(QColor(255, 0, 0));
        setItem(row, column, cell);
    }
}
