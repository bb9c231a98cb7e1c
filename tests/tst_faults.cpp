// Runs under faults: the settings file and the database file made read-only
// or taken away while the program runs, a site whose answers come later than
// every time limit, a site that goes away in the middle of a run, .xls files
// that crash the spreadsheet library, a database another process holds
// locked, an account file of a million lines, a stale lock file. Nothing
// may crash or hang, the user sees the outcome the program has for the case,
// and what was stored before stays as it was.

#include "appprocess.h"
#include "fixtures/crashingxls.h"
#include "support/SiteFixture.h"
#include "testutil.h"

#include "SimSite.h"
#include "account/CPostWeb.h"
#include "account/DuoUserLogin.h"
#include "account/LoginTexts.h"
#include "account/UserTable.h"
#include "config/ConfigSk.h"
#include "config/Database.h"
#include "engine/ResultsTable.h"
#include "engine/ShenQingPage.h"
#include "engine/VelmoraPage.h"
#include "extras/ExcelLinkStore.h"
#include "state/AppState.h"
#include "ui/MessageDialogs.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <memory>
#include <sys/resource.h>

namespace {

const QString kApplyPath = QStringLiteral("/ajaxhandle/applyfreegain");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Makes a file refuse writes for as long as it lives: the immutable
// attribute where the file system and the user allow it (root ignores file
// modes), else the mode bits of the file and of its folder (a writable folder
// would still let a new file be put in its place, and an open database keeps
// writing through its open handle and journal). locked() tells whether either
// took hold.
class WriteLock
{
public:
    explicit WriteLock(const QString &path) : m_path(path), m_folder(QFileInfo(path).absolutePath())
    {
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
        if (!opensForWriting(path)) {
            m_how = QStringLiteral("immutable attribute");
            return;
        }
        const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QFile::setPermissions(path, readable);
        QFile::setPermissions(m_folder, readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        if (!opensForWriting(path) && !opensForWriting(m_folder + QStringLiteral("/.probe")))
            m_how = QStringLiteral("read-only mode of the file and its folder");
    }
    ~WriteLock()
    {
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    }
    bool locked() const { return !m_how.isEmpty(); }
    QString how() const { return m_how; }

private:
    // Opens without changing anything; a file it had to create goes again.
    static bool opensForWriting(const QString &path)
    {
        const bool existed = QFile::exists(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        if (!existed)
            file.remove();
        return true;
    }
    QString m_path;
    QString m_folder;
    QString m_how;
};

using testsupport::labelText;

QList<account::AccountRecord> records(const QStringList &names)
{
    QList<account::AccountRecord> list;
    for (const QString &name : names)
        list << account::AccountRecord{name, name + QStringLiteral("-pw")};
    return list;
}

QStringList userNames()
{
    QStringList names;
    for (const account::AccountRecord &record : account::readUsers())
        names << record.user;
    return names;
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void settingsFileReadOnly();
    void databaseReadOnly();
    void answersLaterThanEveryLimit();
    void lateListingIsFetchedAgain();
    void databaseTakenAway_data();
    void databaseTakenAway();
    void siteGoesAwayDuringRun();
    void crashingXlsAtStart_data();
    void crashingXlsAtStart();
    void unfinishedImportIsSkippedAtStart();
    void startWaitsForALockedDatabase();
    void importIntoALockedDatabase();
    void millionLineAccountFile();
    void accountImportCancelled();
    void listsFillAfterTheWindowIsUp();
    void unreadableLockFileDoesNotBlock_data();
    void unreadableLockFileDoesNotBlock();
    void runningProgramLeavesNoCore();
    void fullDiskAtFirstStart();

private:
    std::unique_ptr<VelmoraPage> makePage();
    QList<sim::LogEntry> posts() const;
    QString databasePath() const { return QSqlDatabase::database().databaseName(); }

    sim::SimSite m_site;
    QTemporaryDir m_appDir;
    ConfigSk *m_config = nullptr;
    std::unique_ptr<ShenQingPage> m_panel;
    QMap<QString, CPostWeb *> m_clients;
    QStringList m_dialogs;
};

void TestFaults::initTestCase()
{
    QVERIFY(m_site.start() != 0);
    QVERIFY(m_appDir.isValid());
    QVERIFY(QDir::setCurrent(m_appDir.path())); // the page dump goes to the working directory
    QVERIFY(QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/resources/kestrov.xdv"),
                        m_appDir.filePath(QStringLiteral("kestrov.xdv"))));
    QFile::setPermissions(m_appDir.filePath(QStringLiteral("kestrov.xdv")),
                          QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(m_site.writeSettings(m_appDir.filePath(QStringLiteral("kestrov.xdv"))));
    m_config = new ConfigSk(nullptr, m_appDir.path());
    m_config->load();
    QVERIFY(db::start(m_appDir.path()));
    m_panel = std::make_unique<ShenQingPage>(nullptr);
    msg::setAnswerHook([this](const QString &caption, const QString &text, const QStringList &) {
        m_dialogs << caption + QLatin1Char('|') + text;
        return 0;
    });

    int loggedIn = 0;
    QObject loginWatch; // ends the counting connections when this set-up returns
    for (const sim::Account &account : sim::SimSite::demoAccounts()) {
        if (account.name != QLatin1String("demo01") && account.name != QLatin1String("demo02"))
            continue;
        auto *client = new CPostWeb(nullptr, account.name, account.password);
        connect(client, &CPostWeb::sigLoginSucess, &loginWatch, [&loggedIn] { ++loggedIn; });
        m_clients.insert(account.name + QStringLiteral("&&") + account.bindings.first().memberName, client);
    }
    QTRY_COMPARE_WITH_TIMEOUT(loggedIn, 2, 30000);
}

void TestFaults::init()
{
    m_site.clearFaults();
    m_site.clearRequestLog();
    m_dialogs.clear();
    for (ConfigSk::Key key : {ConfigSk::DaoruExcel, ConfigSk::DaoruExcelZhi, ConfigSk::ShowKeywordZhi,
                              ConfigSk::ShowKeywordPrice, ConfigSk::ShowEnumall, ConfigSk::MainWaitsec})
        m_config->setInMemory(key, 0);
    m_config->setInMemory(ConfigSk::DirType, 1);
    state::setStartEnabled(true);
    state::setPauseEnabled(false);
}

void TestFaults::cleanupTestCase()
{
    msg::setAnswerHook(nullptr);
    m_panel.reset();
    m_site.stop();
}

std::unique_ptr<VelmoraPage> TestFaults::makePage()
{
    auto page = std::make_unique<VelmoraPage>(nullptr);
    page->slotSendPostWeb(m_clients);
    return page;
}

QList<sim::LogEntry> TestFaults::posts() const
{
    QList<sim::LogEntry> found;
    for (const sim::LogEntry &entry : m_site.requestLog()) {
        if (entry.method == QLatin1String("POST") && entry.target.startsWith(kApplyPath))
            found << entry;
    }
    return found;
}

void TestFaults::settingsFileReadOnly()
{
    const QString path = m_appDir.filePath(QStringLiteral("kestrov.xdv"));
    m_config->store(ConfigSk::RunDlqSound, 1);
    m_config->store(ConfigSk::MainLguser, QStringLiteral("demo01"));
    const QByteArray before = fileBytes(path);
    {
        WriteLock lock(path);
        if (!lock.locked())
            QSKIP("this user can write any file: a read-only settings file cannot be made");
        qInfo() << "settings file made read-only by its" << lock.how();
        // The change holds for this run; the file keeps every key it had.
        m_config->store(ConfigSk::RunDlqSound, 0);
        m_config->store(ConfigSk::MainLguser, QStringLiteral("demo02"));
        QCOMPARE(m_config->intValue(ConfigSk::RunDlqSound), 0);
        QCOMPARE(m_config->text(ConfigSk::MainLguser), QStringLiteral("demo02"));
        QCOMPARE(fileBytes(path), before);
    }
    QCOMPARE(fileBytes(path), before);
    // Writable again: the next change reaches the file, which keeps the rest.
    m_config->store(ConfigSk::RunDlqTishi, 1);
    QSettings file(path, QSettings::IniFormat);
    file.setIniCodec("UTF8");
    QCOMPARE(file.value(QStringLiteral("run/dlq_tishi")).toInt(), 1);
    QCOMPARE(file.value(QStringLiteral("site/root")).toString(), m_site.root());
    QCOMPARE(file.value(QStringLiteral("weburl/loginurl")).toString(), m_site.loginUrl());
}

void TestFaults::databaseReadOnly()
{
    QVERIFY(account::clearUsers());
    QCOMPARE(account::addUsers(records({"alpha", "beta"})), 2);
    QVERIFY(
        excel_store::replace(QStringLiteral("/data/links.xlsx"), QStringLiteral("https://a/1&https://a/2&")));
    {
        WriteLock lock(databasePath());
        if (!lock.locked())
            QSKIP("this user can write any file: a read-only database file cannot be made");
        qInfo() << "database file made read-only by its" << lock.how();
        // Every write is refused as a whole and says so. (Until the file is
        // writable again, the journal of the refused write also keeps reads
        // from seeing rows.)
        QCOMPARE(account::addUsers(records({"gamma", "delta"})), 0);
        QVERIFY(!account::clearUsers());
        QVERIFY(!excel_store::replace(QStringLiteral("/data/other.xlsx"), QStringLiteral("https://b/1&")));
        QVERIFY(!excel_store::clear());
    }
    // Writable again: nothing stored before was lost or changed, and writes work.
    QCOMPARE(userNames(), (QStringList{"alpha", "beta"}));
    QCOMPARE(account::readUsers().first().passwd, QStringLiteral("alpha-pw"));
    QCOMPARE(excel_store::storedPath(), std::optional<QString>(QStringLiteral("/data/links.xlsx")));
    QCOMPARE(excel_store::storedLinkText(),
             std::optional<QString>(QStringLiteral("https://a/1&https://a/2&")));
    QCOMPARE(account::addUsers(records({"gamma"})), 1);
    QCOMPARE(userNames(), (QStringList{"alpha", "beta", "gamma"}));
}

void TestFaults::answersLaterThanEveryLimit()
{
    // Imported links, one account: the first detail page comes after the
    // 8000 ms page limit, the second application's answer after the 6000 ms
    // answer limit, the third product is answered in time.
    QStringList links;
    for (const sim::Product &product : m_site.products(sim::Directory::List).mid(0, 3))
        links << m_site.productLink(product.id);
    QVERIFY(excel_store::replace(QStringLiteral("/data/links.xlsx"), links.join(QLatin1Char('&'))));
    m_config->setInMemory(ConfigSk::DaoruExcel, 1);
    m_config->setInMemory(ConfigSk::DaoruExcelZhi, 1);
    auto page = std::make_unique<VelmoraPage>(nullptr);
    page->slotSendPostWeb({{QStringLiteral("demo01&&tb_alice"), m_clients.value("demo01&&tb_alice")}});

    sim::Fault lateDetail;
    lateDetail.delayMs = 8500;
    lateDetail.times = 1;
    m_site.setFault(sim::Endpoint::Detail, lateDetail);
    sim::Fault lateAnswer;
    lateAnswer.delayMs = 6500;
    lateAnswer.times = 1;
    m_site.setFault(sim::Endpoint::Apply, lateAnswer);

    QElapsedTimer run;
    run.start();
    page->slotStartShenQing();
    // The limits hold: the run does not wait for the late answers.
    QVERIFY2(run.elapsed() < 8000 + 6000 + 5000, qPrintable(QString::number(run.elapsed())));

    // The late detail page is not read: nothing is sent for it. The late
    // answer shows "申请超时" and no row; the third product's answer is its
    // own, not the late one of the second.
    const QList<sim::LogEntry> sent = posts();
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.at(0).body.startsWith("productid=" + links.at(1).section('/', -1).toUtf8() + "&"));
    ResultsTable *table = page->resultsTable();
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, ResultsTable::LinkColumn)->text(), links.at(2));
    QCOMPARE(table->item(0, ResultsTable::StatusColumn)->text(), QStringLiteral("申请成功"));
    QCOMPARE(labelText(page.get(), "applyStatusLabel"),
             QStringLiteral("<font color='red' size=4><B>所有商品已申请完成</B></font><br>"
                            "<font color='red'>成功 1　跳过 0　失败 2</font>"));
    QVERIFY(m_dialogs.isEmpty());
    QVERIFY(m_panel->startButton()->isEnabled());
    QVERIFY(!m_panel->pauseButton()->isEnabled());
}

