// The login pages, the manual login confirmation and the apply control
// panel: real logins through QtWebKit against the simulated site, the
// announcements and their order, the batch, the refusals, and the account
// file buttons of the multi-account page.

#include "SimSite.h"
#include "account/CPostWeb.h"
#include "account/CQWebView.h"
#include "account/DanUserLogin.h"
#include "account/DuoUserLogin.h"
#include "account/LoginTexts.h"
#include "account/ShouSureLogin.h"
#include "account/UserTable.h"
#include "config/ConfigSk.h"
#include "config/Database.h"
#include "engine/ShenQingPage.h"
#include "state/AppState.h"
#include "support/SiteFixture.h"
#include "testutil.h"
#include "ui/MessageDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTextCodec>
#include <QUrlQuery>
#include <memory>

using ClientMap = QMap<QString, CPostWeb *>;
using UserMap = QMap<QString, QString>;
namespace texts = account::texts;

namespace {

// Collects a combo box's item texts in index order, so a test can compare the whole list,
// duplicates and order included, in a single QCOMPARE.
QStringList listItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The order in which a page's three announcements arrive.
template <typename Page, typename MapSignal>
void recordAnnouncements(Page *page, MapSignal mapSignal, QStringList *order)
{
    // Each connection appends a fixed tag, so the list records the order in which the three
    // signals arrive; the lambdas hold only the list pointer, so the list must still exist
    // whenever the page emits.
    QObject::connect(page, &Page::SigLogSucToBtnState, [order] { *order << "button"; });
    QObject::connect(page, &Page::SigSendPostWeb, [order](ClientMap) { *order << "clients"; });
    // The map signal is a parameter because the single-account and multi-account pages announce
    // their account maps through differently named signals, while the button and client signals
    // share one name on both page types.
    QObject::connect(page, mapSignal, [order](UserMap) { *order << "accounts"; });
}

} // namespace

// Drives the login pages against the simulated site owned by the fixture; init gives every test a
// fresh control panel, an empty account table, an empty request log and no recorded dialogs, and
// cleanup deletes every tracked client so no web view outlives its test.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void controlPanel();
    void singleRefusals_data();
    void singleRefusals();
    void singleLoginIsAnnouncedOnce();
    void singleFailureThenAnotherAccount();
    void loginsLeaveTheButtonsOfARun_data();
    void loginsLeaveTheButtonsOfARun();
    void singleQuickLoginAllowsEmptyFields();
    void batchOfThreeInAscendingOrder();
    void batchOverTheLimit();
    void batchStopsAtAFailureAndRetries();
    void batchSkipsTheSinglePageAccount();
    void batchWithoutAccounts();
    void importFiveLines();
    void importSameAccountTwice();
    void exportClearImportRoundTrip();
    void exportFailureIsTold();
    void clearCancelled();
    void manualConfirmation_data();
    void manualConfirmation();

private:
    void storeRaw(const QString &user, const QString &passwd);
    QString writeFile(const QString &name, const QByteArray &bytes);
    QStringList submittedAccounts() const;
    void track(const ClientMap &clients);

    // Declared before the members below, which are initialised from it; C++ initialises members in
    // declaration order, so moving it lower would bind those references to an unconstructed
    // fixture.
    testsupport::SiteFixture m_fixture;
    sim::SimSite &m_site = m_fixture.site();
    ConfigSk *m_config = nullptr;
    QList<testsupport::Dialog> &m_dialogs = m_fixture.dialogs();
    // Every client a page created, gathered by track(); a set, so tracking the same map twice, as
    // the batch tests do while a batch is still growing, cannot make cleanup delete a client
    // twice.
    QSet<CPostWeb *> m_clients;
    // Rebuilt in init, so each test starts with both apply buttons in their initial state and no
    // connections left over from the previous test.
    std::unique_ptr<ShenQingPage> m_panel;
};

void TestLogin::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // QSignalSpy stores each signal's arguments as QVariant; registering both map types under
    // their normalised names lets the tests read the announced maps back with value<ClientMap>()
    // and value<UserMap>().
    qRegisterMetaType<ClientMap>("QMap<QString,CPostWeb*>");
    qRegisterMetaType<UserMap>("QMap<QString,QString>");
    QVERIFY(m_fixture.start(true));
    m_config = m_fixture.config();
    // Accounts b1 to b4 exist on the site with the password name + "'pw\\", so each password holds
    // a quote and a backslash; tests that store exactly that password expect a login, and any
    // other password expects the site's failure message.
    for (const QString &name : QStringList{"b1", "b2", "b3", "b4"})
        m_site.addAccount({name, name + QStringLiteral("'pw\\"), {}});
}

