// The local database: place of the file, tables, the daily result row, the
// success-table upgrade, the cleanup of old rows, files that are no
// database or a damaged one, a database another connection holds locked,
// and the rights of the file and its folder.

#include "config/Database.h"
#include "platform/Platform.h"
#include "testutil.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

QString today()
{
    // Uses the same yyyy-MM-dd form as the mdate values compared below.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString userFile()
{
    return platform::userDataFolder() + QStringLiteral("/kestrova.dll");
}

// Runs statements on a database file outside the program's connection.
void prepareFile(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("side"));
        side.setDatabaseName(path);
        QVERIFY(side.open());
        for (const QString &statement : statements) {
            QSqlQuery query(side);
            QVERIFY2(query.exec(statement), qPrintable(statement));
        }
        side.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("side"));
}

// Queries the default connection. A failed statement returns a single "<failed>" entry, so the
// comparison fails visibly instead of matching an empty list.
QStringList column(const QString &statement)
{
    QStringList values;
    QSqlQuery query;
    if (!query.exec(statement))
        return {QStringLiteral("<failed>")};
    while (query.next())
        values << query.value(0).toString();
    return values;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // Returns an empty array if the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void closeConnection()
{
    // The connection is fetched without opening it, then closed and removed, so the next db::start
    // builds a fresh default connection.
    const QString name = QLatin1String(QSqlDatabase::defaultConnection);
    if (QSqlDatabase::contains(name))
        QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

// Repeated 200 times to give several kilobytes of plain text that is not a database.
const QByteArray kNotADatabase = QByteArray("This is the user's own file, not a database.\n").repeated(200);

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstStartCreatesFolderFileAndTables_data();
    void firstStartCreatesFolderFileAndTables();
    void sameDayKeepsOneRowAndClearsErrors();
    void laterDayReplacesOldRows();
    void sucessTableWithoutUserIsRecreated();
    void sucessTableWithUserKeepsRows();
    void unusableUserFolderFallsBackToAppFolder();
    void damagedFileIsKeptAside_data();
    void damagedFileIsKeptAside();
    void noUsablePlaceFails();
    void lockedDatabaseIsBusyNotReplaced();
    void existingFileGetsPrivateRights();

private:
    // A new temporary program folder is made for each test and deleted in cleanup, so every test
    // starts with an empty program folder.
    QTemporaryDir *m_appDir = nullptr;
};

void TestDatabase::init()
{
    m_appDir = new QTemporaryDir;
    const QString folder = platform::userDataFolder();
    // Both calls are needed because earlier tests leave a plain file, rather than a folder, at
    // this path.
    QDir(folder).removeRecursively();
    QFile::remove(folder);
}

void TestDatabase::cleanup()
{
    // The connection is closed before the temporary folder is deleted, since it may hold a file
    // inside that folder.
    closeConnection();
    delete m_appDir;
    m_appDir = nullptr;
}

void TestDatabase::firstStartCreatesFolderFileAndTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    // Each expected definition is compared verbatim with the CREATE TABLE text SQLite stores in
    // sqlite_master.
    QTest::addRow("tbResult") << "tbResult"
                              << "(mid integer primary key autoincrement,mdate date,mscu integer,merr "
                                 "integer,mscu_sk interger)";
    QTest::addRow("tbSucess")
        << "tbSucess"
        << "(mid integer primary key autoincrement,msucess vchar,muser vchar,mdate date)";
    QTest::addRow("tbliuyan") << "tbliuyan"
                              << "(mid integer primary key autoincrement,mliuyan vchar)";
    QTest::addRow("tbUsers") << "tbUsers"
                             << "(mid integer primary key autoincrement,muser vchar,mpasswd vchar)";
    QTest::addRow("tbexcelpath") << "tbexcelpath"
                                 << "(mid integer primary key autoincrement,mpath vchar,murl vchar)";
    QTest::addRow("tbexcelreading") << "tbexcelreading"
                                    << "(mid integer primary key autoincrement,mpath vchar)";
}