void TestFaults::lateListingIsFetchedAgain()
{
    // The listing's first answer comes after the 6000 ms page limit: its page
    // count reads as 0 and the listing is fetched again before page 1.
    m_config->setInMemory(ConfigSk::DirType, 2);
    auto page = std::make_unique<VelmoraPage>(nullptr);
    page->slotSendPostWeb({{QStringLiteral("demo01&&tb_alice"), m_clients.value("demo01&&tb_alice")}});
    page->findChild<QLineEdit *>(QStringLiteral("fromPage"))->setText(QStringLiteral("1"));
    page->findChild<QLineEdit *>(QStringLiteral("toPage"))->setText(QStringLiteral("1"));
    sim::Fault late;
    late.delayMs = 6500;
    late.times = 1;
    m_site.setFault(sim::Endpoint::Listing, late);
    page->slotStartShenQing();

    QStringList listings;
    for (const sim::LogEntry &entry : m_site.requestLog()) {
        if (entry.target.startsWith(QLatin1String("/free/boutique")))
            listings << entry.target;
    }
    QCOMPARE(listings, (QStringList{"/free/boutique", "/free/boutique", "/free/boutique?pg=1"}));
    const int products = m_site.listingPage(QStringLiteral("/free/boutique"), 1).size();
    QVERIFY(products > 0);
    QCOMPARE(posts().size(), products);
    QCOMPARE(page->resultsTable()->rowCount(), products);
    QVERIFY(m_dialogs.isEmpty());
}

