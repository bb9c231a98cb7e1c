#pragma once
// The per-account tally of a run: for every account that reached a product,
// how many applications succeeded, were skipped and failed, and the last
// status. Only successes become rows of the results table; the tally shows
// at once an account that never succeeds (no bound shopping account, a
// shopping account shared with another account, an expired login).

#include <QList>
#include <QString>

namespace engine {

enum class TallyKind {
    Success, // "申请成功"
    Skipped, // nothing sent or already applied for ("已申请")
    Failed   // every other status: the site refused the application
};

TallyKind tallyKind(const QString &status);

// Statuses counted by their kind: a run's counts and each account's.
struct StatusCounts
{
    int successes = 0;
    int skipped = 0;
    int failed = 0;
    void add(const QString &status);
    int total() const { return successes + skipped + failed; }
};

struct AccountCounts : StatusCounts
{
    QString account;
    QString lastStatus;
};

class AccountTally
{
public:
    // Counts one outcome; returns the account's row (in order of first outcome).
    int record(const QString &account, const QString &status);
    const QList<AccountCounts> &rows() const { return m_rows; }

private:
    QList<AccountCounts> m_rows;
};

} // namespace engine
