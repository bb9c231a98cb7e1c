#pragma once
// The trial page's small per-account table: account, successes, skipped,
// failed and last status, one row per account, updated with every outcome
// of the run (engine::AccountTally).

#include "engine/AccountTally.h"

#include <QTableWidget>

class TallyTable : public QTableWidget
{
    Q_OBJECT
public:
    enum Column { AccountColumn, SuccessColumn, SkippedColumn, FailedColumn, StatusColumn };

    explicit TallyTable(QWidget *parent);

    const engine::AccountTally &tally() const { return m_tally; }
    // Small: the results table gets the room, the tally what is left.
    QSize sizeHint() const override;

public slots:
    // One application outcome of an account.
    void slotApplicationResult(QString account, QString status);

private:
    engine::AccountTally m_tally;
};