void TestLogin::init()
{
    // Quick login is off, so the single page demands both fields, and the batch limit is 3, which
    // batchOverTheLimit crosses with four accounts; singleQuickLoginAllowsEmptyFields turns quick
    // login on for itself.
    m_config->setInMemory(ConfigSk::ShowKuaijielogin, 0);
    m_config->setInMemory(ConfigSk::MainDuoNum, 3);
    // With the stored table empty, each storeRaw adds exactly one row and the multi page sees only
    // the accounts the test stores.
    QVERIFY(account::clearUsers());
    m_site.clearRequestLog();
    m_dialogs.clear();
    // Answer 0 picks the first button of any question; clearCancelled switches to 1 to cancel.
    m_fixture.setAnswer(0);
    m_panel = std::make_unique<ShenQingPage>(nullptr);
}

void TestLogin::cleanup()
{
    // The run flag and logged-in count are process-wide; resetting them keeps the button
    // expectations of the next test independent of this one.
    state::setRunActive(false);
    state::setLoggedInAccounts(0);
    m_panel.reset();
    // qDeleteAll over the set deletes each tracked client exactly once.
    qDeleteAll(m_clients);
    m_clients.clear();
    // Runs pending deleteLater requests so that pages scheduled for deletion are really destroyed
    // before the top-level widget check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Every page a test created is gone again.
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<CQWebView *>(widget));
}

void TestLogin::cleanupTestCase()
{
    m_fixture.stop();
}

void TestLogin::storeRaw(const QString &user, const QString &passwd)
{
    // QVERIFY returns only from this helper on failure; the calling test carries on but is already
    // marked failed. addUsers must report exactly one new row.
    QVERIFY(account::addUsers({{user, passwd}}) == 1);
}

