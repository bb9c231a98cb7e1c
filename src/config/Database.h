#pragma once
// The local SQLite database: one process-wide connection of the "QSQLITE"
// driver under Qt's default connection name, reached by every query of the
// program through QSqlDatabase::database(). The file "kestrova.dll" lies in
// the per-user data folder "Kestrov", else in the program folder.
//
// Plain functions in namespace db; no state is kept here besides Qt's own
// connection registry.

#include <QString>

namespace db {

// Table names, for the queries of other pages.
constexpr char kTableResult[] = "tbResult";
constexpr char kTableSucess[] = "tbSucess";
constexpr char kTableLiuyan[] = "tbliuyan";
constexpr char kTableUsers[] = "tbUsers";
constexpr char kTableExcelPath[] = "tbexcelpath";

// The file name of the database in either place.
constexpr char kFileName[] = "kestrova.dll";

// Opens (or creates) the database, ensures every table, keeps exactly one
// result row for today with its error counter at 0, and upgrades an old
// success table. An existing file that is not an SQLite database is left
// untouched and the next place is tried. An empty appDir means the folder
// of the running executable. False when no place could be used.
bool start(const QString &appDir = QString());

// Deletes the result rows of earlier days.
void removeOldResults();

// Makes sure the program's own user can write the program folder it owns;
// nobody else gains any right. Failures ignored.
void grantProgramFolderAccess(const QString &appDir = QString());

} // namespace db
