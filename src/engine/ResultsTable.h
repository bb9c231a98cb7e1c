#pragma once
// The results table of the trial page: six columns (title, link, copies,
// applicants, status, user) with their design widths, shrunk in proportion
// where the table is narrower, and a light blue header. Rows are only ever
// appended, one per successful application, and never removed.

#include <QString>
#include <QTableWidget>

struct ResultRow
{
    QString title;
    QString link;
    QString fenshu;
    QString renshu;
    QString status;
    QString user;
};

class ResultsTable : public QTableWidget
{
    Q_OBJECT
public:
    enum Column { TitleColumn, LinkColumn, CopiesColumn, ApplicantsColumn, StatusColumn, UserColumn };

    explicit ResultsTable(QWidget *parent);

    // Scrolls to the row after the new one, then appends the row with every
    // cell centred, the link blue and the status bold and red.
    void appendResult(const ResultRow &row);

    // Modest: the table takes whatever height the page has left, and no
    // more than that is asked of a small screen.
    QSize sizeHint() const override;
};
