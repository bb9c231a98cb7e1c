/*
 * Sorts status texts into success, skipped (already applied) or failed. Keeps one row per account
 * in first-seen order, each with its counts and latest status.
 */
#include "engine/AccountTally.h"

#include "engine/ApplyTexts.h"

namespace engine {

TallyKind tallyKind(const QString &status)
{
    if (status == texts::statusSuccess())
        return TallyKind::Success;
    if (status == texts::statusApplied())
        return TallyKind::Skipped;
    return TallyKind::Failed;
}

void StatusCounts::add(const QString &status)
{
    switch (tallyKind(status)) {
    case TallyKind::Success:
        ++successes;
        break;
    case TallyKind::Skipped:
        ++skipped;
        break;
    case TallyKind::Failed:
        ++failed;
        break;
    }
}

// Linear search by account, appending a row for a new one; accounts A, B, A return rows 0, 1, 0.
int AccountTally::record(const QString &account, const QString &status)
{
    int row = 0;
    while (row < m_rows.size() && m_rows.at(row).account != account)
        ++row;
    if (row == m_rows.size()) {
        AccountCounts fresh;
        fresh.account = account;
        m_rows.append(fresh);
    }
    AccountCounts &counts = m_rows[row];
    counts.add(status);
    counts.lastStatus = status;
    return row;
}

} // namespace engine
