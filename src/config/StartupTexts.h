#pragma once
// The texts of the two fatal start-up failures: a missing settings file and
// a database that cannot be opened anywhere. Kept in one place so that the
// settings holder, the main window and the tests use the same words.

#include <QString>

namespace startup_texts {

// Caption of both message boxes.
QString caption();

// Missing settings file: the log word and the message box text.
QString missingSettingsLog();
QString missingSettingsMessage(const QString &supportNumber);

// No database file could be opened: the log word and the message box text.
QString databaseMissingLog();
QString databaseFailureMessage(const QString &supportNumber);
// The database is locked by another program (buttons "重试" and "退出").
QString databaseBusyMessage(const QString &path);
// A damaged database was moved aside and a fresh one started.
QString databaseDamagedMessage(const QString &keptAs);
// The database's tables could not be written (a full disk).
QString databaseUnwritableMessage(const QString &path);

} // namespace startup_texts
