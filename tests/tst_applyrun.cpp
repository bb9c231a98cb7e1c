// Runs of the trial engine end to end over the simulated site, checked
// through the results table, the labels, the buttons and the site's request
// log: accounts and intervals, the statuses of the site's answers, filters,
// keyword searches, pauses, the detect-newest loop and imported links.

#include "support/SiteFixture.h"
#include "testutil.h"

#include "SimSite.h"
#include "account/CPostWeb.h"
#include "config/ConfigSk.h"
#include "config/Database.h"
#include "engine/AppliedList.h"
#include "engine/ApplyRules.h"
#include "engine/ApplyRun.h"
#include "engine/ResultsTable.h"
#include "engine/ShenQingPage.h"
#include "engine/TallyTable.h"
#include "engine/VelmoraPage.h"
#include "extras/ExcelLinkStore.h"
#include "state/AppState.h"
#include "ui/MessageDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

using Settings = QMap<ConfigSk::Key, QVariant>;
using Fields = QMap<QString, QString>; // object name → text; "box:NAME" ticks a box
// Registered so that data columns of these types can be read with QFETCH.
Q_DECLARE_METATYPE(Settings)
Q_DECLARE_METATYPE(Fields)
Q_DECLARE_METATYPE(sim::Fault)

namespace {

// Prefixes matched by the fixture's request queries: every detail-page GET and every application
// POST.
const QString kDetailPath = QStringLiteral("/free/product/detail/");
const QString kApplyPath = QStringLiteral("/ajaxhandle/applyfreegain");

using testsupport::labelText;

// Calls action once, from the event loop, as soon as condition holds.
void whenever(QObject *owner, std::function<bool()> condition, std::function<void()> action)
{
    // The timer is a child of owner, so it dies with it. It checks condition every 10 ms, but only
    // while an event loop runs, which the calls following whenever must provide.
    auto *poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, condition, action] {
        if (!condition())
            return;
        // Stopping before action means a nested event loop inside action cannot fire the timer a
        // second time.
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start(10);
}

} // namespace

class TestApplyRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void twoAccountsWithInterval();
    void statuses_data();
    void statuses();
    void filtersSkip_data();
    void filtersSkip();
    void clientsAddedDuringRun();
    void lateDetailPage();
    void alreadyAppliedSkipsAccount();
    void listingRunWithTwoAccounts();
    void keywordSearch();
    void pauseDuringListing();
    void detectNewestEndsOnPause();
    void importedLinks_data();
    void importedLinks();
    void failuresAreTriedAgain_data();
    void failuresAreTriedAgain();
    void reLoginAndRetryOnce_data();
    void reLoginAndRetryOnce();
    void runWithDroppedSessionsAndFailingAnswers();

private:
    // A client of its own for a site account with a binding of its own,
    // logged in; null when the login did not succeed.
    CPostWeb *ownClient(const QString &name);
    // One applicationResult emission of the page's run.
    struct Result
    {
        QString account;
        QString productId;
        QString status;
        engine::ApplyOutcome outcome;
    };
    // Records every application result of the page's run.
    static void recordResults(VelmoraPage *page, QList<Result> *results);

    std::unique_ptr<VelmoraPage> makePage(const QStringList &keys, const Settings &settings = {},
                                          const Fields &fields = {});
    QString freshProductLink();
    void storeImportedLinks(const QVariant &murl);

    testsupport::SiteFixture m_fixture;
    // Bound after m_fixture in declaration order, so the site it refers to already exists; moving
    // this member above m_fixture would bind to an unconstructed object.
    sim::SimSite &m_site = m_fixture.site();
    ConfigSk *m_config = nullptr;
    std::unique_ptr<ShenQingPage> m_panel;
    // Keys are an account name, optionally followed by && and a binding name; makePage looks
    // clients up here.
    QMap<QString, CPostWeb *> m_clients; // by client-map key
    // Index of the next product that freshProductLink hands out.
    int m_nextProduct = 0;
    // Owns the clients made by ownClient; cleared in cleanupTestCase before the fixture stops.
    std::vector<std::unique_ptr<CPostWeb>> m_own;
    // Counts own accounts, giving each a distinct name suffix and binding id.
    int m_ownAccounts = 0;
};

void TestApplyRun::initTestCase()
{
    // The program folder is the working directory: the page dump goes there.
    QVERIFY(m_fixture.start(true, true));
    m_config = m_fixture.config();
    m_panel = std::make_unique<ShenQingPage>(nullptr);

    // Logged-in clients, and one whose password is wrong (no session).
    const QMap<QString, QString> keys{{"demo01&&tb_alice", "demo01"},
                                      {"demo02&&tb_bob", "demo02"},
                                      {"demo04&&tb_alice", "demo04"},
                                      {"demo05", "demo05"}};
    // Each key's value names the demo account to log in. demo04 is given the same binding name as
    // demo01, which the same-shopping-account row of statuses relies on.
    QList<sim::Account> accounts = sim::SimSite::demoAccounts();
    int loggedIn = 0;
    QObject loginWatch; // ends the counting connections when this set-up returns
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        for (const sim::Account &account : accounts) {
            if (account.name != it.value())
                continue;
            // These clients have no parent and stay in m_clients for every test.
            auto *client = new CPostWeb(nullptr, account.name, account.password);
            connect(client, &CPostWeb::sigLoginSucess, &loginWatch, [&loggedIn] { ++loggedIn; });
            m_clients.insert(it.key(), client);
        }
    }
    // demo03 gets a wrong password and no login counter, so the wait below counts only the other
    // four.
    m_clients.insert(QStringLiteral("demo03"),
                     new CPostWeb(nullptr, QStringLiteral("demo03"), QStringLiteral("x")));
    // keys.size() is 4, so the wait ends once each keyed client has reported a login.
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn >= keys.size(), 30000);
}

