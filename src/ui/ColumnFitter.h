#pragma once
// Keeps every column of a table in view: whenever the table's visible area
// changes width, the columns get their design widths where those fit, else
// widths shrunk in proportion (ui::fittedColumnWidths). Nothing is then left
// outside the visible area for a click to scroll to.

#include <QObject>
#include <QVector>

class QTableView;

class ColumnFitter : public QObject
{
    Q_OBJECT
public:
    // Owned by the table; applies the widths at once.
    ColumnFitter(QTableView *table, QVector<int> designWidths);

    void fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *m_table;
    // The table's viewport, compared by address only: its events may still
    // come while the table is being destroyed.
    QObject *m_viewport;
    QVector<int> m_design;
};