QString TestLogin::writeFile(const QString &name, const QByteArray &bytes)
{
    // Writes into the fixture's application folder; on an open failure or a short write the empty
    // path is returned, and importFile is then handed an empty name.
    const QString path = QDir(m_fixture.appDir()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QStringList TestLogin::submittedAccounts() const
{
    QStringList accounts;
    // Walks the site's request log in arrival order and keeps the account field of each POST to
    // /user/dologin, so tests see which accounts a page tried, in which order, and repeats too.
    for (const sim::LogEntry &entry : m_site.requestLog()) {
        if (entry.target == QLatin1String("/user/dologin"))
            accounts << QUrlQuery(QString::fromUtf8(entry.body)).queryItemValue(QStringLiteral("account"));
    }
    return accounts;
}

void TestLogin::track(const ClientMap &clients)
{
    for (CPostWeb *client : clients)
        m_clients.insert(client);
}

void TestLogin::controlPanel()
{
    // Both buttons start disabled; a click on the disabled start button must emit nothing, and
    // only slotLogSucToBtnState enables start, leaving pause off.
    QPushButton *start = m_panel->startButton();
    QPushButton *pause = m_panel->pauseButton();
    QCOMPARE(start->text(), QStringLiteral("开始申请"));
    QCOMPARE(pause->text(), QStringLiteral("暂停申请"));
    QVERIFY(!start->isEnabled() && !pause->isEnabled());
    QCOMPARE(start->size(), QSize(72, 25));

    QSignalSpy started(m_panel.get(), &ShenQingPage::sigStartShenqing);
    QSignalSpy paused(m_panel.get(), &ShenQingPage::sigPauseShenqing);
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(started.isEmpty());
    m_panel->slotLogSucToBtnState();
    QVERIFY(start->isEnabled() && !pause->isEnabled());
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(started.size(), 1);
    // Pause is enabled by hand, since no shown call enables it here, to prove that its click emits
    // the pause signal once.
    pause->setEnabled(true);
    QTest::mouseClick(pause, Qt::LeftButton);
    QCOMPARE(paused.size(), 1);
}

void TestLogin::singleRefusals_data()
{
    QTest::addColumn<bool>("loginFirst");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("passwd");
    QTest::addColumn<QString>("message");
    // Whitespace-only fields count as empty: two spaces as the account, and one space as the
    // password in the next row, both bring the enter-name-and-password message.
    QTest::addRow("no account") << false << "  "
                                << "pw" << texts::enterNameAndPassword();
    QTest::addRow("no password") << false << "demo05"
                                 << " " << texts::enterNameAndPassword();
    QTest::addRow("logged in here") << true << "demo05"
                                    << "nobind55" << texts::alreadyLoggedIn();
    // b1 is handed to the page as logged in on the multi-account page before the attempt, so its
    // password never matters.
    QTest::addRow("logged in on the multi-account page") << false << "b1"
                                                         << "x" << texts::loggedInOnMultiPage();
}

void TestLogin::singleRefusals()
{
    QFETCH(bool, loginFirst);
    QFETCH(QString, user);
    QFETCH(QString, passwd);
    QFETCH(QString, message);
    DanUserLogin page(nullptr);
    // Acts as the multi page announcing b1, which the last data row needs; the other rows use
    // accounts outside this map.
    page.slotFromDuoSucUserPasswd({{"b1", "b1'pw\\"}});
    if (loginFirst) {
        page.accountEdit()->setText(QStringLiteral("demo05"));
        page.passwordEdit()->setText(QStringLiteral("nobind55"));
        page.slotLogin();
        track(page.clientMap());
        // demo05 with nobind55 is a login the site accepts; up to 10 s is allowed for the round
        // trip through the web view.
        QTRY_COMPARE_WITH_TIMEOUT(page.loggedInUsers(), QStringList{"demo05"}, 10000);
    }
    // Taken after the optional first login, so the comparisons below cover only the refused
    // attempt.
    const QString label = DanUserLogin::statusLabel()->text();
    const bool startEnabled = m_panel->startButton()->isEnabled();

    page.accountEdit()->setText(user);
    page.passwordEdit()->setText(passwd);
    CPostWeb *before = page.currentClient();
    page.slotLogin();
    // A refusal is exactly one dialog with the prompt caption, and it leaves the current client,
    // the status label and the start button exactly as they were.
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs.first().caption, QStringLiteral("提示"));
    QCOMPARE(m_dialogs.first().text, message);
    QCOMPARE(page.currentClient(), before);
    QCOMPARE(DanUserLogin::statusLabel()->text(), label);
    QCOMPARE(m_panel->startButton()->isEnabled(), startEnabled);
}

void TestLogin::singleLoginIsAnnouncedOnce()
{
    DanUserLogin page(nullptr);
    QCOMPARE(DanUserLogin::statusLabel()->text(), texts::statusNotLoggedIn());
    // Wired as in the main window, so the page's button signal reaches the panel and the button
    // checks below are real.
    connect(&page, &DanUserLogin::SigLogSucToBtnState, m_panel.get(), &ShenQingPage::slotLogSucToBtnState);
    QStringList order;
    recordAnnouncements(&page, &DanUserLogin::SigSucDanUserPasswdMap, &order);
    QSignalSpy clients(&page, &DanUserLogin::SigSendPostWeb);
    QSignalSpy accounts(&page, &DanUserLogin::SigSucDanUserPasswdMap);
    // Turned on so the test can see a beginning login switch pause off when no run is active.
    m_panel->pauseButton()->setEnabled(true);

    // The padded account appears trimmed in both maps; the client key joins account and bound name
    // with "&&", giving "测试账号&&淘宝小明", and the password with non-ASCII characters passes through
    // unchanged.
    page.accountEdit()->setText(QStringLiteral(" 测试账号 "));
    page.boundNameEdit()->setText(QStringLiteral("淘宝小明"));
    page.passwordEdit()->setText(QStringLiteral("密码Ünï☃3"));
    page.slotLogin();
    track(page.clientMap());
    // Checked straight after slotLogin, before the site answers: the logging-in label shows and
    // both apply buttons are off.
    QCOMPARE(DanUserLogin::statusLabel()->text(), texts::statusLoggingIn());
    QVERIFY(!m_panel->startButton()->isEnabled() && !m_panel->pauseButton()->isEnabled());
    QCOMPARE(page.clientMap().keys(), QStringList{"测试账号&&淘宝小明"});

    // A success is announced in this order: the button signal first, then the client map, then the
    // account map.
    QTRY_COMPARE_WITH_TIMEOUT(order, (QStringList{"button", "clients", "accounts"}), 10000);
    QCOMPARE(DanUserLogin::statusLabel()->text(), texts::statusLoggedIn());
    QVERIFY(m_panel->startButton()->isEnabled() && !m_panel->pauseButton()->isEnabled());
    const auto sent = clients.first().first().value<ClientMap>();
    QCOMPARE(sent.keys(), QStringList{"测试账号&&淘宝小明"});
    // The announced client is the page's current client, not another instance.
    QCOMPARE(sent.first(), page.currentClient());
    QCOMPARE(accounts.first().first().value<UserMap>(), (UserMap{{"测试账号", "密码Ünï☃3"}}));

    // The home page reports success again: the label is set, nothing announced.
    DanUserLogin::statusLabel()->setText(QString());
    // Loading the home page again through the same client brings a second success report from the
    // site.
    page.currentClient()->loadUrlHtml(m_config->siteRoot() + "/");
    QTRY_COMPARE_WITH_TIMEOUT(DanUserLogin::statusLabel()->text(), texts::statusLoggedIn(), 5000);
    // Still three announcements: the later success only sets the label.
    QCOMPARE(order.size(), 3);
}

void TestLogin::singleFailureThenAnotherAccount()
{
    DanUserLogin page(nullptr);
    QSignalSpy clients(&page, &DanUserLogin::SigSendPostWeb);
    page.accountEdit()->setText(QStringLiteral("demo02"));
    page.passwordEdit()->setText(QStringLiteral("back\\slash\\n\\"));
    page.slotLogin();
    track(page.clientMap());
    QTRY_COMPARE_WITH_TIMEOUT(clients.size(), 1, 10000);

    page.accountEdit()->setText(QStringLiteral("demo04"));
    page.passwordEdit()->setText(QStringLiteral("wrong"));
    page.slotLogin();
    track(page.clientMap());
    // The failure label embeds the site's error text; the next comparison pins the exact markup so
    // a change to the text function shows up here.
    QTRY_COMPARE_WITH_TIMEOUT(DanUserLogin::statusLabel()->text(), texts::statusFailed("账号或密码错误"),
                              10000);
    QCOMPARE(DanUserLogin::statusLabel()->text(),
             QStringLiteral("<font color='yellow'>状态:登录失败<br>账号或密码错误</font>"));
    // The failed demo04 login leaves the client map empty.
    QVERIFY(page.clientMap().isEmpty());
    // Nobody told the engine of demo02 here, so no account can apply.
    QVERIFY(!m_panel->startButton()->isEnabled());

    page.accountEdit()->setText(QStringLiteral("demo05"));
    page.passwordEdit()->setText(QStringLiteral("nobind55"));
    page.slotLogin();
    track(page.clientMap());
    QTRY_COMPARE_WITH_TIMEOUT(clients.size(), 2, 10000);
    // demo05 has no bound name, so its key ends with the bare "&&" separator.
    QCOMPARE(clients.last().first().value<ClientMap>().keys(), QStringList{"demo05&&"});
    // The list keeps demo02 from the first login and appends demo05; the failed demo04 is absent.
    QCOMPARE(page.loggedInUsers(), (QStringList{"demo02", "demo05"}));
}

void TestLogin::loginsLeaveTheButtonsOfARun_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("accounts"); // accounts the engine can apply with
    QTest::addColumn<bool>("multiPage");
    QTest::addColumn<bool>("startAfter");
    QTest::addColumn<bool>("pauseAfter");
    // With a run going, a failed login leaves start off and pause on, on either page.
    QTest::addRow("run going, single page") << true << 2 << false << false << true;
    QTest::addRow("run going, multi page") << true << 2 << true << false << true;
    // Without a run, start comes back after the failure when the engine still has accounts to
    // apply with; pause stays off.
    QTest::addRow("no run, accounts logged in") << false << 2 << false << true << false;
    QTest::addRow("no run, multi page, accounts logged in") << false << 1 << true << true << false;
    // No run and a count of zero: both buttons stay off after the failure.
    QTest::addRow("no run, nobody logged in") << false << 0 << false << false << false;
}