void TestApplyRun::init()
{
    // Each test starts with faults, log and dialogs cleared, every listed switch at 0 in the
    // holder, DirType 1, start enabled and pause disabled.
    m_fixture.reset();
    const ConfigSk::Key switches[] = {
        ConfigSk::DaoruExcel,       ConfigSk::ShowKeywordPai,   ConfigSk::ShowKeywordZhi,
        ConfigSk::ShowKeywordPrice, ConfigSk::ShowEnumall,      ConfigSk::ShowYsq,
        ConfigSk::YsqRun,           ConfigSk::ShowKuaijielogin, ConfigSk::MainWaitsec};
    for (ConfigSk::Key key : switches)
        m_config->setInMemory(key, 0);
    m_config->setInMemory(ConfigSk::DaoruExcelZhi, 0);
    m_config->setInMemory(ConfigSk::DirType, 1);
    state::setStartEnabled(true);
    state::setPauseEnabled(false);
}

void TestApplyRun::cleanupTestCase()
{
    // Own clients go first, then the panel, then the fixture, which removes the dialog hook,
    // deletes the holder and stops the site.
    m_own.clear();
    m_panel.reset();
    m_fixture.stop();
}

std::unique_ptr<VelmoraPage> TestApplyRun::makePage(const QStringList &keys, const Settings &settings,
                                                    const Fields &fields)
{
    // Settings are applied before the page is created and given its clients.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        m_config->setInMemory(it.key(), it.value());
    auto page = std::make_unique<VelmoraPage>(nullptr);
    // QMap orders the chosen clients by key, so demo02's key passed first still reaches the page
    // after demo01's; an unknown key maps to null.
    QMap<QString, CPostWeb *> clients;
    for (const QString &key : keys)
        clients.insert(key, m_clients.value(key));
    page->slotSendPostWeb(clients);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        // A "box:" key ticks the check box named by the rest of the key and ignores the value; any
        // other key sets the text of the line edit with that object name.
        if (it.key().startsWith(QLatin1String("box:")))
            page->findChild<QCheckBox *>(it.key().mid(4))->setChecked(true);
        else
            page->findChild<QLineEdit *>(it.key())->setText(it.value());
    }
    return page;
}

QString TestApplyRun::freshProductLink()
{
    // Every test applies for products nobody has applied for yet.
    const QList<sim::Product> products = m_site.products(sim::Directory::List);
    // Walks the List directory in order and wraps with the modulo; with m_nextProduct at 3 it
    // returns product 3's link and moves the index to 4.
    return m_site.productLink(products.at(m_nextProduct++ % products.size()).id);
}

void TestApplyRun::storeImportedLinks(const QVariant &murl)
{
    // The store is emptied first, so a null murl leaves it with no row at all, a case
    // importedLinks tests separately from an empty value.
    QVERIFY(excel_store::clear());
    if (!murl.isNull())
        QVERIFY(excel_store::replace(QStringLiteral("/tmp/links.xlsx"), murl.toString()));
}

void TestApplyRun::twoAccountsWithInterval()
{
    // MainWaitsec 1 sets a one-second interval between accounts.
    auto page = makePage({"demo02&&tb_bob", "demo01&&tb_alice"}, {{ConfigSk::MainWaitsec, 1}});
    const QString link = freshProductLink();
    page->startPost(link);

    // Key order: demo01 first. Each account fetches the page itself.
    const QList<sim::LogEntry> details = m_fixture.requests(kDetailPath);
    const QList<sim::LogEntry> posts = m_fixture.requests(kApplyPath, QStringLiteral("POST"));
    QCOMPARE(details.size(), 2);
    QCOMPARE(posts.size(), 2);
    QCOMPARE(details.at(0).account, QStringLiteral("demo01"));
    QCOMPARE(posts.at(0).account, QStringLiteral("demo01"));
    QCOMPARE(details.at(1).account, QStringLiteral("demo02"));
    QCOMPARE(posts.at(1).account, QStringLiteral("demo02"));
    // The product id is the link's last path section, and the first POST body must begin with it.
    const QString id = link.section(QLatin1Char('/'), -1);
    QVERIFY(posts.at(0).body.startsWith("productid=" + id.toUtf8() + "&md="));
    QVERIFY(posts.at(1).body.endsWith("&tbpkid=7202"));
    // The second account begins after the interval.
    const qint64 gap = details.at(1).ms - posts.at(0).ms;
    QVERIFY2(gap >= 1000 && gap < 3000, qPrintable(QString::number(gap)));

    ResultsTable *table = page->resultsTable();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, ResultsTable::UserColumn)->text(), QStringLiteral("demo01"));
    QCOMPARE(table->item(1, ResultsTable::UserColumn)->text(), QStringLiteral("demo02"));
    QCOMPARE(table->item(1, ResultsTable::LinkColumn)->text(), link);
    QCOMPARE(table->item(1, ResultsTable::StatusColumn)->text(), QStringLiteral("申请成功"));
    QCOMPARE(labelText(page.get(), "applyStatusLabel"),
             QStringLiteral("<font color='red' size=4><B>商品ID3正在申请中</B></font>"));
    QVERIFY(labelText(page.get(), "timeLabel").contains(QStringLiteral("秒</b></font>")));
    // The page dump is written into the working directory, which start(true, true) made the
    // program folder.
    QFile dump(QStringLiteral("sour_page.txt"));
    QVERIFY(dump.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(dump.readAll()).contains(QStringLiteral("data-md=")));
}

