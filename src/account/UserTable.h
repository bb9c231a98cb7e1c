#pragma once
// The accounts of the multi-account page in the table tbUsers (columns
// muser, mpasswd) of the process-wide database connection. Passwords are
// stored as protected text; a stored value that cannot be unprotected is an
// old row holding the password itself, and reads as it is. Values are always
// bound, never written into the statement.

#include "account/AccountRecord.h"

#include <QList>

namespace account {

// Every row in table order (the order of insertion), passwords in the clear.
QList<AccountRecord> readUsers();
// At most limit rows after the row *lastRow in table order (0: from the
// first); *lastRow moves to the last row returned.
QList<AccountRecord> readUsersAfter(qint64 *lastRow, int limit);

struct StoreResult
{
    QList<AccountRecord> added; // the records that got a row, in order
    bool refused = false;       // the database refused the write: nothing was stored
    bool busy = false;          // ... because another program holds it locked
};

// Adds, in one transaction, a row for every record whose account has no row
// with that password yet (also within records). A password that cannot be
// protected is not stored. The write lock is taken first, so a database
// that another program holds waits once (db::kBusyTimeoutMs) and refuses;
// any refused statement rolls the whole import back.
StoreResult storeUsers(const QList<AccountRecord> &records);
// storeUsers() reduced to the number of rows added (0 when refused).
int addUsers(const QList<AccountRecord> &records);

// Deletes every row. False when the database refused it (*busy: because
// another program holds it locked).
bool clearUsers(bool *busy = nullptr);

// The password a stored mpasswd value stands for.
QString storedPassword(const QString &stored);

} // namespace account