void TestLogin::loginsLeaveTheButtonsOfARun()
{
    QFETCH(bool, running);
    QFETCH(int, accounts);
    QFETCH(bool, multiPage);
    QFETCH(bool, startAfter);
    QFETCH(bool, pauseAfter);
    // The run state and account count are set directly, not through real logins, so each row
    // chooses the engine state it needs.
    state::setRunActive(running);
    state::setLoggedInAccounts(accounts);
    m_panel->startButton()->setEnabled(!running);
    m_panel->pauseButton()->setEnabled(running);

    QLabel *label = nullptr;
    std::unique_ptr<DanUserLogin> single;
    std::unique_ptr<DuoUserLogin> multi;
    if (multiPage) {
        // The mistyped b4 is the only stored account, so the batch fails at its first and only
        // login.
        storeRaw("b4", "mistyped");
        multi = std::make_unique<DuoUserLogin>(nullptr);
        label = DuoUserLogin::statusLabel();
        multi->slotLogin();
        track(multi->clientMap());
    } else {
        single = std::make_unique<DanUserLogin>(nullptr);
        label = DanUserLogin::statusLabel();
        single->accountEdit()->setText(QStringLiteral("b4"));
        single->passwordEdit()->setText(QStringLiteral("mistyped"));
        single->slotLogin();
        track(single->clientMap());
    }
    // A login that begins: start off; pause off only without a run. (The
    // batch waits inside slotLogin, long enough for the failure to come.)
    if (!multiPage) {
        QVERIFY(!m_panel->startButton()->isEnabled());
        QCOMPARE(m_panel->pauseButton()->isEnabled(), running);
    }

    // Both pages end in the same failure label, carrying the site's wrong-credentials text.
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), texts::statusFailed("账号或密码错误"), 10000);
    QCOMPARE(m_panel->startButton()->isEnabled(), startAfter);
    QCOMPARE(m_panel->pauseButton()->isEnabled(), pauseAfter);
}

