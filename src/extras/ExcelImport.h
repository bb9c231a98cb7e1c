#pragma once
// One import of a workbook's links, without any window: read the first
// worksheet, keep the trial-site links, and update the stored row.
//
//   failed   (the file cannot be read as a workbook) → the row is deleted,
//            so the path is not imported again at the next start;
//   no links (no cell holds a link of the site)      → the row stays;
//   imported                                          → the row is replaced
//            by the path in native form and the links; when the database
//            refuses the new row, the import counts as failed and the old
//            row stays.

#include <QString>
#include <QStringList>

namespace excel_import {

enum class Outcome { Failed, NoLinks, Imported };

struct Result
{
    Outcome outcome = Outcome::Failed;
    QStringList links;  // as read, untrimmed
    QString nativePath; // the path as shown and stored
};

Result importWorkbook(const QString &path, const QString &host);

// The panel's line after an import that stored links: how many.
QString importedCountText(int links);

} // namespace excel_import
