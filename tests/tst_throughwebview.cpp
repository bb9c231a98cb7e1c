// The passed-list fetcher and the passed page over the simulated site:
// logins on the fetchers' own pages one account after another, passed lists
// handed over once per period and shown once, fetching off, a login form
// that keeps coming back, and the wait-list scan feeding the already-applied
// list.

#include "SimSite.h"
#include "account/CPostWeb.h"
#include "account/DanUserLogin.h"
#include "config/ConfigSk.h"
#include "engine/AppliedList.h"
#include "passed/FetcherRules.h"
#include "passed/PassedPageRules.h"
#include "passed/ThroughPage.h"
#include "passed/ThroughWebview.h"
#include "support/SiteFixture.h"
#include "testutil.h"
#include "ui/CShowMainWin.h"
#include "ui/MessageDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <memory>

namespace {

const int kLoginTimeoutMs = 15000;

QString passwordOf(const QString &account)
{
    for (const sim::Account &demo : sim::SimSite::demoAccounts()) {
        if (demo.name == account)
            return demo.password;
    }
    return QString();
}

} // namespace

class TestThroughWebview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void passedProductsAppearOnce();
    void productPassedForTwoAccounts();
    void pageReportedTwiceIsHandedOverOnce();
    void periodLoadAfterLoginSubmitReportsLogin_data();
    void periodLoadAfterLoginSubmitReportsLogin();
    void fetchingOffLoadsNothing();
    void loginFormThatKeepsComingBack();
    void waitListScanFeedsTheAppliedList();
    void tickingTheFetchBoxFetchesAtOnce();
    void changedPeriodReachesRunningFetchers();
    // Last: the main window publishes its own settings holder.
    void passedTabAfterLoginInTheMainWindow();

private:
    ThroughWebview *loggedInFetcher(const QString &account);
    int requests(const QString &method, const QString &targetStart, int before = -1) const;
    int firstRequest(const QString &method, const QString &targetStart) const;

    testsupport::SiteFixture m_fixture;
    sim::SimSite &m_site = m_fixture.site();
    ConfigSk *m_config = nullptr;
    std::unique_ptr<ThroughPage> m_page;
    QList<ThroughWebview *> m_fetchers;
    int m_beeps = 0;
};

void TestThroughWebview::initTestCase()
{
    QVERIFY(m_fixture.start());
    m_config = m_fixture.config();
    QCOMPARE(m_config->siteRoot(), m_site.root());
}

void TestThroughWebview::init()
{
    m_fixture.reset();
    // The period floor applies only when the settings are loaded.
    m_config->setInMemory(ConfigSk::RunSeconds, 1);
    m_config->setInMemory(ConfigSk::RunDlqNum, 1);
    m_config->setInMemory(ConfigSk::RunDlqSound, 1);
    m_config->setInMemory(ConfigSk::RunDlqTishi, 0);
    m_page = std::make_unique<ThroughPage>(nullptr);
    m_beeps = 0;
    m_page->setBeeper([this] { ++m_beeps; });
}

void TestThroughWebview::cleanup()
{
    // The program keeps its fetchers to the end; tests stop theirs.
    m_fetchers << m_page->fetchers();
    qDeleteAll(m_fetchers);
    m_fetchers.clear();
    m_page.reset();
}

void TestThroughWebview::cleanupTestCase()
{
    m_fixture.stop();
}

ThroughWebview *TestThroughWebview::loggedInFetcher(const QString &account)
{
    auto *fetcher = new ThroughWebview(nullptr, account, passwordOf(account));
    m_fetchers << fetcher;
    QSignalSpy login(fetcher, &ThroughWebview::sigLoginSucess);
    fetcher->slotStartWebview();
    if (!login.wait(kLoginTimeoutMs))
        return nullptr;
    return fetcher;
}