void TestLogin::singleQuickLoginAllowsEmptyFields()
{
    // With quick login on, empty account and password are accepted when a bound name is given: no
    // dialog, and the key "&&tb_bob" has an empty account part.
    m_config->setInMemory(ConfigSk::ShowKuaijielogin, 1);
    DanUserLogin page(nullptr);
    page.boundNameEdit()->setText(QStringLiteral("tb_bob"));
    page.slotLogin();
    track(page.clientMap());
    QVERIFY(m_dialogs.isEmpty());
    QCOMPARE(page.clientMap().keys(), QStringList{"&&tb_bob"});
    // The quick login's web view ends at /oauth/show rather than submitting the password form.
    QTRY_COMPARE_WITH_TIMEOUT(page.currentClient()->webView()->url().path(), QStringLiteral("/oauth/show"),
                              10000);
}

void TestLogin::batchOfThreeInAscendingOrder()
{
    storeRaw("b3", "b3'pw\\");
    storeRaw("b1", "wrong");
    storeRaw("b1", " b1'pw\\ "); // the row returned last wins, trimmed
    storeRaw("b2", "b2'pw\\");
    DuoUserLogin page(nullptr);
    // The lists fill once the event loop runs.
    QTRY_VERIFY(page.listsFilled());
    QCOMPARE(listItems(page.accountList()), (QStringList{"b3", "b1", "b1", "b2"}));
    connect(&page, &DuoUserLogin::SigLogSucToBtnState, m_panel.get(), &ShenQingPage::slotLogSucToBtnState);
    QStringList order;
    recordAnnouncements(&page, &DuoUserLogin::SigSucDuoUserPasswdMap, &order);
    QSignalSpy clients(&page, &DuoUserLogin::SigSendPostWeb);
    QSignalSpy accounts(&page, &DuoUserLogin::SigSucDuoUserPasswdMap);

    page.slotLogin();
    track(page.clientMap());
    QTRY_COMPARE_WITH_TIMEOUT(order, (QStringList{"button", "clients", "accounts"}), 20000);
    // Tracked again after the batch, since clients are created while it runs; the set drops the
    // repeats.
    track(page.clientMap());
    QCOMPARE(submittedAccounts(), (QStringList{"b1", "b2", "b3"}));
    QCOMPARE(DuoUserLogin::statusLabel()->text(), texts::statusAllLoggedIn());
    QVERIFY(m_panel->startButton()->isEnabled());
    QCOMPARE(clients.first().first().value<ClientMap>().keys(), (QStringList{"b1", "b2", "b3"}));
    QCOMPARE(accounts.first().first().value<UserMap>(),
             (UserMap{{"b1", "b1'pw\\"}, {"b2", "b2'pw\\"}, {"b3", "b3'pw\\"}}));

    // A completed batch only answers with a message.
    const int created = m_clients.size();
    page.slotLogin();
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs.first().text, texts::allAlreadyLoggedIn());
    QCOMPARE(page.clientMap().size(), created);
}

