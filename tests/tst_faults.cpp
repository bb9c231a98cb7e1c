// Runs under faults: the settings file and the database file made read-only
// or taken away while the program runs, a site whose answers come later than
// every time limit, and a site that goes away in the middle of a run. Nothing
// may crash or hang, the user sees the outcome the program has for the case,
// and what was stored before stays as it was.

#include "support/SiteFixture.h"
#include "testutil.h"

#include "SimSite.h"
#include "account/CPostWeb.h"
#include "account/UserTable.h"
#include "config/ConfigSk.h"
#include "config/Database.h"
#include "engine/ResultsTable.h"
#include "engine/ShenQingPage.h"
#include "engine/VelmoraPage.h"
#include "extras/ExcelLinkStore.h"
#include "state/AppState.h"
#include "ui/MessageDialogs.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QTimer>
#include <memory>

namespace {

const QString kApplyPath = QStringLiteral("/ajaxhandle/applyfreegain");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

    // The late detail page is read as empty: nothing is sent for it. The late
    // answer reads as "已申请" and shows no row; the third product's answer
    // is its own, not the late one of the second.
    const QList<sim::LogEntry> sent = posts();
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.at(0).body.startsWith("productid=" + links.at(1).section('/', -1).toUtf8() + "&"));
    ResultsTable *table = page->resultsTable();
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, ResultsTable::LinkColumn)->text(), links.at(2));
    QCOMPARE(table->item(0, ResultsTable::StatusColumn)->text(), QStringLiteral("申请成功"));
    QCOMPARE(labelText(page.get(), "applyStatusLabel"),
             QStringLiteral("<font color='red' size=4><B>所有商品已申请完成</B></font>"));
    QVERIFY(m_dialogs.isEmpty());
    QVERIFY(m_panel->startButton()->isEnabled());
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
    // A listing run that ends by itself keeps its buttons; no dialog.
    QVERIFY(!m_panel->startButton()->isEnabled());
    QVERIFY(m_panel->pauseButton()->isEnabled());
    QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(QLatin1Char('\n'))));
}

KESTROV_TEST_MAIN(TestFaults)
#include "tst_faults.moc"