void TestApplyRun::statuses_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("rounds"); // product steps for the same product
    QTest::addColumn<int>("endpoint");
    QTest::addColumn<sim::Fault>("fault");
    QTest::addColumn<QString>("status"); // of the last application
    // Rows of the results table and application POSTs expected after all rounds.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("posts");

    const QString taken = QStringLiteral("申请失败,已有其他账号申请过");
    const QString applied = QStringLiteral("已申请");
    const int apply = int(sim::Endpoint::Apply);
    const int detail = int(sim::Endpoint::Detail);
    const QStringList alice{"demo01&&tb_alice"};
    auto body = [](const QByteArray &text) {
        sim::Fault fault;
        fault.body = text;
        return fault;
    };
    sim::Fault none;
    sim::Fault empty;
    empty.emptyBody = true;
    sim::Fault notJson;
    notJson.notJson = true;
    sim::Fault late;
    late.delayMs = 6500;
    sim::Fault noMd;
    noMd.dropMarker = QStringLiteral("data-md=");
    // 2 << 20 gives 2 MiB of 'a', which must come back whole as the status.
    const QByteArray hugeMsg(2 << 20, 'a');

    QTest::addRow("success") << alice << 1 << apply << none << "申请成功" << 1 << 1;
    // Two rounds of one product for one account: the first succeeds and adds a row, the site
    // refuses the second, so 2 POSTs and still 1 row.
    QTest::addRow("same account again") << alice << 2 << apply << none << taken << 1 << 2;
    QTest::addRow("same shopping account")
        << QStringList{"demo01&&tb_alice", "demo04&&tb_alice"} << 1 << apply << none << taken << 1 << 2;
    // demo03 never logged in, yet the application is still posted once and the site's answer
    // becomes the status.
    QTest::addRow("no session") << QStringList{"demo03"} << 1 << apply << none << "本次操作需要登录" << 0
                                << 1;
    QTest::addRow("no binding") << QStringList{"demo05"} << 1 << apply << none << "请先绑定淘宝账号后再申请"
                                << 0 << 1;
    QTest::addRow("errorcode -11") << alice << 1 << apply
                                   << body(R"({"errorcode":"-11","msg":"x","success":false})") << taken << 0
                                   << 1;
    QTest::addRow("empty body") << alice << 1 << apply << empty << "网络错误" << 0 << 1;
    QTest::addRow("error page") << alice << 1 << apply << notJson << "网络错误" << 0 << 1;
    QTest::addRow("truncated") << alice << 1 << apply << body(R"({"errorcode":"0","success":true,"msg":"ok)")
                               << applied << 0 << 1;
    QTest::addRow("huge msg") << alice << 1 << apply << body(R"({"success":false,"msg":")" + hugeMsg + "\"}")
                              << QString::fromLatin1(hugeMsg) << 0 << 1;
    // A 6500 ms delay ends in the timeout status, with no row.
    QTest::addRow("answer too late") << alice << 1 << apply << late << "申请超时" << 0 << 1;
    // Without the data-md= marker on the detail page, nothing is posted.
    QTest::addRow("detail without md") << alice << 1 << detail << noMd << applied << 0 << 0;
    // A page with no title and numbers too large for 64 bits must still end in a status after one
    // POST.
    QTest::addRow("detail without title, absurd numbers")
        << alice << 1 << detail
        << body("<html><head><meta charset=\"utf-8\"></head><body><span>提供份数 "
                "<em>99999999999999999999999</em>"
                "</span><b>1</b>人关注，<b>-99999999999999999999</b>人申请<div data-tbbound=\"[]\" "
                "data-md=\"zz\" data-pid=\"1\"></div><a href=\"/user/logout\">退出</a></body></html>")
        << "页面已过期，请刷新页面后重新申请" << 0 << 1;
}

void TestApplyRun::statuses()
{
    QFETCH(QStringList, keys);
    QFETCH(int, rounds);
    QFETCH(int, endpoint);
    QFETCH(sim::Fault, fault);
    QFETCH(QString, status);
    QFETCH(int, rows);
    QFETCH(int, posts);

    // The fault is set before the page is made, so it applies from the first request on.
    m_site.setFault(sim::Endpoint(endpoint), fault);
    auto page = makePage(keys);
    const QString link = freshProductLink();
    for (int round = 0; round < rounds; ++round)
        page->startPost(link);

    QCOMPARE(m_fixture.requests(kApplyPath, QStringLiteral("POST")).size(), posts);
    QCOMPARE(page->resultsTable()->rowCount(), rows);
    const QString product = labelText(page.get(), "currentProductLabel");
    // The product label ends with three spaces, the status and the closing font tag; any status
    // other than success also shows the skip marker.
    QVERIFY2(product.endsWith(QStringLiteral("   ") + status + QStringLiteral("</font>")),
             qPrintable(product.left(200)));
    QCOMPARE(product.contains(QStringLiteral(">跳过 ")), status != QStringLiteral("申请成功"));

    // Every outcome, success or not, is counted for its account.
    const QList<engine::AccountCounts> &tally = page->tallyTable()->tally().rows();
    int outcomes = 0;
    for (const engine::AccountCounts &counts : tally)
        outcomes += counts.successes + counts.skipped + counts.failed;
    // Each round gives one outcome per account: two rounds of one account make 2, and one round of
    // two accounts also makes 2.
    QCOMPARE(outcomes, rounds * keys.size());
    // The last tally row holds the status of the last application.
    QCOMPARE(tally.last().lastStatus, status);
    QCOMPARE(page->tallyTable()->item(tally.size() - 1, TallyTable::StatusColumn)->text(), status);
}

void TestApplyRun::filtersSkip_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<Fields>("fields");
    // Detail fetches expected when the filter stops the product; the excluded-id filter acts
    // before any fetch, hence 0 in that row.
    QTest::addColumn<int>("details"); // detail fetches
    QTest::addColumn<int>("posts");

    QTest::addRow("no filter") << Settings{} << Fields{} << 1 << 1;
    // A copies limit far above any offer and an applicants limit of 0 each make the product fail
    // its filter.
    QTest::addRow("excluded id") << Settings{} << Fields{{"show/keyword_paiid_str", " 000000 * %ID% "}} << 0
                                 << 0;
    QTest::addRow("price outside the bounds") << Settings{{ConfigSk::ShowKeywordPrice, 1}}
                                              << Fields{{"priceLow", "0"}, {"priceHigh", "1"}} << 1 << 0;
    QTest::addRow("excluded keyword") << Settings{{ConfigSk::ShowKeywordPai, 1}}
                                      << Fields{{"show/keyword_pai_str", "nothing*%TITLE%"}} << 1 << 0;
    QTest::addRow("wanted keyword missing") << Settings{{ConfigSk::ShowKeywordZhi, 1}}
                                            << Fields{{"show/keyword_zhi_str", "不会出现的词"}} << 1 << 0;
    QTest::addRow("copies limit") << Settings{} << Fields{{"box:copiesBox", ""}, {"copiesLimit", "100000000"}}
                                  << 1 << 0;
    QTest::addRow("applicants limit")
        << Settings{} << Fields{{"box:applicantsBox", ""}, {"applicantsLimit", "0"}} << 1 << 0;
}

