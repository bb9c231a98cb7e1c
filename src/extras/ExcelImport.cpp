/*
 * Carries out one import: it picks a reader by the file's first bytes, reads the site links of the
 * first worksheet, and turns a failed open, an empty result or a refused store into one of the
 * three outcomes.
 */
#include "extras/ExcelImport.h"

#include "extras/ExcelLinkStore.h"
#include "extras/ExcelLinks.h"
#include "extras/WorkbookReader.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace excel_import {

Result importWorkbook(const QString &path, const QString &host)
{
    Result result;
    result.nativePath = QDir::toNativeSeparators(path);
    // Null when the file cannot be opened or starts with neither known signature.
    std::unique_ptr<WorkbookReader> reader = WorkbookReader::create(path);
    if (!reader || !reader->open(path)) {
        QString reason =
            reader ? reader->errorText() : QStringLiteral("neither an .xls nor an .xlsx workbook");
        // A null reader has two causes; the readability check picks the message, so a missing file
        // logs "cannot be read".
        if (!reader && !QFileInfo(path).isReadable())
            reason = QStringLiteral("cannot be read");
        qDebug().noquote() << "excel_open_failed" << result.nativePath << reason;
        excel_store::clear();
        return result;
    }
    result.links = excel_links::readLinks(*reader, host);
    reader->close();
    // The stored row is left as it was; only a failed open deletes it.
    if (result.links.isEmpty()) {
        result.outcome = Outcome::NoLinks;
        return result;
    }
    // Links that could not be stored are not imported.
    const bool stored = excel_store::replace(result.nativePath, excel_links::joinLinks(result.links));
    // result.links is filled even when the store refused them, but callers only read it on
    // Imported.
    result.outcome = stored ? Outcome::Imported : Outcome::Failed;
    return result;
}

QString importedCountText(int links)
{
    return QStringLiteral("<font color='yellow'>已导入 %1 个链接</font>").arg(links);
}

} // namespace excel_import