void TestFaults::databaseTakenAway_data()
{
    QTest::addColumn<bool>("folderInstead");
    QTest::addRow("file removed") << false;
    QTest::addRow("file replaced by a folder") << true;
}

void TestFaults::databaseTakenAway()
{
    QFETCH(bool, folderInstead);
    QVERIFY(db::start(m_appDir.path())); // a fresh file when an earlier row took it away
    QVERIFY(account::clearUsers());
    QCOMPARE(account::addUsers(records({"alpha"})), 1);
    QVERIFY(excel_store::replace(QStringLiteral("/data/links.xlsx"), QStringLiteral("https://a/1&")));
    const QString path = databasePath();
    QVERIFY(QFile::remove(path));
    if (folderInstead)
        QVERIFY(QDir().mkdir(path));

    // The open connection still reads the file it opened; writes to a file
    // that is no longer there are refused and say so.
    QCOMPARE(userNames(), QStringList{"alpha"});
    QCOMPARE(account::addUsers(records({"beta"})), 0);
    QVERIFY(!excel_store::replace(QStringLiteral("/data/other.xlsx"), QStringLiteral("https://b/1&")));
    QCOMPARE(excel_store::storedLinkText(), std::optional<QString>(QStringLiteral("https://a/1&")));
    QCOMPARE(userNames(), QStringList{"alpha"});
    if (folderInstead)
        QVERIFY(QDir().rmdir(path));
}