int TestThroughWebview::requests(const QString &method, const QString &targetStart, int before) const
{
    const QList<sim::LogEntry> log = m_site.requestLog();
    int count = 0;
    for (int i = 0; i < log.size() && (before < 0 || i < before); ++i) {
        if (log.at(i).method == method && log.at(i).target.startsWith(targetStart))
            ++count;
    }
    return count;
}

int TestThroughWebview::firstRequest(const QString &method, const QString &targetStart) const
{
    const QList<sim::LogEntry> log = m_site.requestLog();
    for (int i = 0; i < log.size(); ++i) {
        if (log.at(i).method == method && log.at(i).target.startsWith(targetStart))
            return i;
    }
    return -1;
}

void TestThroughWebview::passedProductsAppearOnce()
{
    const QList<sim::Product> products = m_site.products(sim::Directory::List);
    QVERIFY(m_site.markPassed(QStringLiteral("demo01"), products.at(0).id));
    m_page->slotSendSucessToThrough({{QStringLiteral("demo01"), passwordOf(QStringLiteral("demo01"))}});
    QCOMPARE(m_page->fetchers().size(), 1);
    QSignalSpy handed(m_page->fetchers().first(), &ThroughWebview::sigSucessThroughSource);

    QTableWidget *table = m_page->table();
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 1, kLoginTimeoutMs);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("demo01"));
    QCOMPARE(table->item(0, 1)->text(), products.at(0).title);
    QCOMPARE(table->item(0, 2)->text(), m_site.productLink(products.at(0).id));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("已通过,待下单"));
    QVERIFY(table->item(0, 3)->font().bold());
    QCOMPARE(table->item(0, 3)->foreground().color(), QColor(255, 0, 0));
    QVERIFY(m_page->loginQueue().isEmpty());

    // Later periods hand the same list over again; nothing is added.
    QTRY_VERIFY_WITH_TIMEOUT(handed.size() >= 3, 10000);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(m_beeps, 1);

    // A product passed later shows on its own.
    QVERIFY(m_site.markPassed(QStringLiteral("demo01"), products.at(1).id));
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, 10000);
    QCOMPARE(table->item(1, 2)->text(), m_site.productLink(products.at(1).id));
    QCOMPARE(m_beeps, 2);
}

void TestThroughWebview::productPassedForTwoAccounts()
{
    const QString id = m_site.products(sim::Directory::Boutique).at(0).id;
    QVERIFY(m_site.markPassed(QStringLiteral("demo01"), id));
    QVERIFY(m_site.markPassed(QStringLiteral("demo04"), id));
    m_page->slotSendSucessToThrough({{QStringLiteral("demo04"), passwordOf(QStringLiteral("demo04"))},
                                     {QStringLiteral("demo01"), passwordOf(QStringLiteral("demo01"))}});
    // The smallest name first; the next fetcher only after its login.
    QCOMPARE(m_page->fetchers().size(), 1);
    QCOMPARE(m_page->fetchers().first()->userName(), QStringLiteral("demo01"));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->fetchers().size(), 2, kLoginTimeoutMs);
    QCOMPARE(m_page->fetchers().at(1)->userName(), QStringLiteral("demo04"));

    // Each account's list also holds what earlier tests passed for it.
    QTableWidget *table = m_page->table();
    const QString link = m_site.productLink(id);
    auto namesWithLink = [table, &link] {
        QStringList names;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 2)->text() == link)
                names << table->item(row, 0)->text();
        }
        names.sort();
        return names;
    };
    QTRY_COMPARE_WITH_TIMEOUT(namesWithLink(), (QStringList{"demo01", "demo04"}), kLoginTimeoutMs);
    QCOMPARE(m_beeps, table->rowCount());
}

// The login form was submitted, and before the page after it had loaded the
// period's load of the passed list replaced it: the member page it lands on
// reports the login (so the passed page starts the next account's fetcher).
void TestThroughWebview::periodLoadAfterLoginSubmitReportsLogin_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("passedRow");
    QTest::newRow("coupon box without rows") << QStringLiteral("period_none") << false;
    QTest::newRow("passed list with a row") << QStringLiteral("period_rows") << true;
}