void TestLogin::batchOverTheLimit()
{
    // Stored in descending order; submission still runs b1 to b4.
    for (const QString &name : QStringList{"b4", "b3", "b2", "b1"})
        storeRaw(name, name + "'pw\\");
    DuoUserLogin page(nullptr);
    connect(&page, &DuoUserLogin::SigLogSucToBtnState, m_panel.get(), &ShenQingPage::slotLogSucToBtnState);
    QStringList order;
    recordAnnouncements(&page, &DuoUserLogin::SigSucDuoUserPasswdMap, &order);
    page.slotLogin();
    track(page.clientMap());
    // Four accounts against a limit of 3: all four are submitted and log in, yet the page shows
    // the over-limit dialog and a failed status, announces nothing, and leaves start off.
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs.size(), 1, 20000);
    track(page.clientMap());
    QCOMPARE(
        m_dialogs.first().text,
        QStringLiteral("<font size=5 color='red'><B>您电脑运行峰值不足以同步申请3个以上账号</B></font>"));
    QCOMPARE(submittedAccounts(), (QStringList{"b1", "b2", "b3", "b4"}));
    QCOMPARE(page.loggedInUsers(), (QStringList{"b1", "b2", "b3", "b4"}));
    QCOMPARE(DuoUserLogin::statusLabel()->text(), texts::statusFailed());
    QVERIFY(order.isEmpty());
    QVERIFY(!m_panel->startButton()->isEnabled());

    // Nothing is left to log in, and the batch is still not announced.
    m_dialogs.clear();
    // Every stored account is already logged in, so a second call shows no dialog and still
    // announces nothing.
    page.slotLogin();
    QVERIFY(m_dialogs.isEmpty());
    QVERIFY(order.isEmpty());
}

void TestLogin::batchStopsAtAFailureAndRetries()
{
    storeRaw("b1", "b1'pw\\");
    // The wrong b2 password stops the batch there: b3 is never submitted and only b1 is logged in.
    storeRaw("b2", "not the password");
    storeRaw("b3", "b3'pw\\");
    DuoUserLogin page(nullptr);
    QStringList order;
    recordAnnouncements(&page, &DuoUserLogin::SigSucDuoUserPasswdMap, &order);
    QSignalSpy clients(&page, &DuoUserLogin::SigSendPostWeb);
    QSignalSpy accounts(&page, &DuoUserLogin::SigSucDuoUserPasswdMap);
    page.slotLogin();
    track(page.clientMap());
    QTRY_COMPARE_WITH_TIMEOUT(DuoUserLogin::statusLabel()->text(), texts::statusFailed("账号或密码错误"),
                              20000);
    track(page.clientMap());
    QCOMPARE(submittedAccounts(), (QStringList{"b1", "b2"}));
    QCOMPARE(page.loggedInUsers(), QStringList{"b1"});
    QVERIFY(order.isEmpty());

    // The right password is imported; the next batch retries the rest and
    // announces every account the two batches logged in.
    storeRaw("b2", "b2'pw\\");
    page.slotLogin();
    track(page.clientMap());
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 3, 20000);
    track(page.clientMap());
    QCOMPARE(submittedAccounts(), (QStringList{"b1", "b2", "b2", "b3"}));
    // One announcement covers b1 from the first batch together with b2 and b3 from the second.
    QCOMPARE(clients.first().first().value<ClientMap>().keys(), (QStringList{"b1", "b2", "b3"}));
    QCOMPARE(accounts.first().first().value<UserMap>().keys(), (QStringList{"b1", "b2", "b3"}));
}

void TestLogin::batchSkipsTheSinglePageAccount()
{
    for (const QString &name : QStringList{"b1", "b2", "b3"})
        storeRaw(name, name + "'pw\\");
    DanUserLogin single(nullptr);
    DuoUserLogin page(nullptr);
    // The two pages are wired both ways, as in the main window, so each learns the other's
    // logged-in accounts.
    connect(&single, &DanUserLogin::SigSucDanUserPasswdMap, &page, &DuoUserLogin::slotFromDanSucUserPasswd);
    connect(&page, &DuoUserLogin::SigSucDuoUserPasswdMap, &single, &DanUserLogin::slotFromDuoSucUserPasswd);
    for (const QString &name : QStringList{"b2", "b1"}) {
        // A fresh spy each pass, so wait() returns on this login's own announcement.
        QSignalSpy announced(&single, &DanUserLogin::SigSucDanUserPasswdMap);
        single.accountEdit()->setText(name);
        single.passwordEdit()->setText(name + "'pw\\");
        single.slotLogin();
        track(single.clientMap());
        QVERIFY(announced.wait(10000));
    }
    QSignalSpy accounts(&page, &DuoUserLogin::SigSucDuoUserPasswdMap);
    // Cleared so the log shows only the batch's submissions.
    m_site.clearRequestLog();
    page.slotLogin();
    track(page.clientMap());
    QTRY_COMPARE_WITH_TIMEOUT(accounts.size(), 1, 20000);
    track(page.clientMap());
    // Only the account logged in last on the single page is skipped.
    QCOMPARE(submittedAccounts(), (QStringList{"b2", "b3"}));
    QCOMPARE(accounts.first().first().value<UserMap>().keys(), (QStringList{"b2", "b3"}));

    // The single page now refuses what the batch logged in.
    single.accountEdit()->setText("b3");
    single.passwordEdit()->setText("b3'pw\\");
    single.slotLogin();
    QCOMPARE(m_dialogs.last().text, texts::loggedInOnMultiPage());
}