void TestFaults::siteGoesAwayDuringRun()
{
    // A listing run over pages 1 to 2 with two accounts; the site stops once
    // two applications have succeeded.
    auto page = makePage();
    page->findChild<QLineEdit *>(QStringLiteral("fromPage"))->setText(QStringLiteral("1"));
    page->findChild<QLineEdit *>(QStringLiteral("toPage"))->setText(QStringLiteral("2"));
    ResultsTable *table = page->resultsTable();
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (table->rowCount() >= 2) {
            watch.stop();
            m_site.stop();
        }
    });
    watch.start(5);
    QElapsedTimer run;
    run.start();
    page->slotStartShenQing();
    watch.stop();
    QVERIFY2(run.elapsed() < 120000, qPrintable(QString::number(run.elapsed())));

    // Only answers that came back show, each with its own account and product.
    QCOMPARE(table->rowCount(), 2);
    const QList<sim::Application> applied = m_site.applications();
    for (int row = 0; row < table->rowCount(); ++row) {
        QCOMPARE(table->item(row, ResultsTable::StatusColumn)->text(), QStringLiteral("申请成功"));
        const QString account = table->item(row, ResultsTable::UserColumn)->text();
        const QString id = table->item(row, ResultsTable::LinkColumn)->text().section(QLatin1Char('/'), -1);
        const bool known = std::any_of(applied.cbegin(), applied.cend(), [&](const sim::Application &a) {
            return a.account == account && a.productId == id;
        });
        QVERIFY2(known, qPrintable(account + QLatin1Char(' ') + id));
    }
    // The run ends by itself: the applications the gone site never answered
    // count as failed, start is on again, pause off; no dialog.
    // (An answer already on its way while the site stops may still come
    // back as a site refusal, which counts as failed as well.)
    const QRegularExpression counts(QStringLiteral("成功 2　跳过 \\d+　失败 [1-9]"));
    QVERIFY2(labelText(page.get(), "applyStatusLabel").contains(counts),
             qPrintable(labelText(page.get(), "applyStatusLabel")));
    QVERIFY(m_panel->startButton()->isEnabled());
    QVERIFY(!m_panel->pauseButton()->isEnabled());
    QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(QLatin1Char('\n'))));
}