void TestThroughWebview::periodLoadAfterLoginSubmitReportsLogin()
{
    QFETCH(QString, account);
    QFETCH(bool, passedRow);
    const QString password = QStringLiteral("pw'") + account;
    m_site.addAccount({account, password, {{QStringLiteral("tb_") + account, 7900}}});
    if (passedRow)
        QVERIFY(m_site.markPassed(account, m_site.products(sim::Directory::List).at(0).id));
    m_config->setInMemory(ConfigSk::RunSeconds, 3600); // no period of its own in this test
    auto *fetcher = new ThroughWebview(nullptr, account, password);
    m_fetchers << fetcher;
    QSignalSpy login(fetcher, &ThroughWebview::sigLoginSucess);
    QSignalSpy handed(fetcher, &ThroughWebview::sigSucessThroughSource);

    // The form's submission, through the page's own cookies, without a page
    // load of the view: the page after it never reaches the fetcher.
    QNetworkAccessManager *network = fetcher->webView()->page()->networkAccessManager();
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("account"), account);
    form.addQueryItem(QStringLiteral("password"), password);
    QNetworkRequest request(QUrl(m_site.root() + QStringLiteral("/user/dologin")));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = network->post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    QSignalSpy posted(reply, &QNetworkReply::finished);
    QVERIFY(reply->isFinished() || posted.wait(kLoginTimeoutMs));
    reply->deleteLater();

    // What the period does: load the passed list into the view.
    fetcher->webView()->load(QUrl(passed::passedListAddress(m_site.root())));
    QTRY_COMPARE_WITH_TIMEOUT(login.size(), 1, kLoginTimeoutMs);
    QCOMPARE(login.first().at(0).toString(), account);
    QCOMPARE(login.first().at(1).toString(), password);
    QCOMPARE(handed.size(), passedRow ? 1 : 0);

    // A later page with the logout link does not report it again.
    QSignalSpy loaded(fetcher->webView(), &QWebView::loadFinished);
    fetcher->webView()->load(QUrl(m_site.root() + QStringLiteral("/")));
    QVERIFY(loaded.wait(kLoginTimeoutMs));
    QVERIFY(fetcher->webView()->page()->mainFrame()->toHtml().contains(QStringLiteral("退出</a>")));
    QCOMPARE(login.size(), 1);
}

void TestThroughWebview::pageReportedTwiceIsHandedOverOnce()
{
    // A period long enough that every load below falls into one period.
    m_config->setInMemory(ConfigSk::RunSeconds, 3600);
    QVERIFY(m_site.markPassed(QStringLiteral("测试账号"), m_site.products(sim::Directory::Try).at(0).id));
    ThroughWebview *fetcher = loggedInFetcher(QStringLiteral("测试账号"));
    QVERIFY(fetcher);
    QSignalSpy handed(fetcher, &ThroughWebview::sigSucessThroughSource);
    QSignalSpy login(fetcher, &ThroughWebview::sigLoginSucess);
    QSignalSpy loaded(fetcher->webView(), &QWebView::loadFinished);

    fetcher->webView()->load(QUrl(passed::passedListAddress(m_site.root())));
    QTRY_COMPARE_WITH_TIMEOUT(handed.size(), 1, 10000);
    QCOMPARE(handed.first().at(0).toString(), QStringLiteral("测试账号"));
    QVERIFY(handed.first().at(1).toString().contains(QStringLiteral("<tr data-prod=")));

    fetcher->slotFinishWeb(true);
    fetcher->webView()->load(QUrl(passed::passedListAddress(m_site.root())));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 2, 10000);
    QCOMPARE(handed.size(), 1);
    // The home page with the logout link reports no second login.
    fetcher->webView()->load(QUrl(m_site.root() + QStringLiteral("/")));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 3, 10000);
    QCOMPARE(login.size(), 0);
}

