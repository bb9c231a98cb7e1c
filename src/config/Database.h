#pragma once
// The local SQLite database: one process-wide connection of the "QSQLITE"
// driver under Qt's default connection name, reached by every query of the
// program through QSqlDatabase::database(). The file "kestrova.dll" lies in
// the per-user data folder "Kestrov", else in the program folder.
//
// Plain functions in namespace db; no state is kept here besides Qt's own
// connection registry.

#include <QString>

class QSqlError;

namespace db {

// Table names, for the queries of other pages.
constexpr char kTableResult[] = "tbResult";
constexpr char kTableSucess[] = "tbSucess";
constexpr char kTableLiuyan[] = "tbliuyan";
constexpr char kTableUsers[] = "tbUsers";
constexpr char kTableExcelPath[] = "tbexcelpath";
// The workbook whose start-up import has begun and not yet ended.
constexpr char kTableExcelReading[] = "tbexcelreading";

// The file name of the database in either place.
constexpr char kFileName[] = "kestrova.dll";

// Statements wait this long for a lock another connection holds, then fail.
constexpr int kBusyTimeoutMs = 1000;

enum class StartStatus {
    Opened,     // the database is open and has every table
    Busy,       // another program holds the database locked; nothing else was opened
    Unwritable, // the database opened but its tables could not be written (a full disk)
    Failed      // no place could be used
};

struct StartReport
{
    StartStatus status = StartStatus::Failed;
    QString path;        // the database file used (or the last one tried)
    QString damagedCopy; // where a damaged database was kept; empty when none was found
};

// Opens (or creates) the database, ensures every table, keeps exactly one
// result row for today with its error counter at 0, and upgrades an old
// success table. The per-user file comes first (mode 0600 in a 0700
// folder), the program folder's second. An existing file that fails
// SQLite's quick integrity check (damaged pages, a damaged header, cut
// short, or no database at all) is moved aside under the name
// "<file>.damaged-yyyyMMdd-hhmmss" and a fresh database takes its place.
// A database locked by another program is reported as busy, never replaced
// by another place. An empty appDir means the folder of the running
// executable.
StartReport startDatabase(const QString &appDir = QString());
// Whether an error means that another connection holds the database locked.
bool isBusy(const QSqlError &error);

// startDatabase() reduced to whether the database is open.
bool start(const QString &appDir = QString());

// Deletes the result rows of earlier days.
void removeOldResults();

// Makes sure the program's own user can write the program folder it owns;
// nobody else gains any right. Failures ignored.
void grantProgramFolderAccess(const QString &appDir = QString());

} // namespace db
