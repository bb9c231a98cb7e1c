/*
 * Sets a table's column widths from design widths through ui::fittedColumnWidths, once on
 * construction and again on every resize of the viewport that the event filter sees.
 */
#include "ui/ColumnFitter.h"

#include "ui/ScreenFit.h"

#include <QEvent>
#include <QTableView>

ColumnFitter::ColumnFitter(QTableView *table, QVector<int> designWidths)
    : QObject(table), m_table(table), m_viewport(table->viewport()), m_design(std::move(designWidths))
{
    // The visible area also narrows when the vertical scroll bar appears.
    table->viewport()->installEventFilter(this);
    fit();
}

void ColumnFitter::fit()
{
    const QVector<int> widths = ui::fittedColumnWidths(m_design, m_table->viewport()->width());
    for (int column = 0; column < widths.size(); ++column)
        m_table->setColumnWidth(column, widths[column]);
}

bool ColumnFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        fit();
    // The event is passed on, never consumed, so the viewport still handles its own resize.
    return QObject::eventFilter(watched, event);
}