void TestThroughWebview::fetchingOffLoadsNothing()
{
    m_config->setInMemory(ConfigSk::RunDlqNum, 0);
    QVERIFY(m_site.markPassed(QStringLiteral("demo02"), m_site.products(sim::Directory::Reward).at(0).id));
    ThroughWebview *fetcher = loggedInFetcher(QStringLiteral("demo02"));
    QVERIFY(fetcher);
    QSignalSpy handed(fetcher, &ThroughWebview::sigSucessThroughSource);
    QSignalSpy loaded(fetcher->webView(), &QWebView::loadFinished);
    m_site.clearRequestLog();
    const int periods = fetcher->periodsElapsed();
    QTRY_VERIFY_WITH_TIMEOUT(fetcher->periodsElapsed() >= periods + 2, 10000);
    QCOMPARE(requests("GET", "/user/freegain"), 0);

    // A passed list loaded for another reason is not handed over, and it
    // counts as this period's list.
    fetcher->webView()->load(QUrl(passed::passedListAddress(m_site.root())));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 10000);
    fetcher->slotFinishWeb(true);
    QCOMPARE(handed.size(), 0);

    // Switched on, the next period fetches and hands over.
    m_config->setInMemory(ConfigSk::RunDlqNum, 1);
    QTRY_COMPARE_WITH_TIMEOUT(handed.size(), 1, 5000);
}

void TestThroughWebview::loginFormThatKeepsComingBack()
{
    m_config->setInMemory(ConfigSk::RunSeconds, 2);
    const QString loginForm = ConfigSk::httpGet(m_site.loginUrl(), nullptr);
    QVERIFY(loginForm.contains(QStringLiteral("账户登录")));
    sim::Fault again;
    again.body = loginForm.toUtf8();
    m_site.setFault(sim::Endpoint::LoginSubmit, again);

    auto *fetcher =
        new ThroughWebview(nullptr, QStringLiteral("demo01"), passwordOf(QStringLiteral("demo01")));
    m_fetchers << fetcher;
    QSignalSpy login(fetcher, &ThroughWebview::sigLoginSucess);
    fetcher->slotStartWebview();

    // Three forms submitted (each submit element clicked twice), then quiet
    // until the next period brings the login form back.
    QTRY_VERIFY_WITH_TIMEOUT(firstRequest("GET", "/user/freegain") >= 0, 10000);
    const int period = firstRequest("GET", "/user/freegain");
    const int submitted = requests("POST", "/user/dologin", period);
    QVERIFY2(submitted >= 3 && submitted <= 6, qPrintable(QString::number(submitted)));
    QTRY_VERIFY_WITH_TIMEOUT(requests("POST", "/user/dologin") > submitted, 5000);

    // Once the site accepts the login, it goes through.
    m_site.clearFaults();
    QTRY_COMPARE_WITH_TIMEOUT(login.size(), 1, 10000);
}