namespace {

using appprocess::AppFolder;

// A database for a program run in its own data folder, prepared through a
// connection of this process.
struct RunData
{
    QTemporaryDir data;
    QString file() const { return data.path() + QStringLiteral("/Kestrov/kestrova.dll"); }
    QProcessEnvironment env() const
    {
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        return extra;
    }
    bool exec(const QStringList &statements) const
    {
        QDir().mkpath(QFileInfo(file()).path());
        bool ok = true;
        {
            QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("run"));
            side.setDatabaseName(file());
            ok = side.open();
            for (const QString &statement : statements) {
                QSqlQuery query(side);
                ok = query.exec(statement) && ok;
            }
            side.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("run"));
        return ok;
    }
    QStringList column(const QString &statement) const
    {
        QStringList values;
        {
            QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("run"));
            side.setDatabaseName(file());
            QSqlQuery query(side);
            if (side.open() && query.exec(statement)) {
                while (query.next())
                    values << query.value(0).toString();
            }
            side.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("run"));
        return values;
    }
};

const QStringList kExcelTables{
    QStringLiteral("create table tbexcelpath(mid integer primary key autoincrement,mpath vchar,murl vchar)"),
    QStringLiteral("create table tbexcelreading(mid integer primary key autoincrement,mpath vchar)")};

void enableExcelPanel(const AppFolder &app)
{
    QSettings settings(app.path() + QStringLiteral("/kestrov.xdv"), QSettings::IniFormat);
    settings.setIniCodec("UTF8");
    settings.setValue(QStringLiteral("daoru/excel"), 1);
}

const QString kExcelFailed =
    QStringLiteral("[dialog] 错误\t<font size=5 color=red><B>导入excel文件失败！</B></font>");

QString writeAccountLines(const QString &path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray chunk;
    for (int i = 0; i < lines; ++i) {
        chunk += "user" + QByteArray::number(i) + "*pw" + QByteArray::number(i) + "\r\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

} // namespace

void TestFaults::crashingXlsAtStart_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    for (const crashingxls::Change &change : crashingxls::kChanges)
        QTest::addRow("byte %d = 0x%02x", change.offset, change.value) << change.offset << int(change.value);
}

// The stored workbook makes the library crash: every start tells the user
// the import failed and runs on.
void TestFaults::crashingXlsAtStart()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    AppFolder app;
    app.touch(QStringLiteral("dbgview"));
    enableExcelPanel(app);
    const QString workbook = app.path() + QStringLiteral("/links.xls");
    QVERIFY(writeFile(workbook, crashingxls::changedLinksXls({offset, static_cast<unsigned char>(value)})));
    RunData data;
    QVERIFY(data.exec(kExcelTables + QStringList{QStringLiteral("insert into tbexcelpath(mpath,murl) "
                                                                "values('%1','http://a/1&')")
                                                     .arg(workbook)}));

    auto run = appprocess::start(app, data.env());
    QTRY_VERIFY2_WITH_TIMEOUT(run->stderrText().contains(kExcelFailed),
                              qPrintable(run->stderrText().right(3000)), 30000);
    QVERIFY(run->stderrText().contains(QLatin1String("xls_reader_failed the .xls reader crashed")));
    QCOMPARE(run->process->state(), QProcess::Running);
    appprocess::killHard(*run);
    // The import ended: nothing marks it unfinished.
    QCOMPARE(data.column(QStringLiteral("select count(*) from tbexcelreading")), QStringList{"0"});
}

