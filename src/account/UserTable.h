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

// Adds, in one transaction, a row for every record whose account has no row
// with that password yet (also within records). Returns the rows added.
// A password that cannot be protected is not stored.
int addUsers(const QList<AccountRecord> &records);

// Deletes every row.
bool clearUsers();

// The password a stored mpasswd value stands for.
QString storedPassword(const QString &stored);

} // namespace account