void TestThroughWebview::waitListScanFeedsTheAppliedList()
{
    // Six pending applications and nothing passed: two wait-list pages.
    const QString account = QStringLiteral("waiter");
    m_site.addAccount({account, QStringLiteral("wait-pw"), {{QStringLiteral("tb_wait"), 7999}}});
    const QList<sim::Product> products = m_site.products(sim::Directory::List).mid(10, 6);
    {
        CPostWeb client(nullptr, account, QStringLiteral("wait-pw"));
        QSignalSpy clientLogin(&client, &CPostWeb::sigLoginSucess);
        QVERIFY(clientLogin.wait(kLoginTimeoutMs));
        for (const sim::Product &product : products) {
            QByteArray answer;
            client.postApply(product.id, product.md, QStringLiteral("7999"), answer);
            QVERIFY2(answer.contains("true"), answer.constData());
        }
    }
    QStringList links;
    for (const sim::Product &product : products)
        links << m_site.productLink(product.id);
    // A plain entry of the link keeps it out; other entries do not count.
    engine::appliedList() << links.at(0) << QStringLiteral("tb_wait&&") + links.at(1);

    m_site.clearRequestLog();
    auto *fetcher = new ThroughWebview(nullptr, account, QStringLiteral("wait-pw"));
    m_fetchers << fetcher;
    fetcher->slotStartWebview();
    for (int i = 1; i < links.size(); ++i)
        QTRY_VERIFY_WITH_TIMEOUT(engine::appliedList().contains(QStringLiteral("waiter&&") + links.at(i)),
                                 10000);
    QVERIFY(!engine::appliedList().contains(QStringLiteral("waiter&&") + links.at(0)));
    QVERIFY(engine::alreadyApplied(links.at(5), account));
    QVERIFY(!engine::alreadyApplied(links.at(0), account));

    // Both pages were read with the account's own session.
    QStringList scanned;
    for (const sim::LogEntry &entry : m_site.requestLog()) {
        if (entry.target.startsWith(QLatin1String("/buyer/join/wait_list")))
            scanned << entry.target + QLatin1Char(' ') + entry.account;
    }
    QVERIFY2(scanned.size() >= 2, qPrintable(scanned.join(',')));
    QCOMPARE(scanned.mid(0, 2),
             (QStringList{"/buyer/join/wait_list//00 waiter", "/buyer/join/wait_list//10 waiter"}));
}

// With a long period, nothing is fetched after the login while the box is
// off; ticking it loads the passed list at once and shows the times.
void TestThroughWebview::tickingTheFetchBoxFetchesAtOnce()
{
    m_config->setInMemory(ConfigSk::RunSeconds, 3600);
    m_page->fetchBox()->setChecked(false);
    const QString id = m_site.products(sim::Directory::List).at(2).id;
    QVERIFY(m_site.markPassed(QStringLiteral("demo02"), id));
    QCOMPARE(m_page->fetchTimesLabel()->text(), QStringLiteral("上次获取:无    下次获取:账号登录后开始"));
    m_page->slotSendSucessToThrough({{QStringLiteral("demo02"), passwordOf(QStringLiteral("demo02"))}});
    ThroughWebview *fetcher = m_page->fetchers().first();
    QTRY_VERIFY_WITH_TIMEOUT(fetcher->loggedIn(), kLoginTimeoutMs);
    QCOMPARE(requests("GET", "/user/freegain"), 0);
    QCOMPARE(m_page->fetchTimesLabel()->text(), QStringLiteral("上次获取:无    下次获取:未勾选获取"));

    const QDateTime ticked = QDateTime::currentDateTime();
    m_page->fetchBox()->setChecked(true);
    // The account's list also holds what earlier tests passed for it.
    QTableWidget *table = m_page->table();
    auto shown = [table, link = m_site.productLink(id)] {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 2)->text() == link)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shown(), 10000);
    QVERIFY(fetcher->lastFetch() >= ticked.addSecs(-1));
    // The next fetch is a whole period after this one.
    QVERIFY(qAbs(fetcher->lastFetch().secsTo(fetcher->nextFetch()) - 3600) <= 1);
    passed::FetchTimes times;
    times.fetchOn = true;
    times.fetchers = 1;
    times.last = fetcher->lastFetch();
    times.next = fetcher->nextFetch();
    QCOMPARE(m_page->fetchTimesLabel()->text(), passed::fetchTimesText(times));
}

