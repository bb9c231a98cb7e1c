#pragma once
// The texts of the two fatal start-up failures (a missing settings file and
// a database that cannot be opened anywhere) and of an update hand-off that
// cannot start the updater. Kept in one place so that the settings holder,
// the main window and the tests use the same words.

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

// The update hand-off found no executable updater; the program keeps running.
QString updaterMissingMessage(const QString &supportNumber);
// An installed program found an updater that this user could replace, and
// does not start it; the program keeps running.
QString updaterUnsafeMessage();

} // namespace startup_texts