void TestApplyRun::filtersSkip()
{
    QFETCH(Settings, settings);
    QFETCH(Fields, fields);
    QFETCH(int, details);
    QFETCH(int, posts);

    // An imported-links run of one product, started like the user starts it.
    const QString link = freshProductLink();
    const sim::Product product = m_site.product(link.section(QLatin1Char('/'), -1));
    // %ID% and %TITLE% are replaced by the product's id and by the first two letters of its title
    // in capitals before the fields are set.
    for (QString &text : fields) {
        text.replace(QStringLiteral("%ID%"), product.id);
        text.replace(QStringLiteral("%TITLE%"), product.title.left(2).toUpper());
    }
    // Stored in the same form as importedLinks' values, with a closing &.
    storeImportedLinks(link + QStringLiteral("&"));
    // Both imported-link switches are on, so the run works from the stored link.
    settings.insert(ConfigSk::DaoruExcel, 1);
    settings.insert(ConfigSk::DaoruExcelZhi, 1);
    auto page = makePage({"demo01&&tb_alice", "demo02&&tb_bob"}, settings, fields);
    page->slotStartShenQing();

    QVERIFY(m_fixture.dialogTexts().isEmpty());
    // A failing filter ends the product: the second account is not tried.
    QCOMPARE(m_fixture.requests(kDetailPath).size(), posts == 0 ? details : 2);
    QCOMPARE(m_fixture.requests(kApplyPath, QStringLiteral("POST")).size(), posts == 0 ? 0 : 2);
    QCOMPARE(page->resultsTable()->rowCount(), posts == 0 ? 0 : 2);
    if (posts == 0)
        QCOMPARE(labelText(page.get(), "currentProductLabel"), QStringLiteral("当前采集的名称"));
}

void TestApplyRun::clientsAddedDuringRun()
{
    // A login during the product step: accounts behind the current key take
    // part in this product, accounts before it from the next product on.
    auto page = makePage({"demo02&&tb_bob"});
    // whenever's timer is a child of the page, so this raw pointer is valid whenever the action
    // runs.
    VelmoraPage *trial = page.get();
    whenever(
        trial, [this] { return !m_fixture.requests(kDetailPath).isEmpty(); },
        [this, trial] {
            // Added as soon as the first detail fetch of the first product appears in the log.
            trial->slotSendPostWeb({{"demo01&&tb_alice", m_clients.value("demo01&&tb_alice")},
                                    {"demo05", m_clients.value("demo05")}});
        });
    page->startPost(freshProductLink());
    page->startPost(freshProductLink());

    QStringList accounts;
    for (const sim::LogEntry &entry : m_fixture.requests(kDetailPath))
        accounts << entry.account;
    // Trace: product 1 runs demo02; demo05 sorts after demo02's key and joins it, while demo01
    // sorts before and waits. Product 2 runs all three in key order: demo01, demo02, demo05.
    QCOMPARE(accounts, (QStringList{"demo02", "demo05", "demo01", "demo02", "demo05"}));
}

void TestApplyRun::lateDetailPage()
{
    // The page shown before belongs to another product: nothing of it is
    // read for the late one, and the next product is read normally.
    auto page = makePage({"demo01&&tb_alice"});
    // The first product succeeds and leaves one row.
    page->startPost(freshProductLink());
    sim::Fault slow;
    slow.delayMs = 8500;
    // Only the next detail fetch is slowed, by 8500 ms, and it ends in the timeout status.
    slow.times = 1;
    m_site.setFault(sim::Endpoint::Detail, slow);
    // Clearing the log here makes the POST counts below start from the late product.
    m_site.clearRequestLog();
    const QString late = freshProductLink();
    page->startPost(late);
    QCOMPARE(m_fixture.requests(kApplyPath, QStringLiteral("POST")).size(), 0);
    QCOMPARE(labelText(page.get(), "currentProductLabel"),
             QStringLiteral("<font color=red size=4>跳过 %1   申请超时</font>").arg(late.section('/', -1)));

    const QString next = freshProductLink();
    page->startPost(next);
    // One POST in total since the clear: none for the late product and one for the next.
    QCOMPARE(m_fixture.requests(kApplyPath, QStringLiteral("POST")).size(), 1);
    // Rows accumulate across products: the first product's row, then the next one's.
    QCOMPARE(page->resultsTable()->rowCount(), 2);
    QCOMPARE(page->resultsTable()->item(1, ResultsTable::LinkColumn)->text(), next);
}

void TestApplyRun::alreadyAppliedSkipsAccount()
{
    auto page =
        makePage({"demo01&&tb_alice", "demo02&&tb_bob"}, {{ConfigSk::ShowYsq, 1}, {ConfigSk::YsqRun, 1}});
    const QString link = freshProductLink();
    // demo01 applied for the product in an earlier session (the passed-list
    // scan records such entries, here in another letter case).
    engine::appliedList() << QStringLiteral("DEMO01&&") + link.toUpper();
    // demo01 is skipped on both passes because the match ignores letter case; demo02 applies on
    // the first pass and is skipped on the second, since its own success is now in the list.
    page->startPost(link);
    page->startPost(link);

    const QList<sim::LogEntry> details = m_fixture.requests(kDetailPath);
    QCOMPARE(details.size(), 1);
    QCOMPARE(details.first().account, QStringLiteral("demo02"));
    QCOMPARE(m_fixture.requests(kApplyPath, QStringLiteral("POST")).size(), 1);
    QVERIFY(engine::appliedList().contains(QStringLiteral("demo02&&") + link));

    // The tally shows the skips as well as the success.
    TallyTable *tally = page->tallyTable();
    QCOMPARE(tally->rowCount(), 2);
    // Columns are account, successes, skips, failures and last status: demo01 has two skips,
    // demo02 one success and one skip.
    const QStringList demo01{"demo01", "0", "2", "0", "已申请"};
    const QStringList demo02{"demo02", "1", "1", "0", "已申请"};
    for (int column = 0; column < 5; ++column) {
        QCOMPARE(tally->item(0, column)->text(), demo01.at(column));
        QCOMPARE(tally->item(1, column)->text(), demo02.at(column));
    }
}