// A period typed while a fetcher runs reaches it: shorter, it fetches soon;
// longer again, the next fetch moves out.
void TestThroughWebview::changedPeriodReachesRunningFetchers()
{
    m_config->setInMemory(ConfigSk::RunSeconds, 3600);
    ThroughWebview *fetcher = nullptr;
    m_page->slotSendSucessToThrough({{QStringLiteral("demo01"), passwordOf(QStringLiteral("demo01"))}});
    fetcher = m_page->fetchers().first();
    QTRY_VERIFY_WITH_TIMEOUT(fetcher->loggedIn(), kLoginTimeoutMs);
    // The login itself fetched once (the box is ticked).
    QTRY_COMPARE_WITH_TIMEOUT(requests("GET", "/user/freegain"), 1, 10000);
    QCOMPARE(fetcher->periodMs(), 3600 * 1000);

    m_page->intervalEdit()->setText(QStringLiteral("2"));
    QTRY_COMPARE(fetcher->periodMs(), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(requests("GET", "/user/freegain") >= 3, 10000);

    m_page->intervalEdit()->setText(QStringLiteral("600"));
    QTRY_COMPARE(fetcher->periodMs(), 600 * 1000);
    QVERIFY(QDateTime::currentDateTime().secsTo(fetcher->nextFetch()) > 590);
    QCOMPARE(m_config->intValue(ConfigSk::RunSeconds), 600);
}

void TestThroughWebview::passedTabAfterLoginInTheMainWindow()
{
    QTemporaryDir appDir;
    const QString settingsPath = appDir.filePath(QStringLiteral("kestrov.xdv"));
    QVERIFY(QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/resources/kestrov.xdv"), settingsPath));
    QFile::setPermissions(settingsPath, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(m_site.writeSettings(settingsPath));
    {
        QSettings file(settingsPath, QSettings::IniFormat);
        file.setIniCodec("UTF8");
        for (ConfigSk::Key key : {ConfigSk::RunDlqNum, ConfigSk::RunDlqTishi, ConfigSk::RunDlqSound})
            file.setValue(ConfigSk::keyName(key), 1);
    }
    const QString account = QStringLiteral("watcher");
    m_site.addAccount({account, QStringLiteral("watch'pw"), {{QStringLiteral("tb_watch"), 7888}}});
    const sim::Product product = m_site.products(sim::Directory::Try).at(5);
    QVERIFY(m_site.markPassed(account, product.id));
    // A modal box of the login page must not block the run.
    msg::setAnswerHook([](const QString &, const QString &, const QStringList &) { return 0; });

    CShowMainWin window(nullptr, appDir.path());
    ConfigSk::instance()->setInMemory(ConfigSk::RunSeconds, 1);
    auto *single = window.findChild<DanUserLogin *>();
    auto *passedPage = window.findChild<ThroughPage *>();
    QVERIFY(single && passedPage);
    QVERIFY(passedPage->fetchBox()->isChecked() && passedPage->popupBox()->isChecked() &&
            passedPage->soundBox()->isChecked());
    int beeps = 0;
    passedPage->setBeeper([&beeps] { ++beeps; });

    single->accountEdit()->setText(account);
    single->boundNameEdit()->setText(QStringLiteral("tb_watch"));
    single->passwordEdit()->setText(QStringLiteral("watch'pw"));
    QTest::mouseClick(single->loginButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(passedPage->table()->rowCount(), 1, kLoginTimeoutMs);
    QCOMPARE(passedPage->table()->item(0, 2)->text(), m_site.productLink(product.id));
    QCOMPARE(beeps, 1);
    QMessageBox *announcement = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->windowTitle() == QStringLiteral("成功提示"))
            announcement = box;
    }
    QVERIFY(announcement);
    QVERIFY(announcement->text().contains(product.title.left(10) + QStringLiteral("..")));
    announcement->close();

    m_fetchers << passedPage->fetchers();
    const QList<CPostWeb *> clients = single->clientMap().values();
    qDeleteAll(clients);
    msg::setAnswerHook(nullptr);
}

KESTROV_TEST_MAIN(TestThroughWebview)
#include "tst_throughwebview.moc"
