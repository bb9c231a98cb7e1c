/*
 * Keeps the import in two tables of the default database connection: the path table with the
 * stored row, and the reading table with the record of an unfinished start-up import. Failures are
 * logged and returned as false or nothing. Only replace runs in a transaction.
 */
#include "extras/ExcelLinkStore.h"

#include "config/Database.h"
#include "extras/ExcelLinks.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace excel_store {
namespace {

QString table()
{
    return QLatin1String(db::kTableExcelPath);
}

QString readingTable()
{
    return QLatin1String(db::kTableExcelReading);
}

// Returns the column of the first row the query yields; a failed query and an empty table both
// give nothing, so callers cannot tell them apart.
std::optional<QString> firstValue(const char *column, const QString &from = table())
{
    QSqlQuery query;
    // Table and column names are inserted as text, not bound; only this file's fixed names are
    // passed in.
    if (!query.exec(QStringLiteral("select %1 from %2").arg(QLatin1String(column), from))) {
        qDebug().noquote() << "excel_store_read" << query.lastError().text();
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

bool exec(QSqlQuery &query)
{
    if (query.exec())
        return true;
    qDebug().noquote() << "excel_store_write" << query.lastError().text();
    return false;
}

} // namespace

std::optional<QString> storedPath()
{
    return firstValue("mpath");
}

std::optional<QString> storedLinkText()
{
    return firstValue("murl");
}

std::optional<QStringList> storedLinks()
{
    const std::optional<QString> text = storedLinkText();
    if (!text)
        return std::nullopt;
    return excel_links::splitLinks(*text);
}

bool replace(const QString &path, const QString &joinedLinks)
{
    QSqlDatabase database = QSqlDatabase::database();
    // If no transaction can be started, the delete and the insert still run, each on its own.
    const bool inTransaction = database.transaction();
    QSqlQuery remove;
    remove.prepare(QStringLiteral("delete from %1").arg(table()));
    QSqlQuery insert;
    insert.prepare(QStringLiteral("insert into %1(mpath,murl) values(?,?)").arg(table()));
    insert.addBindValue(path);
    insert.addBindValue(joinedLinks);
    // The && skips the insert when the delete fails.
    const bool ok = exec(remove) && exec(insert);
    if (inTransaction) {
        if (ok)
            return database.commit();
        // Rolling back brings back the deleted row.
        database.rollback();
    }
    return ok;
}

bool clear()
{
    QSqlQuery remove;
    remove.prepare(QStringLiteral("delete from %1").arg(table()));
    return exec(remove);
}

bool markReading(const QString &path)
{
    // Clearing first keeps at most one record in the reading table.
    if (!clearReading())
        return false;
    QSqlQuery insert;
    insert.prepare(QStringLiteral("insert into %1(mpath) values(?)").arg(readingTable()));
    insert.addBindValue(path);
    return exec(insert);
}

bool clearReading()
{
    QSqlQuery remove;
    remove.prepare(QStringLiteral("delete from %1").arg(readingTable()));
    return exec(remove);
}

std::optional<QString> unfinishedReading()
{
    return firstValue("mpath", readingTable());
}

} // namespace excel_store