// An import of the stored workbook that began at the last start and never
// ended is not tried again: the stored links stay.
void TestFaults::unfinishedImportIsSkippedAtStart()
{
    AppFolder app;
    app.touch(QStringLiteral("dbgview"));
    enableExcelPanel(app);
    const QString workbook = app.path() + QStringLiteral("/links.xls");
    QVERIFY(writeFile(workbook, crashingxls::changedLinksXls(crashingxls::kChanges[0])));
    RunData data;
    QVERIFY(data.exec(
        kExcelTables +
        QStringList{
            QStringLiteral("insert into tbexcelpath(mpath,murl) values('%1','http://a/1&')").arg(workbook),
            QStringLiteral("insert into tbexcelreading(mpath) values('%1')").arg(workbook)}));

    auto run = appprocess::start(app, data.env());
    QTRY_VERIFY_WITH_TIMEOUT(run->stderrText().contains(QLatin1String("excel_import_skipped")), 30000);
    QVERIFY(!run->stderrText().contains(kExcelFailed));
    QVERIFY(!run->stderrText().contains(QLatin1String("xls_reader")));
    appprocess::killHard(*run);
    QCOMPARE(data.column(QStringLiteral("select murl from tbexcelpath")), QStringList{"http://a/1&"});
    // The next start tries the file again.
    QCOMPARE(data.column(QStringLiteral("select count(*) from tbexcelreading")), QStringList{"0"});
}

// Another process holds the database's write lock at start: the program says
// so and waits for the user, opens no other database, and once the lock is
// gone starts on the same file with the stored accounts.
void TestFaults::startWaitsForALockedDatabase()
{
    AppFolder app;
    app.touch(QStringLiteral("dbgview"));
    RunData data;
    QVERIFY(data.exec({QStringLiteral("create table tbUsers(mid integer primary key autoincrement,muser "
                                      "vchar,mpasswd vchar)"),
                       QStringLiteral("insert into tbUsers(muser,mpasswd) values('keep01','plainpw1')")}));
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3,sys\n"
                                 "c=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                                 "c.execute('begin exclusive')\n"
                                 "print('locked',flush=True)\n"
                                 "sys.stdin.readline()\n"
                                 "c.execute('rollback')\n"),
                  data.file()});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readAll().trimmed(), QByteArray("locked"));

    auto run = appprocess::start(app, data.env());
    const QString busy =
        QStringLiteral("[dialog] 提示\t<font color=red size=4><B>数据库文件正被其他程序使用：");
    QTRY_VERIFY_WITH_TIMEOUT(run->stderrText().contains(busy), 30000);
    // The dialog's first button retries while the lock is held.
    QTRY_VERIFY_WITH_TIMEOUT(run->stderrText().count(busy) >= 2, 10000);
    // The tables are looked at only once the database is open.
    const QString opened = QStringLiteral("isFindUser");
    QVERIFY(!run->stderrText().contains(opened));
    holder.write("\n");
    QVERIFY(holder.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(run->stderrText().contains(opened), 30000);
    appprocess::killHard(*run);
    QVERIFY(!QFileInfo::exists(app.path() + QStringLiteral("/kestrova.dll")));
    QCOMPARE(data.column(QStringLiteral("select muser from tbUsers")), QStringList{"keep01"});
}

// An account import while another connection holds the write lock waits a
// moment, stores nothing, shows nothing it did not store and says so.
void TestFaults::importIntoALockedDatabase()
{
    QVERIFY(db::start(m_appDir.path()));
    QVERIFY(account::clearUsers());
    DuoUserLogin page(nullptr);
    QTRY_VERIFY(page.listsFilled());
    const QString path = writeAccountLines(m_appDir.filePath(QStringLiteral("five.txt")), 5);
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(databasePath());
        QVERIFY(holder.open());
        QSqlQuery lock(holder);
        QVERIFY(lock.exec(QStringLiteral("begin exclusive")));
        QElapsedTimer wait;
        wait.start();
        page.importFile(path);
        QVERIFY2(wait.elapsed() < 3 * db::kBusyTimeoutMs, qPrintable(QString::number(wait.elapsed())));
        QVERIFY(lock.exec(QStringLiteral("rollback")));
        holder.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    QCOMPARE(m_dialogs, QStringList{account::texts::caption() + QLatin1Char('|') +
                                    account::texts::importRefused(5, true)});
    QCOMPARE(DuoUserLogin::statusLabel()->text(), account::texts::statusImportRefused());
    QCOMPARE(page.accountList()->count(), 0);
    QVERIFY(account::readUsers().isEmpty());
    // Free again: the same file takes the import.
    page.importFile(path);
    QCOMPARE(account::readUsers().size(), 5);
    QCOMPARE(DuoUserLogin::statusLabel()->text(), account::texts::statusImported(5, 0));
}