void TestApplyRun::listingRunWithTwoAccounts()
{
    // DirType 3 lists from /free/rewardfree, and pages 2 to 5 are asked for.
    auto page = makePage({"demo01&&tb_alice", "demo02&&tb_bob"}, {{ConfigSk::DirType, 3}},
                         {{"fromPage", "2"}, {"toPage", "5"}});
    // The panel's start button is enabled before the run, as init left it.
    QVERIFY(m_panel->startButton()->isEnabled());
    QTest::mouseClick(m_panel->startButton(), Qt::LeftButton); // the main window's connection
    page->slotStartShenQing();

    // The products of page 2 as the site lists them, which gives the rows their expected order.
    const QList<sim::Product> products = m_site.listingPage(QStringLiteral("/free/rewardfree"), 2);
    QVERIFY(!products.isEmpty());
    // The base listing is fetched, then page 2; the site has two pages in all, so pages 3 to 5 are
    // never requested.
    QCOMPARE(m_fixture.listingRequests(), (QStringList{"/free/rewardfree", "/free/rewardfree?pg=2"}));
    ResultsTable *table = page->resultsTable();
    // Two rows per product of page 2, in product order, with demo01's row before demo02's.
    QCOMPARE(table->rowCount(), 2 * products.size());
    for (int i = 0; i < products.size(); ++i) {
        QCOMPARE(table->item(2 * i, ResultsTable::LinkColumn)->text(), m_site.productLink(products.at(i).id));
        QCOMPARE(table->item(2 * i, ResultsTable::UserColumn)->text(), QStringLiteral("demo01"));
        QCOMPARE(table->item(2 * i + 1, ResultsTable::UserColumn)->text(), QStringLiteral("demo02"));
    }
    QCOMPARE(labelText(page.get(), "pageTotalLabel"), QStringLiteral("一共采集到2页"));
    QCOMPARE(labelText(page.get(), "currentPageLabel"), QStringLiteral("当前采集第2页"));
    // A run that ends by itself shows its end and counts, start on, pause off.
    QCOMPARE(labelText(page.get(), "applyStatusLabel"),
             QStringLiteral("<font color='red' size=4><B>采集完所有商品,程序停止</B></font><br>"
                            "<font color='red'>成功 %1　跳过 0　失败 0</font>")
                 .arg(2 * products.size()));
    QVERIFY(m_panel->startButton()->isEnabled());
    QVERIFY(!m_panel->pauseButton()->isEnabled());

    // A pause after the run re-enables start and does not stop the next run.
    page->slotPauseShenQing();
    QVERIFY(m_panel->startButton()->isEnabled());
    QVERIFY(!m_panel->pauseButton()->isEnabled());
    m_site.clearRequestLog();
    page->slotStartShenQing();
    QCOMPARE(m_fixture.listingRequests(), (QStringList{"/free/rewardfree", "/free/rewardfree?pg=2"}));
    QCOMPARE(m_fixture.requests(kApplyPath, QStringLiteral("POST")).size(), 2 * products.size());
    QCOMPARE(table->rowCount(), 2 * products.size()); // the same products again: no new success
    // The site refuses every repeat; refusals count as failed, as in the tally.
    QVERIFY(labelText(page.get(), "applyStatusLabel")
                .endsWith(QStringLiteral("成功 0　跳过 0　失败 %1</font>").arg(2 * products.size())));
}

void TestApplyRun::keywordSearch()
{
    // Split on '*', with spaces trimmed and empty pieces dropped, the text yields three words:
    // Lumi, ACME and Nordy.
    auto page = makePage({"demo01&&tb_alice"}, {{ConfigSk::ShowKeywordZhi, 1}},
                         {{"show/keyword_zhi_str", "Lumi* ACME **Nordy"},
                          {"box:applicantsBox", ""},
                          {"applicantsLimit", "0"}});
    // An applicants limit of 0 skips every product after its detail page, so each listed product
    // costs one detail fetch and no POST.
    page->slotStartShenQing();

    QStringList expected;
    int products = 0;
    for (const char *word : {"Lumi", "ACME", "Nordy"}) {
        const QString target = QStringLiteral("/free/list?keywords=") + QLatin1String(word);
        // Each word costs two listing requests: the base search and its page 1.
        expected << target << target + QStringLiteral("&pg=1");
        products += m_site.listingPage(target, 1).size();
    }
    QCOMPARE(m_fixture.listingRequests(), expected);
    QVERIFY(products > 0);
    QCOMPARE(m_fixture.requests(kDetailPath).size(), products);
    QCOMPARE(m_fixture.requests(kApplyPath, QStringLiteral("POST")).size(), 0);
}

void TestApplyRun::pauseDuringListing()
{
    // DirType 0 lists from /index6?try; with ShowEnumall and afterAllBox the run would go on past
    // page 2 into the detect-newest loop, and the pause must stop all of that.
    auto page = makePage({"demo01&&tb_alice"}, {{ConfigSk::DirType, 0}, {ConfigSk::ShowEnumall, 1}},
                         {{"box:afterAllBox", ""}, {"toPage", "2"}});
    VelmoraPage *trial = page.get();
    bool activeWhenPaused = false;
    // Acts once the first application POST appears, while the run is still in page 1.
    whenever(
        trial, [this] { return !m_fixture.requests(kApplyPath, QStringLiteral("POST")).isEmpty(); },
        [trial, &activeWhenPaused] {
            activeWhenPaused = trial->runActive();
            trial->slotStartShenQing(); // a second start during the run is ignored
            // The pause asks for confirmation; the fixture answers with index 0, the first of the
            // two buttons, so the pause goes ahead.
            trial->slotPauseShenQing();
        });
    page->slotStartShenQing();

    QVERIFY(activeWhenPaused);
    QVERIFY(!page->runActive());
    // The run ended inside page 1; neither page 2 nor the detect-newest loop came.
    QCOMPARE(m_fixture.listingRequests(), (QStringList{"/index6?try", "/index6?try&pg=1"}));
    QVERIFY(m_fixture.requests(kApplyPath, QStringLiteral("POST")).size() <= 2);
    QCOMPARE(m_fixture.dialogTexts(),
             QStringList{"提示|<font size=5 color=red><B>是否暂停软件申请操作？</B></font>|确定,取消"});
    QCOMPARE(labelText(page.get(), "applyStatusLabel"),
             QStringLiteral("<font color='red' size=4><B>商品申请已经暂停</B></font>"));
    QVERIFY(m_panel->startButton()->isEnabled());
    QVERIFY(!m_panel->pauseButton()->isEnabled());
    // Pausing leaves no stop request behind to affect a later run.
    QVERIFY(!state::stopRequested());
}

