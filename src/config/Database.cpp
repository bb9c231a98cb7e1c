#include "config/Database.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace db {
namespace {

const char kResultColumns[] =
    "(mid integer primary key autoincrement,mdate date,mscu integer,merr integer,mscu_sk interger)";
const char kSucessColumns[] = "(mid integer primary key autoincrement,msucess vchar,muser vchar,mdate date)";
const char kLiuyanColumns[] = "(mid integer primary key autoincrement,mliuyan vchar)";
const char kUsersColumns[] = "(mid integer primary key autoincrement,muser vchar,mpasswd vchar)";
const char kExcelPathColumns[] = "(mid integer primary key autoincrement,mpath vchar,murl vchar)";
const char kExcelReadingColumns[] = "(mid integer primary key autoincrement,mpath vchar)";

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

// What opening a file found.
enum class Probe { Usable, Busy, Damaged, Unopenable };

bool isDamaged(const QSqlError &error)
{
    // SQLITE_CORRUPT and SQLITE_NOTADB.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("11") || code == QLatin1String("26") ||
           error.databaseText().contains(QLatin1String("malformed")) ||
           error.databaseText().contains(QLatin1String("not a database"));
}

// Opens path and checks it with SQLite's quick integrity check; a file of
// another kind or a damaged database is closed again without being written.
Probe openAt(QSqlDatabase &database, const QString &path)
{
    database.setDatabaseName(path);
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!database.open()) {
        qDebug().noquote() << "database_open" << path << database.lastError().text();
        qDebug().noquote() << QStringLiteral("%1数据库文件建立失败").arg(path);
        return Probe::Unopenable;
    }
    QSqlQuery check(database);
    Probe probe = Probe::Usable;
    if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
        const QSqlError error = check.lastError();
        probe = isBusy(error) ? Probe::Busy : isDamaged(error) ? Probe::Damaged : Probe::Unopenable;
        qDebug().noquote() << "database_check" << path << error.nativeErrorCode() << error.text();
    } else {
        QStringList problems;
        while (check.next())
            problems << check.value(0).toString();
        if (problems != QStringList{QStringLiteral("ok")}) {
            probe = Probe::Damaged;
            qDebug().noquote() << "database_check" << path << problems.mid(0, 5);
        }
    }
    if (probe != Probe::Usable) {
        check.finish();
        database.close();
    }
    if (probe == Probe::Unopenable)
        qDebug().noquote() << QStringLiteral("%1数据库文件建立失败").arg(path);
    return probe;
}

// Moves a damaged database (with its journal) aside under a dated name in
// the same folder; empty when it could not be moved.
QString keepAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, aside))
        return QString();
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString extra = path + QLatin1String(suffix);
        if (QFileInfo::exists(extra))
            QFile::rename(extra, aside + QLatin1String(suffix));
    }
    return aside;
}

QString userFolder()
{
    const QString folder = platform::userDataFolder();
    // A new account may not have its data folder yet: create the whole
    // path, as the desktop's data-folder rules ask of programs; the
    // program's own folder is readable by this user only.
    const bool existed = QFileInfo(folder).isDir();
    if (platform::ensurePrivateFolder(folder)) {
        if (!existed)
            qDebug().noquote() << QStringLiteral("%1文件夹创建成功").arg(folder);
    } else if (!existed) {
        qDebug().noquote() << QStringLiteral("%1文件夹创建失败").arg(folder);
    }
    return folder;
}

// Every table the program needs exists (a full disk at the first start
// leaves an empty file behind).
bool tablesExist()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from sqlite_master where type='table' and name in "
                                 "(?,?,?,?,?,?)"));
    for (const char *table :
         {kTableResult, kTableSucess, kTableLiuyan, kTableUsers, kTableExcelPath, kTableExcelReading})
        query.addBindValue(QLatin1String(table));
    return query.exec() && query.next() && query.value(0).toInt() == 6;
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

bool isBusy(const QSqlError &error)
{
    // SQLITE_BUSY and SQLITE_LOCKED: another connection holds a lock.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6") ||
           error.databaseText().contains(QLatin1String("locked"));
}

StartReport startDatabase(const QString &appDir)
{
    StartReport report;
    QSqlDatabase database =
        QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection))
            ? QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false)
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    database.close();

    const QString userFile = userFolder() + QLatin1Char('/') + QLatin1String(kFileName);
    const QString appFile = resolvedAppDir(appDir) + QLatin1Char('/') + QLatin1String(kFileName);
    Probe probe = Probe::Unopenable;
    for (const QString &file : {userFile, appFile}) {
        report.path = file;
        // A new database file is this user's alone (the journal SQLite
        // writes beside it takes the same mode).
        if (file == userFile)
            platform::makePrivateFile(file);
        probe = openAt(database, file);
        if (probe == Probe::Damaged) {
            report.damagedCopy = keepAside(file);
            qDebug().noquote() << "database_damaged" << file << report.damagedCopy;
            if (report.damagedCopy.isEmpty())
                return report;
            if (file == userFile)
                platform::makePrivateFile(file);
            probe = openAt(database, file);
        }
        // A database that another program holds locked stays the one in
        // use: the caller waits for it, never takes another file.
        if (probe == Probe::Busy) {
            report.status = StartStatus::Busy;
            return report;
        }
        if (probe == Probe::Usable)
            break;
    }
    if (probe != Probe::Usable)
        return report;

    const qint64 sizeBefore = QFileInfo(report.path).size();
    ensureTodaysResultRow();
    upgradeSucessTable();
    createTable(kTableLiuyan, kLiuyanColumns);
    createTable(kTableUsers, kUsersColumns);
    createTable(kTableExcelPath, kExcelPathColumns);
    createTable(kTableExcelReading, kExcelReadingColumns);
    if (!tablesExist()) {
        report.status = StartStatus::Unwritable;
        qDebug().noquote() << "database_unwritable" << report.path << database.lastError().text();
        database.close();
        // A file this start created and could not fill goes again.
        if (sizeBefore == 0 && QFileInfo(report.path).size() == 0)
            QFile::remove(report.path);
        return report;
    }
    report.status = StartStatus::Opened;
    return report;
}

bool start(const QString &appDir)
{
    return startDatabase(appDir).status == StartStatus::Opened;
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