// A million lines: read on a thread with visible progress while the event
// loop runs, at most 10,000 accounts taken, the rest counted as skipped.
void TestFaults::millionLineAccountFile()
{
    QVERIFY(account::clearUsers());
    const QString path = writeAccountLines(m_appDir.filePath(QStringLiteral("million.txt")), 1000000);
    QVERIFY(!path.isEmpty());
    DuoUserLogin page(nullptr);
    QTRY_VERIFY(page.listsFilled());
    const int width = page.minimumSizeHint().width();
    QStringList shown;
    int ticks = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        ++ticks;
        const QString text = DuoUserLogin::statusLabel()->text();
        if (shown.isEmpty() || shown.last() != text)
            shown << text;
    });
    watch.start(5);
    page.importFile(path);
    watch.stop();
    QVERIFY2(ticks > 3, qPrintable(QString::number(ticks)));
    QVERIFY2(shown.size() >= 2 && shown.first().contains(QStringLiteral("正在导入账号")),
             qPrintable(shown.join(QLatin1Char('\n'))));
    QCOMPARE(DuoUserLogin::statusLabel()->text(), account::texts::statusImported(10000, 990000));
    QCOMPARE(m_dialogs, QStringList{account::texts::caption() + QLatin1Char('|') +
                                    account::texts::importCapped(DuoUserLogin::kMaxImport, 990000)});
    QCOMPARE(account::readUsers().size(), DuoUserLogin::kMaxImport);
    QCOMPARE(page.accountList()->count(), DuoUserLogin::kMaxImport);
    QCOMPARE(page.accountList()->itemText(9999), QStringLiteral("user9999"));
    // The longer status text does not widen the side column.
    QVERIFY2(page.minimumSizeHint().width() <= width,
             qPrintable(QString::number(page.minimumSizeHint().width())));
}

void TestFaults::accountImportCancelled()
{
    QVERIFY(account::clearUsers());
    const QString path = writeAccountLines(m_appDir.filePath(QStringLiteral("million.txt")), 1000000);
    DuoUserLogin page(nullptr);
    QPushButton *importButton = page.importButton();
    QVERIFY(importButton);
    // The import button cancels as soon as the reading has begun.
    QTimer::singleShot(0, this, [&] { QTest::mouseClick(importButton, Qt::LeftButton); });
    page.importFile(path);
    QCOMPARE(DuoUserLogin::statusLabel()->text(), account::texts::statusImportCancelled());
    QVERIFY(account::readUsers().isEmpty());
    QCOMPARE(importButton->text(), QStringLiteral("导入账号"));
    QVERIFY(m_dialogs.isEmpty());
}

// The page reads no stored account while it is built: the window shows at
// once however many there are, and the lists fill afterwards.
void TestFaults::listsFillAfterTheWindowIsUp()
{
    QVERIFY(account::clearUsers());
    QList<account::AccountRecord> many;
    for (int i = 0; i < 3000; ++i)
        many << account::AccountRecord{QStringLiteral("u%1").arg(i), QStringLiteral("p%1").arg(i)};
    QCOMPARE(account::addUsers(many), 3000);
    DuoUserLogin page(nullptr);
    QCOMPARE(page.accountList()->count(), 0);
    QVERIFY(!page.listsFilled());
    QTRY_VERIFY(page.listsFilled());
    QCOMPARE(page.accountList()->count(), 3000);
    QCOMPARE(page.passwordList()->itemText(2999), QStringLiteral("*****"));
}

void TestFaults::unreadableLockFileDoesNotBlock_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("garbage") << QByteArray("\x01\xff garbage\nnot a pid\n");
    QTest::addRow("dead holder") << "999999999\nkestrov\n" + QSysInfo::machineHostName().toUtf8() + "\n";
}