void TestApplyRun::detectNewestEndsOnPause()
{
    // Every product is skipped after its detail page, so cycles are short.
    auto page = makePage({"demo01&&tb_alice"}, {{ConfigSk::DirType, 2}, {ConfigSk::ShowEnumall, 1}},
                         {{"box:onlyNewBox", ""}, {"box:applicantsBox", ""}, {"applicantsLimit", "0"}});
    VelmoraPage *trial = page.get();
    whenever(
        trial, [this] { return m_fixture.listingRequests().size() >= 2; },
        [trial] { trial->slotPauseShenQing(); });
    page->findChild<QRadioButton *>("categoryRadio3")->click(); // categories play no part
    page->slotStartShenQing();

    const QStringList cycles = m_fixture.listingRequests();
    QVERIFY(cycles.size() >= 2);
    // Each cycle fetches only the base listing, never a numbered page.
    for (const QString &cycle : cycles)
        QCOMPARE(cycle, QStringLiteral("/free/boutique"));
    QVERIFY(m_panel->startButton()->isEnabled());
    QVERIFY(!m_panel->pauseButton()->isEnabled());
    QVERIFY(!state::stopRequested());

    // The next run starts normally.
    m_site.clearRequestLog();
    page->findChild<QCheckBox *>("onlyNewBox")->setChecked(false);
    // Without onlyNewBox the run lists once, base and page 1, and ends with a message dialog that
    // the fixture answers.
    page->slotStartShenQing();
    QCOMPARE(m_fixture.listingRequests(), (QStringList{"/free/boutique", "/free/boutique?pg=1"}));
    QCOMPARE(
        m_fixture.dialogTexts().last(),
        QStringLiteral("提示|<font size=5 color=red><B>今天没有采集到新商品!明天再试下吧!</B></font>|确定"));
}

void TestApplyRun::importedLinks_data()
{
    QTest::addColumn<QVariant>("murl"); // null: no row
    QTest::addColumn<int>("links");     // fresh links joined into murl as "%1&&%2&"
    QTest::addColumn<QString>("dialog");

    // murl is a template: each fresh link fills the lowest remaining marker.
    QTest::addRow("two links joined by &&") << QVariant(QStringLiteral("%1&&%2&")) << 2 << QString();
    QTest::addRow("empty value") << QVariant(QStringLiteral("")) << 0 << QString();
    QTest::addRow("no row") << QVariant() << 0
                            << "错误|<font size=5 color=red><B>没有监测到可以申请的商品链接</B></font>|确定";
}

void TestApplyRun::importedLinks()
{
    QFETCH(QVariant, murl);
    QFETCH(int, links);
    QFETCH(QString, dialog);

    QStringList expected;
    QString value = murl.toString();
    for (int i = 0; i < links; ++i) {
        expected << freshProductLink();
        // QString::arg fills the lowest-numbered marker, so "%1&&%2&" becomes "L1&&%2&" and then
        // "L1&&L2&".
        value = value.arg(expected.last());
    }
    // A null value stays null, so the store ends with no row; otherwise the filled value is
    // stored.
    storeImportedLinks(murl.isNull() ? QVariant() : QVariant(value));
    auto page = makePage({"demo01&&tb_alice"}, {{ConfigSk::DaoruExcel, 1}, {ConfigSk::DaoruExcelZhi, 1}});
    page->slotStartShenQing();

    QCOMPARE(m_fixture.listingRequests(), QStringList{"/free/list"}); // the site answers
    QStringList posted;
    for (const sim::LogEntry &entry : m_fixture.requests(kDetailPath))
        posted << m_site.root() + entry.target;
    QCOMPARE(posted, expected);
    QCOMPARE(page->resultsTable()->rowCount(), links);
    // The no-row case ends with the error dialog alone.
    if (!dialog.isEmpty()) {
        QCOMPARE(m_fixture.dialogTexts(), QStringList{dialog});
        return;
    }
    QVERIFY(m_fixture.dialogTexts().isEmpty());
    // An empty value raises no dialog and reports a finished run with zero counts.
    QCOMPARE(labelText(page.get(), "applyStatusLabel"),
             QStringLiteral("<font color='red' size=4><B>所有商品已申请完成</B></font><br>"
                            "<font color='red'>成功 %1　跳过 0　失败 0</font>")
                 .arg(links));
    QVERIFY(m_panel->startButton()->isEnabled());
    QVERIFY(!m_panel->pauseButton()->isEnabled());
}

CPostWeb *TestApplyRun::ownClient(const QString &name)
{
    // Ids 8101, 8102 and so on keep each own account's binding distinct.
    const qint64 tbpkid = 8100 + ++m_ownAccounts;
    // The site gets an account with the password name-pw and a single binding named tb_ plus the
    // name.
    m_site.addAccount({name, name + QStringLiteral("-pw"), {{QStringLiteral("tb_") + name, tbpkid}}});
    m_own.push_back(std::make_unique<CPostWeb>(nullptr, name, name + QStringLiteral("-pw")));
    CPostWeb *client = m_own.back().get();
    // Waits up to 15 s for the login; on a time-out it returns null, and the client stays owned by
    // m_own but is left out of m_clients.
    QSignalSpy success(client, &CPostWeb::sigLoginSucess);
    if (!success.wait(15000))
        return nullptr;
    // The same key form that the tests using this client pass to makePage.
    m_clients.insert(name + QStringLiteral("&&tb_") + name, client);
    return client;
}