void TestDatabase::firstStartCreatesFolderFileAndTables()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    QVERIFY(!QFileInfo::exists(platform::userDataFolder()));

    // The folder-created debug line is expected, and ignoreMessage keeps it out of the test
    // output.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(platform::userDataFolder() + QStringLiteral("文件夹创建成功")));
    QVERIFY(db::start(m_appDir->path()));
    QVERIFY(QFileInfo(platform::userDataFolder()).isDir());
    QCOMPARE(QSqlDatabase::database().databaseName(), userFile());
    QVERIFY(QFileInfo(userFile()).isFile());
    // The user folder worked, so no database file may appear in the program folder.
    QVERIFY(!QFileInfo::exists(m_appDir->filePath(QStringLiteral("kestrova.dll"))));

    // Internal sqlite_ tables, such as the one autoincrement creates, are excluded, leaving
    // exactly the six program tables.
    QCOMPARE(column(QStringLiteral("select count(*) from sqlite_master where type='table' and name not like "
                                   "'sqlite_%'")),
             QStringList{QStringLiteral("6")});
    // Only this user can read the accounts: the file 0600 in a 0700 folder.
    QCOMPARE(int(QFileInfo(userFile()).permissions() & 0x0777), 0x0600);
    QCOMPARE(int(QFileInfo(platform::userDataFolder()).permissions() & 0x0777), 0x0700);
    QSqlQuery sql;
    sql.prepare(QStringLiteral("select sql from sqlite_master where type='table' and name=?"));
    sql.addBindValue(table);
    QVERIFY(sql.exec() && sql.next());
    QCOMPARE(sql.value(0).toString(), QStringLiteral("CREATE TABLE ") + table + columns);

    // The first start adds one row for today with all three counters at zero.
    QCOMPARE(column(QStringLiteral("select mdate||','||mscu||','||merr||','||mscu_sk from tbResult")),
             QStringList{today() + QStringLiteral(",0,0,0")});
}

void TestDatabase::sameDayKeepsOneRowAndClearsErrors()
{
    QVERIFY(db::start(m_appDir->path()));
    {
        QSqlQuery update;
        // The counters are set to 7, 5 and 2. After a restart on the same day the row stays alone,
        // the error counter is reset and the others are kept: 7,0,2.
        QVERIFY(update.exec(QStringLiteral("update tbResult set mscu=7,merr=5,mscu_sk=2")));
    }
    closeConnection();

    QVERIFY(db::start(m_appDir->path()));
    db::removeOldResults();
    QCOMPARE(column(QStringLiteral("select mdate||','||mscu||','||merr||','||mscu_sk from tbResult")),
             QStringList{today() + QStringLiteral(",7,0,2")});
}