void TestLogin::batchWithoutAccounts()
{
    // With an empty table the batch refuses with one import-first prompt, creates no client, emits
    // nothing and leaves the not-logged-in label.
    DuoUserLogin page(nullptr);
    QSignalSpy clients(&page, &DuoUserLogin::SigSendPostWeb);
    page.slotLogin();
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs.first().caption, QStringLiteral("提示"));
    QCOMPARE(m_dialogs.first().text, texts::importFirst());
    QVERIFY(page.clientMap().isEmpty());
    QVERIFY(clients.isEmpty());
    QCOMPARE(DuoUserLogin::statusLabel()->text(), texts::statusNotLoggedIn());
}

void TestLogin::importFiveLines()
{
    DuoUserLogin page(nullptr);
    // Lines split on '*' and trimmed: "a*1" and " d * 4 " are stored as a/1 and d/4, while "b*2*x"
    // with three fields, "c*" with an empty password and the empty line are not stored.
    page.importFile(writeFile("five.txt", "a*1\r\nb*2*x\r\nc*\r\n d * 4 \r\n\r\n"));
    QCOMPARE(account::readUsers(), (QList<account::AccountRecord>{{"a", "1"}, {"d", "4"}}));
    QCOMPARE(listItems(page.accountList()), (QStringList{"a", "d"}));
    // The password list shows one '*' for each password character, so each one-character password
    // is a single star.
    QCOMPARE(listItems(page.passwordList()), (QStringList{"*", "*"}));
    // The account list is 130 px wide after an import.
    QCOMPARE(page.accountList()->width(), 130);
    // Importing logs nobody in.
    QVERIFY(page.loggedInUsers().isEmpty());
    QVERIFY(submittedAccounts().isEmpty());
}

void TestLogin::importSameAccountTwice()
{
    DuoUserLogin page(nullptr);
    page.importFile(writeFile("one.txt", "a*pw1\r\n"));
    // An identical account and password pair is not stored twice.
    page.importFile(writeFile("same.txt", "a*pw1\r\n"));
    QCOMPARE(account::readUsers().size(), 1);
    QCOMPARE(listItems(page.accountList()), QStringList{"a"});
    // A different password for the same account becomes a second row, yet the account list still
    // shows "a" once; its three stars match the length of "pw1", the first row's password.
    page.importFile(writeFile("other.txt", "a*pw22\r\n"));
    QCOMPARE(account::readUsers(), (QList<account::AccountRecord>{{"a", "pw1"}, {"a", "pw22"}}));
    QCOMPARE(listItems(page.accountList()), QStringList{"a"});
    QCOMPARE(listItems(page.passwordList()), QStringList{"***"});
    // A file that cannot be opened changes nothing.
    page.importFile(QDir(m_fixture.appDir()).filePath("missing.txt"));
    QCOMPARE(account::readUsers().size(), 2);
}