void TestApplyRun::recordResults(VelmoraPage *page, QList<Result> *results)
{
    // The page is the connection's context, so recording ends when the page is destroyed.
    connect(page->run(), &engine::ApplyRun::applicationResult, page,
            [results](const QString &account, const QString &productId, const QString &status,
                      engine::ApplyOutcome outcome) {
                results->append({account, productId, status, outcome});
            });
}

void TestApplyRun::failuresAreTriedAgain_data()
{
    QTest::addColumn<int>("endpoint");
    QTest::addColumn<sim::Fault>("fault");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("posts"); // of the failing try

    sim::Fault late;
    late.delayMs = 6500;
    sim::Fault serverError;
    serverError.httpStatus = 500;
    sim::Fault empty;
    empty.emptyBody = true;
    sim::Fault badGateway;
    badGateway.httpStatus = 502;
    sim::Fault slowPage;
    slowPage.delayMs = 8500;
    sim::Fault homePage;
    homePage.body = QByteArray("<html><body><a href=\"/\" class=\"active\">首页</a></body></html>");
    // The posts column: a failing answer was posted once, while a failing detail page stopped the
    // run before any POST.
    QTest::addRow("answer too late") << int(sim::Endpoint::Apply) << late << "申请超时" << 1;
    QTest::addRow("HTTP 500 answer") << int(sim::Endpoint::Apply) << serverError << "网络错误" << 1;
    QTest::addRow("empty answer") << int(sim::Endpoint::Apply) << empty << "网络错误" << 1;
    QTest::addRow("detail page HTTP 502") << int(sim::Endpoint::Detail) << badGateway << "网络错误" << 0;
    QTest::addRow("detail page too late") << int(sim::Endpoint::Detail) << slowPage << "申请超时" << 0;
    // The home page where the detail page should be: not read as a detail
    // page without an application on offer.
    QTest::addRow("home page instead of the detail page")
        << int(sim::Endpoint::Detail) << homePage << "网络错误" << 0;
    sim::Fault noMd;
    noMd.dropMarker = QStringLiteral("data-md=");
    // The only row in which the product counts as applied rather than failed.
    QTest::addRow("detail page without md") << int(sim::Endpoint::Detail) << noMd << "已申请" << 0;
}

void TestApplyRun::failuresAreTriedAgain()
{
    QFETCH(int, endpoint);
    QFETCH(sim::Fault, fault);
    QFETCH(QString, status);
    QFETCH(int, posts);
    // ShowYsq and YsqRun are on, so an account does not try again a product recorded as applied
    // for it.
    auto page = makePage({"demo01&&tb_alice"}, {{ConfigSk::ShowYsq, 1}, {ConfigSk::YsqRun, 1}});
    QList<Result> results;
    recordResults(page.get(), &results);
    const QString link = freshProductLink();
    const QString id = link.section('/', -1);
    // The fault strikes only the first matching request, so the retry meets a normal site.
    fault.times = 1;
    m_site.setFault(sim::Endpoint(endpoint), fault);
    page->startPost(link);

    QCOMPARE(m_fixture.requests(kApplyPath, QStringLiteral("POST")).size(), posts);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().status, status);
    // Every status other than the applied one counts as a failure, which must stay out of the
    // applied list and add no row.
    const bool failed = status != QStringLiteral("已申请");
    // Failures carry the Failed outcome, and the applied status carries Skipped.
    QCOMPARE(results.first().outcome, failed ? engine::ApplyOutcome::Failed : engine::ApplyOutcome::Skipped);
    QCOMPARE(engine::appliedList().contains(QStringLiteral("demo01&&") + link), !failed);
    QCOMPARE(page->resultsTable()->rowCount(), 0);
    if (!failed)
        return;

    // The next pass tries the product again.
    page->startPost(link);
    QCOMPARE(results.size(), 2);
    QCOMPARE(results.last().productId, id);
    QCOMPARE(results.last().account, QStringLiteral("demo01"));
    // A slow answer reached the site, which counts the second one as a repeat.
    QCOMPARE(results.last().outcome, fault.delayMs > 0 && endpoint == int(sim::Endpoint::Apply)
                                         ? engine::ApplyOutcome::Skipped
                                         : engine::ApplyOutcome::Success);
    QVERIFY(engine::appliedList().contains(QStringLiteral("demo01&&") + link));
}

void TestApplyRun::reLoginAndRetryOnce_data()
{
    QTest::addColumn<bool>(
        "loginFormPage"); // the detail page shows the login form (else the answer asks for a login)
    QTest::addColumn<bool>("quickLogin");
    QTest::addRow("answer asks for a login") << false << false;
    QTest::addRow("detail page shows the login form") << true << false;
    QTest::addRow("quick login: no re-login") << false << true;
}