void TestDatabase::laterDayReplacesOldRows()
{
    QVERIFY(QDir().mkdir(platform::userDataFolder()));
    // Rows dated 2000-01-01 and yesterday stand in for earlier days. The start adds today's row,
    // giving 3, and removeOldResults then leaves only today's zero row.
    prepareFile(userFile(),
                {QStringLiteral("create table tbResult(mid integer primary key autoincrement,mdate date,mscu "
                                "integer,merr integer,mscu_sk interger)"),
                 QStringLiteral("insert into tbResult(mdate,mscu,merr,mscu_sk) values('2000-01-01',3,1,1)"),
                 QStringLiteral("insert into tbResult(mdate,mscu,merr,mscu_sk) values('%1',4,1,1)")
                     .arg(QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")))});

    QVERIFY(db::start(m_appDir->path()));
    QCOMPARE(column(QStringLiteral("select count(*) from tbResult")), QStringList{QStringLiteral("3")});
    db::removeOldResults();
    QCOMPARE(column(QStringLiteral("select mdate||','||mscu||','||merr||','||mscu_sk from tbResult")),
             QStringList{today() + QStringLiteral(",0,0,0")});
}

void TestDatabase::sucessTableWithoutUserIsRecreated()
{
    QVERIFY(QDir().mkdir(platform::userDataFolder()));
    prepareFile(
        userFile(),
        {QStringLiteral("create table tbSucess(mid integer primary key autoincrement,msucess vchar,mdate "
                        "date)"),
         QStringLiteral("insert into tbSucess(msucess,mdate) values('old','2016-05-01')")});
    QTest::ignoreMessage(QtDebugMsg, "isFindUser false");
    QVERIFY(db::start(m_appDir->path()));
    QCOMPARE(column(QStringLiteral("select count(*) from tbSucess")), QStringList{QStringLiteral("0")});
    QCOMPARE(column(QStringLiteral("select name from pragma_table_info('tbSucess')")),
             (QStringList{"mid", "msucess", "muser", "mdate"}));
}

void TestDatabase::sucessTableWithUserKeepsRows()
{
    QVERIFY(QDir().mkdir(platform::userDataFolder()));
    prepareFile(
        userFile(),
        {QStringLiteral("create table tbSucess(mid integer primary key autoincrement,msucess vchar,muser "
                        "vchar,mdate date)"),
         QStringLiteral("insert into tbSucess(msucess,muser,mdate) values('kept','张三','2016-05-01')")});
    // When muser is present, the table and its row, including the non-ASCII user name, stay as
    // they were.
    QTest::ignoreMessage(QtDebugMsg, "field muser");
    QTest::ignoreMessage(QtDebugMsg, "isFindUser true");
    QVERIFY(db::start(m_appDir->path()));
    QCOMPARE(column(QStringLiteral("select msucess||','||muser from tbSucess")),
             QStringList{QStringLiteral("kept,张三")});
}

void TestDatabase::unusableUserFolderFallsBackToAppFolder()
{
    // A plain file where the per-user folder should be.
    QFile blocker(platform::userDataFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(platform::userDataFolder() + QStringLiteral("文件夹创建失败")));
    QTest::ignoreMessage(QtDebugMsg, qPrintable(userFile() + QStringLiteral("数据库文件建立失败")));
    // Both user-folder messages are expected, and the start still succeeds by putting the database
    // in the program folder.
    QVERIFY(db::start(m_appDir->path()));
    const QString appFile = m_appDir->filePath(QStringLiteral("kestrova.dll"));
    QCOMPARE(QSqlDatabase::database().databaseName(), appFile);
    QVERIFY(QFileInfo(appFile).isFile());
    QCOMPARE(column(QStringLiteral("select count(*) from tbResult where mdate='%1'").arg(today())),
             QStringList{QStringLiteral("1")});
    // The blocking file is left in place and is not replaced by a folder.
    QVERIFY(QFileInfo(platform::userDataFolder()).isFile());
}

void TestDatabase::damagedFileIsKeptAside_data()
{
    QTest::addColumn<QString>("damage");
    for (const char *damage : {"not a database", "header damaged", "page overwritten", "truncated"})
        QTest::addRow("%s", damage) << QString::fromLatin1(damage);
}

// A file that fails the integrity check is moved aside whole, beside the
// new one, and the program starts with a fresh database.
void TestDatabase::damagedFileIsKeptAside()
{
    QFETCH(QString, damage);
    QVERIFY(platform::ensurePrivateFolder(platform::userDataFolder()));
    QByteArray bytes = kNotADatabase;
    if (damage != QLatin1String("not a database")) {
        // A real database of 400 rows, each with a 200-character field plus an index, is built so
        // the file is larger than 8 blocks of 4096 bytes.
        QStringList fill{QStringLiteral("create table tbUsers(mid integer primary key autoincrement,muser "
                                        "vchar,mpasswd vchar)"),
                         QStringLiteral("create index byuser on tbUsers(muser)"), QStringLiteral("begin")};
        for (int i = 0; i < 400; ++i)
            fill << QStringLiteral("insert into tbUsers(muser,mpasswd) values('user%1','%2')")
                        .arg(i)
                        .arg(QString(200, QLatin1Char('x')));
        fill << QStringLiteral("commit");
        prepareFile(userFile(), fill);
        bytes = readAll(userFile());
        QVERIFY(bytes.size() > 8 * 4096);
        // The three damages are: the first 16 bytes overwritten, the block at offset 12288
        // overwritten, or the file cut to half its size plus 100 bytes.
        if (damage == QLatin1String("header damaged"))
            bytes.replace(0, 16, QByteArray(16, 'Z'));
        else if (damage == QLatin1String("page overwritten"))
            bytes.replace(4096 * 3, 4096, QByteArray(4096, '\xA5'));
        else
            bytes.truncate(bytes.size() / 2 + 100);
    }
    QFile file(userFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    // startDatabase reports a status and the path of the set-aside copy. The copy sits beside the
    // user file under a ".damaged-" name and must hold the damaged bytes exactly.
    const db::StartReport report = db::startDatabase(m_appDir->path());
    QCOMPARE(int(report.status), int(db::StartStatus::Opened));
    QCOMPARE(QSqlDatabase::database().databaseName(), userFile());
    QVERIFY(report.damagedCopy.startsWith(userFile() + QStringLiteral(".damaged-")));
    QCOMPARE(readAll(report.damagedCopy), bytes);
    // The new database has an empty tbUsers, and nothing falls back to the program folder.
    QCOMPARE(column(QStringLiteral("select count(*) from tbUsers")), QStringList{QStringLiteral("0")});
    QVERIFY(!QFileInfo::exists(m_appDir->filePath(QStringLiteral("kestrova.dll"))));
    // The next start finds the fresh database sound.
    closeConnection();
    QVERIFY(db::startDatabase(m_appDir->path()).damagedCopy.isEmpty());
}

void TestDatabase::noUsablePlaceFails()
{
    // A plain file where the per-user folder should be, and no program folder.
    QFile blocker(platform::userDataFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString missing = m_appDir->filePath(QStringLiteral("missing/folder"));
    // With the user folder blocked by a file and the program folder missing, start fails, leaves
    // no open connection and does not create the missing folder.
    QVERIFY(!db::start(missing));
    QVERIFY(!QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen());
    QVERIFY(!QFileInfo::exists(missing));
}

// Another connection holds the write lock of an existing database: the start
// says "busy" after a short wait and opens no other file.
void TestDatabase::lockedDatabaseIsBusyNotReplaced()
{
    QVERIFY(platform::ensurePrivateFolder(platform::userDataFolder()));
    prepareFile(userFile(), {QStringLiteral("create table t(x)")});
    const QByteArray before = readAll(userFile());
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(userFile());
        QVERIFY(holder.open());
        QSqlQuery lock(holder);
        // An exclusive transaction with a pending insert holds the write lock and creates the
        // journal file next to the database.
        QVERIFY(lock.exec(QStringLiteral("begin exclusive")));
        QVERIFY(lock.exec(QStringLiteral("insert into t values(1)")));

        QElapsedTimer wait;
        wait.start();
        const db::StartReport report = db::startDatabase(m_appDir->path());
        QCOMPARE(int(report.status), int(db::StartStatus::Busy));
        QCOMPARE(report.path, userFile());
        // The wait has to stay within four times the busy timeout, so the start gives up instead
        // of hanging.
        QVERIFY2(wait.elapsed() < 4 * db::kBusyTimeoutMs, qPrintable(QString::number(wait.elapsed())));
        QVERIFY(!QFileInfo::exists(m_appDir->filePath(QStringLiteral("kestrova.dll"))));
        QVERIFY(report.damagedCopy.isEmpty());
        // The folder holds only the database and its journal: no damaged copy and no replacement
        // file.
        QCOMPARE(QDir(platform::userDataFolder()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("kestrova.dll"), QStringLiteral("kestrova.dll-journal")}));
        QVERIFY(lock.exec(QStringLiteral("rollback")));
        holder.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    // After the rollback the file is byte-for-byte as before, so the busy start wrote nothing to
    // it.
    QCOMPARE(readAll(userFile()), before);
    // Free again: the same file is used.
    QCOMPARE(int(db::startDatabase(m_appDir->path()).status), int(db::StartStatus::Opened));
    // The insert was rolled back, so the table the test created is still there and empty.
    QCOMPARE(column(QStringLiteral("select count(*) from t")), QStringList{QStringLiteral("0")});
}

// An existing database and folder with looser rights are tightened and keep
// their rows.
void TestDatabase::existingFileGetsPrivateRights()
{
    QVERIFY(QDir().mkpath(platform::userDataFolder()));
    // Looser rights are set on purpose. The 0x0777 mask used below keeps Qt's user, group and
    // other bits and drops the owner bits.
    QFile::setPermissions(platform::userDataFolder(), QFileDevice::Permissions(0x7755));
    prepareFile(userFile(), {QStringLiteral("create table t(x)"), QStringLiteral("insert into t values(7)")});
    QFile::setPermissions(userFile(), QFileDevice::Permissions(0x6644));
    QVERIFY(db::start(m_appDir->path()));
    QCOMPARE(int(QFileInfo(userFile()).permissions() & 0x0777), 0x0600);
    QCOMPARE(int(QFileInfo(platform::userDataFolder()).permissions() & 0x0777), 0x0700);
    // Tightening the rights keeps the existing row.
    QCOMPARE(column(QStringLiteral("select x from t")), QStringList{QStringLiteral("7")});
}

KESTROV_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
