#pragma once
// The stored import in the table tbexcelpath of the program's database: at
// most one row with the workbook's path (mpath) and its links joined by "&"
// (murl). The import panel writes it; the imported-links run reads it.

#include <QString>
#include <QStringList>
#include <optional>

namespace excel_store {

// mpath of the first row; nothing when there is no row or the table cannot
// be read.
std::optional<QString> storedPath();
// murl of the first row, as stored.
std::optional<QString> storedLinkText();
// The links of murl: split at "&", empty pieces kept (they are skipped by
// whoever applies for the links). Nothing when there is no row or the
// table cannot be read.
std::optional<QStringList> storedLinks();

// Replaces every row by one row with the path and the joined links, in one
// transaction. False when the database refused it; the old row then stays.
bool replace(const QString &path, const QString &joinedLinks);
// Deletes every row.
bool clear();

// The start-up import of the stored workbook is recorded before the file is
// read and the record deleted after it: a record found at the next start
// means that import never ended (the program was killed or died while
// reading), and the stored links are kept without reading the file again.
bool markReading(const QString &path);
bool clearReading();
// The path of a recorded, unfinished import.
std::optional<QString> unfinishedReading();

} // namespace excel_store