void TestFaults::unreadableLockFileDoesNotBlock()
{
    QFETCH(QByteArray, content);
    AppFolder app;
    app.touch(QStringLiteral("dbgview"));
    const QString lock = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kestrova.lock");
    QFile file(lock);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    RunData data;
    auto run = appprocess::start(app, data.env());
    QTRY_VERIFY_WITH_TIMEOUT(run->stderrText().contains(QLatin1String(appprocess::kRunning)), 30000);
    QVERIFY(!run->stderrText().contains(QStringLiteral("[dialog] 警告")));
    // The lock now names the running program; a second start is refused.
    auto second = appprocess::start(app, data.env());
    QVERIFY(appprocess::finishes(*second));
    QVERIFY(second->stderrText().contains(QStringLiteral("[dialog] 警告")));
    appprocess::killHard(*run);
    QFile::remove(lock);
}

// The running program cannot leave a core file, and the files it makes for
// its user are the user's alone.
void TestFaults::runningProgramLeavesNoCore()
{
    AppFolder app;
    app.touch(QStringLiteral("dbgview"));
    RunData data;
    auto run = appprocess::start(app, data.env());
    QTRY_VERIFY_WITH_TIMEOUT(run->stderrText().contains(QLatin1String(appprocess::kRunning)), 30000);
    QFile limits(QStringLiteral("/proc/%1/limits").arg(run->process->processId()));
    QVERIFY(limits.open(QIODevice::ReadOnly));
    const QString coreLine = QString::fromLatin1(limits.readAll())
                                 .split(QLatin1Char('\n'))
                                 .filter(QStringLiteral("Max core file size"))
                                 .value(0);
    QVERIFY2(coreLine.simplified().startsWith(QStringLiteral("Max core file size 0 0 bytes")),
             qPrintable(coreLine));
    QCOMPARE(int(QFileInfo(data.file()).permissions() & 0x0777), 0x0600);
    QCOMPARE(int(QFileInfo(QFileInfo(data.file()).path()).permissions() & 0x0777), 0x0700);
    // The own crash report still gets written.
    ::kill(pid_t(run->process->processId()), SIGSEGV);
    QVERIFY(appprocess::finishes(*run));
    QCOMPARE(QDir(app.path()).entryList({QStringLiteral("dump_*")}, QDir::Files).size(), 1);
    QVERIFY(QDir(app.path()).entryList({QStringLiteral("core*")}, QDir::Files).isEmpty());
}

namespace {

// A child that cannot make any file longer than 0 bytes (a full disk): its
// writes fail with EFBIG instead of the signal.
class FullDiskProcess : public QProcess
{
protected:
    void setupChildProcess() override
    {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
};

} // namespace

// The first start cannot write the database's tables: the user is told, the
// empty file goes again, and the next start with room works.
void TestFaults::fullDiskAtFirstStart()
{
    AppFolder app;
    app.touch(QStringLiteral("dbgview"));
    RunData data;
    // A runtime folder of its own: a lock file left by an earlier test could
    // not be written again on the full disk.
    QTemporaryDir runtime;
    QProcessEnvironment env = data.env();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    auto run = appprocess::start(app, env, std::make_unique<FullDiskProcess>());
    QVERIFY(appprocess::finishes(*run));
    QCOMPARE(run->process->exitCode(), 255);
    const QString err = run->stderrText();
    QVERIFY2(err.contains(QStringLiteral(
                 "[dialog] 提示\t<font color=red size=4><B>数据库文件无法写入，磁盘可能已满：")),
             qPrintable(err.right(3000)));
    QVERIFY(!QFileInfo::exists(data.file()));
    QVERIFY(!QFileInfo::exists(app.path() + QStringLiteral("/kestrova.dll")));

    auto next = appprocess::start(app, env);
    QTRY_COMPARE_WITH_TIMEOUT(
        data.column(QStringLiteral("select count(*) from sqlite_master where name='tbexcelreading'")),
        QStringList{"1"}, 30000);
    QVERIFY(!next->stderrText().contains(QStringLiteral("[dialog]")));
    appprocess::killHard(*next);
}

KESTROV_TEST_MAIN(TestFaults)
#include "tst_faults.moc"
