#include "config/Database.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace db {
namespace {

const char kResultColumns[] =
    "(mid integer primary key autoincrement,mdate date,mscu integer,merr integer,mscu_sk interger)";
const char kSucessColumns[] = "(mid integer primary key autoincrement,msucess vchar,muser vchar,mdate date)";
const char kLiuyanColumns[] = "(mid integer primary key autoincrement,mliuyan vchar)";
const char kUsersColumns[] = "(mid integer primary key autoincrement,muser vchar,mpasswd vchar)";
const char kExcelPathColumns[] = "(mid integer primary key autoincrement,mpath vchar,murl vchar)";

QString resolvedAppDir(const QString &appDir)
{
    return appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir;
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Runs a statement whose failure is harmless (a table that already exists,
// a drop of a table that does not).
void execIgnoringFailure(const QString &statement)
{
    QSqlQuery query;
    if (!query.exec(statement))
        qDebug().noquote() << statement << query.lastError().text();
}

void createTable(const char *table, const char *columns)
{
    execIgnoringFailure(QStringLiteral("create table %1").arg(QLatin1String(table)) + QLatin1String(columns));
}

// Opens path and proves with a read that it is an SQLite database; a file
// of another kind is closed again without being written.
bool openAt(QSqlDatabase &database, const QString &path)
{
    database.setDatabaseName(path);
    bool ok = database.open();
    if (ok) {
        QSqlQuery probe(database);
        ok = probe.exec(QStringLiteral("select count(*) from sqlite_master"));
        if (!ok)
            database.close();
    }
    if (!ok)
        qDebug().noquote() << QStringLiteral("%1数据库文件建立失败").arg(path);
    return ok;
}

QString userFolder()
{
    const QString folder = platform::userDataFolder();
    if (!QFileInfo(folder).isDir()) {
        // A new account may not have its data folder yet: create the whole
        // path, as the desktop's data-folder rules ask of programs.
        if (QDir().mkpath(folder))
            qDebug().noquote() << QStringLiteral("%1文件夹创建成功").arg(folder);
        else
            qDebug().noquote() << QStringLiteral("%1文件夹创建失败").arg(folder);
    }
    return folder;
}

void ensureTodaysResultRow()
{
    createTable(kTableResult, kResultColumns);
    const QString date = today();
    QSqlQuery select;
    select.prepare(
        QStringLiteral("select mdate,mscu,mscu_sk from %1 where mdate=?").arg(QLatin1String(kTableResult)));
    select.addBindValue(date);
    if (select.exec() && select.next()) {
        execIgnoringFailure(QStringLiteral("update %1 set merr=0").arg(QLatin1String(kTableResult)));
        return;
    }
    QSqlQuery insert;
    insert.prepare(QStringLiteral("insert into %1(mdate,mscu,merr,mscu_sk) values(?,0,0,0)")
                       .arg(QLatin1String(kTableResult)));
    insert.addBindValue(date);
    if (!insert.exec())
        qDebug() << "tbResult insert failed" << insert.lastError().text();
}

// An old success table without the account column is replaced by a new one.
void upgradeSucessTable()
{
    bool isFindUser = false;
    QSqlQuery info;
    if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(kTableSucess)))) {
        while (info.next()) {
            const QString name = info.value(QStringLiteral("name")).toString();
            qDebug().noquote() << QStringLiteral("field") << name;
            if (name == QLatin1String("muser"))
                isFindUser = true;
        }
    }
    qDebug() << "isFindUser" << isFindUser;
    if (!isFindUser)
        execIgnoringFailure(QStringLiteral("drop table %1").arg(QLatin1String(kTableSucess)));
    createTable(kTableSucess, kSucessColumns);
}

} // namespace

bool start(const QString &appDir)
{
    QSqlDatabase database =
        QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection))
            ? QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false)
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    database.close();

    const QString userFile = userFolder() + QLatin1Char('/') + QLatin1String(kFileName);
    if (!openAt(database, userFile)) {
        const QString appFile = resolvedAppDir(appDir) + QLatin1Char('/') + QLatin1String(kFileName);
        if (!openAt(database, appFile))
            return false;
    }

    ensureTodaysResultRow();
    upgradeSucessTable();
    createTable(kTableLiuyan, kLiuyanColumns);
    createTable(kTableUsers, kUsersColumns);
    createTable(kTableExcelPath, kExcelPathColumns);
    return true;
}

void removeOldResults()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from %1 where mdate<?").arg(QLatin1String(kTableResult)));
    query.addBindValue(today());
    if (!query.exec())
        qDebug() << "tbResult cleanup failed" << query.lastError().text();
}

void grantProgramFolderAccess(const QString &appDir)
{
    platform::ensureOwnerCanWrite(resolvedAppDir(appDir));
}

} // namespace db