void TestApplyRun::reLoginAndRetryOnce()
{
    QFETCH(bool, loginFormPage);
    QFETCH(bool, quickLogin);
    // Named from the counter before ownClient raises it, so each data row gets a new account, for
    // example relog0 when the counter is 0.
    const QString name = QStringLiteral("relog%1").arg(m_ownAccounts);
    QVERIFY(ownClient(name));
    auto page = makePage({name + QStringLiteral("&&tb_") + name});
    QList<Result> results;
    recordResults(page.get(), &results);
    // A first product succeeds, proving the login works before it is broken.
    page->startPost(freshProductLink());
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().outcome, engine::ApplyOutcome::Success);

    if (loginFormPage) {
        sim::Fault form;
        form.body = "<html><body><h2 class=\"index-list-title\">账户登录</h2><form><input id=account><input "
                    "id=password type=password></form></body></html>";
        // Only the next detail fetch shows the login form.
        form.times = 1;
        m_site.setFault(sim::Endpoint::Detail, form);
    } else {
        m_site.setSessionDrop(1);
        page->startPost(freshProductLink()); // succeeds; the site then forgets the login
        QCOMPARE(results.last().outcome, engine::ApplyOutcome::Success);
        m_site.setSessionDrop(0);
    }
    m_config->setInMemory(ConfigSk::ShowKuaijielogin, quickLogin ? 1 : 0);
    // Request counts below start from the product that meets the broken login.
    m_site.clearRequestLog();
    const QString link = freshProductLink();
    page->startPost(link);
    // Quick login is switched off again for the rows that follow.
    m_config->setInMemory(ConfigSk::ShowKuaijielogin, 0);

    const Result last = results.last();
    QCOMPARE(last.account, name);
    QCOMPARE(last.productId, link.section('/', -1));
    const int logins = m_fixture.requests(QStringLiteral("/user/dologin"), QStringLiteral("POST")).size();
    // With quick login on, the client does not log in again, and the single POST's answer stands
    // as a failure.
    if (quickLogin) {
        QCOMPARE(last.status, QStringLiteral("本次操作需要登录"));
        QCOMPARE(last.outcome, engine::ApplyOutcome::Failed);
        QCOMPARE(logins, 0);
        QCOMPARE(m_fixture.requests(kApplyPath, QStringLiteral("POST")).size(), 1);
        return;
    }
    // One login of the client's own, then the application once more.
    QVERIFY(logins >= 1);
    QCOMPARE(last.status, QStringLiteral("申请成功"));
    // Two detail fetches: one before the login and one after it.
    QCOMPARE(m_fixture.requests(kDetailPath).size(), 2);
    // A detail page showing the login form leads to no POST, so only the retry posts; a POST
    // answered with a login request makes two.
    QCOMPARE(m_fixture.requests(kApplyPath, QStringLiteral("POST")).size(), loginFormPage ? 1 : 2);
    // Every result in this test succeeded, so each one left a row.
    QCOMPARE(page->resultsTable()->rowCount(), results.size());
}

void TestApplyRun::runWithDroppedSessionsAndFailingAnswers()
{
    // Two accounts of their own, one listing page: every third application
    // of an account ends its login, a fifth of the answers fail.
    const QString first = QStringLiteral("soak%1").arg(m_ownAccounts);
    QVERIFY(ownClient(first));
    const QString second = QStringLiteral("soak%1").arg(m_ownAccounts);
    QVERIFY(ownClient(second));
    auto page = makePage({first + "&&tb_" + first, second + "&&tb_" + second},
                         {{ConfigSk::DirType, 0}, {ConfigSk::ShowYsq, 1}, {ConfigSk::YsqRun, 1}},
                         {{"fromPage", "2"}, {"toPage", "2"}});
    QList<Result> results;
    recordResults(page.get(), &results);
    sim::FailureMix mix;
    mix.fraction = 0.2;
    mix.seed = 3;
    m_site.setFailureMix(mix);
    m_site.setSessionDrop(3);
    page->slotStartShenQing();
    // The mix's strike counts are read while the faults are still set.
    const sim::FailureCounts struck = m_site.failureCounts();
    QVERIFY(m_site.sessionDrops() >= 2);
    // Faults are cleared before listingPage is asked below, so that query is not subject to the
    // mix.
    m_site.clearFaults();

    const QList<sim::Product> products = m_site.listingPage(QStringLiteral("/index6?try"), 2);
    // One result per account for each product of page 2.
    QCOMPARE(results.size(), 2 * products.size());
    QSet<QPair<QString, QString>> onSite;
    for (const sim::Application &a : m_site.applications())
        onSite.insert({a.account, a.productId});
    engine::RunTally tally;
    int failed = 0;
    for (int i = 0; i < results.size(); ++i) {
        const Result &r = results.at(i);
        // Results come product by product, first account then second: i / 2 picks the product and
        // i % 2 the account, so result 5 belongs to product 2's second account.
        QCOMPARE(r.productId, products.at(i / 2).id);
        QCOMPARE(r.account, i % 2 == 0 ? first : second);
        // The run tally is rebuilt from the statuses alone, to check the label below.
        tally.add(r.status);
        // Nothing counts as applied that the site does not have.
        if (r.outcome == engine::ApplyOutcome::Success)
            QVERIFY(onSite.contains({r.account, r.productId}));
        if (r.outcome == engine::ApplyOutcome::Failed) {
            ++failed;
            QVERIFY(!engine::appliedList().contains(r.account + "&&" + m_site.productLink(r.productId)));
        }
        // No product was applied for before, so nothing may be skipped.
        QVERIFY2(r.outcome != engine::ApplyOutcome::Skipped, qPrintable(r.status));
    }
    // A failing answer that came back from the site is tried again once the
    // login is back; only the mix's own failures stay failed.
    QVERIFY(struck.slow + struck.empty + struck.serverError > 0);
    // Worked bound: with, say, 2 slow, 1 empty and 1 server-error strikes, between 1 and 4 results
    // may stay failed.
    QVERIFY(failed > 0 && failed <= struck.slow + struck.empty + struck.serverError);
    QCOMPARE(labelText(page.get(), "applyStatusLabel"),
             QStringLiteral("<font color='red' size=4><B>本次申请结束</B></font><br>"
                            "<font color='red'>成功 %1　跳过 %2　失败 %3</font>")
                 .arg(tally.successes)
                 .arg(tally.skipped)
                 .arg(tally.failed));
    // The counts at the end are the sums of the per-account tally.
    engine::RunTally summed;
    for (const engine::AccountCounts &row : page->tallyTable()->tally().rows()) {
        summed.successes += row.successes;
        summed.skipped += row.skipped;
        summed.failed += row.failed;
    }
    // The label's counts, the tally of the statuses and the per-account sums must all agree.
    QCOMPARE((QList<int>{summed.successes, summed.skipped, summed.failed}),
             (QList<int>{tally.successes, tally.skipped, tally.failed}));
    QVERIFY(m_panel->startButton()->isEnabled());
    QVERIFY(!m_panel->pauseButton()->isEnabled());

    // The next run tries exactly the failed ones again.
    results.clear();
    // With the faults cleared, the next run of the same page meets only the pairs that failed, and
    // none of them may fail again.
    page->slotStartShenQing();
    QCOMPARE(results.size(), failed);
    for (const Result &r : results)
        QVERIFY2(r.outcome != engine::ApplyOutcome::Failed, qPrintable(r.status));
}

// Entry point, with the private home and the offscreen platform set up first.
KESTROV_TEST_MAIN(TestApplyRun)
#include "tst_applyrun.moc"