void TestLogin::exportClearImportRoundTrip()
{
    const QList<account::AccountRecord> records{
        {"测试账号", "密码Ünï☃3"}, {"demo01", "it's \"quoted\""}, {"demo02", "back\\slash"}};
    DuoUserLogin page(nullptr);
    QByteArray file;
    for (const account::AccountRecord &record : records)
        file += QTextCodec::codecForName("GB18030")->fromUnicode(record.user + "*" + record.passwd + "\n");
    page.importFile(writeFile("accounts.txt", file));
    QCOMPARE(account::readUsers(), records);

    const QString exported = QDir(m_fixture.appDir()).filePath("exported.txt");
    // The dialog reports the count, 3, and the path with native separators.
    page.exportFile(exported);
    // The user learns where the accounts went and how many.
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs.first().text, texts::exported(3, QDir::toNativeSeparators(exported)));
    m_dialogs.clear();
    QFile written(exported);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The export ends each record with "\r\n" and adds a final empty line: three records plus that
    // line give four "\r\n". Only the tail is compared, so the encoding of the first, non-ASCII
    // record is not checked here.
    QVERIFY(bytes.endsWith("demo01*it's \"quoted\"\r\ndemo02*back\\slash\r\n\r\n"));
    QCOMPARE(bytes.count("\r\n"), 4);

    // Clearing asks with two buttons; the answer 0 set in init picks the first button, so the
    // table and both lists are emptied.
    page.slotClear();
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs.first().text, texts::clearQuestion());
    QCOMPARE(m_dialogs.first().buttons, (QStringList{"确定", "取消"}));
    QVERIFY(account::readUsers().isEmpty());
    QCOMPARE(page.accountList()->count(), 0);
    QCOMPARE(page.passwordList()->count(), 0);

    // Importing the exported file restores the records in their original order.
    page.importFile(exported);
    QCOMPARE(account::readUsers(), records);
    QCOMPARE(listItems(page.accountList()), (QStringList{"测试账号", "demo01", "demo02"}));
}

// A file that cannot be written is no export: the user is told so.
void TestLogin::exportFailureIsTold()
{
    // One stored account gives the export something to write; the target folder does not exist, so
    // the file cannot be created and none is left behind.
    storeRaw("a", "1");
    DuoUserLogin page(nullptr);
    const QString target = QDir(m_fixture.appDir()).filePath("no-such-folder/accounts.txt");
    page.exportFile(target);
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs.first().text, texts::exportFailed(QDir::toNativeSeparators(target)));
    QVERIFY(!QFile::exists(target));
}

void TestLogin::clearCancelled()
{
    storeRaw("a", "1");
    DuoUserLogin page(nullptr);
    // The lists are filled before the question, so the single row counted below comes from the
    // initial fill and has survived the cancel.
    QTRY_VERIFY(page.listsFilled());
    // Answer 1 picks the second button, the cancel.
    m_fixture.setAnswer(1);
    page.slotClear();
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(account::readUsers().size(), 1);
    QCOMPARE(page.accountList()->count(), 1);
}

void TestLogin::manualConfirmation_data()
{
    QTest::addColumn<QString>("single");
    QTest::addColumn<QString>("multi");
    QTest::addColumn<QString>("singleAfter");
    QTest::addColumn<QString>("multiAfter");
    // Each row gives both labels before and after the click: a page showing logging-in switches to
    // logged-in, and every other label, including failed, not-logged-in and all-logged-in, stays
    // as it was.
    QTest::addRow("both logging in") << texts::statusLoggingIn() << texts::statusLoggingIn()
                                     << texts::statusLoggedIn() << texts::statusLoggedIn();
    QTest::addRow("neither") << texts::statusNotLoggedIn() << texts::statusFailed()
                             << texts::statusNotLoggedIn() << texts::statusFailed();
    QTest::addRow("multi only") << texts::statusAllLoggedIn() << texts::statusLoggingIn()
                                << texts::statusAllLoggedIn() << texts::statusLoggedIn();
}

void TestLogin::manualConfirmation()
{
    QFETCH(QString, single);
    QFETCH(QString, multi);
    QFETCH(QString, singleAfter);
    QFETCH(QString, multiAfter);
    DanUserLogin singlePage(nullptr);
    DuoUserLogin multiPage(nullptr);
    ShouSureLogin confirm(nullptr);
    QCOMPARE(confirm.sureButton()->text(), QStringLiteral("确定登录成功"));
    DanUserLogin::statusLabel()->setText(single);
    DuoUserLogin::statusLabel()->setText(multi);
    QSignalSpy clients(&singlePage, &DanUserLogin::SigSendPostWeb);
    QTest::mouseClick(confirm.sureButton(), Qt::LeftButton);
    // In every row, even when neither page was logging in, the click enables start, leaves pause
    // off and announces no client map from the single page.
    QVERIFY(m_panel->startButton()->isEnabled());
    QVERIFY(!m_panel->pauseButton()->isEnabled());
    QCOMPARE(DanUserLogin::statusLabel()->text(), singleAfter);
    QCOMPARE(DuoUserLogin::statusLabel()->text(), multiAfter);
    QVERIFY(clients.isEmpty());
}

KESTROV_TEST_MAIN(TestLogin)
#include "tst_login.moc"
