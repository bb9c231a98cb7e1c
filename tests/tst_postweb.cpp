// The account web client: its login rules and form-filling scripts as plain
// functions, and real logins, page loads and application requests through
// QtWebKit against the simulated site.

#include "SimSite.h"
#include "account/CPostWeb.h"
#include "account/CQWebView.h"
#include "account/LoginRules.h"
#include "config/ConfigSk.h"
#include "support/SiteFixture.h"
#include "testutil.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebFrame>
#include <QWebPage>
#include <memory>

using account::LoginStep;

// Declared so these types can be used as QFETCH columns in the data-driven tests below.
Q_DECLARE_METATYPE(account::LoginStep)
Q_DECLARE_METATYPE(sim::Fault)
Q_DECLARE_METATYPE(CPostWeb::Transport)

namespace {

// Every message the program writes while a test runs; the debug log is fed
// from the same messages.
QStringList &capturedMessages()
{
    // A single static list shared by all tests; init clears it before each test and cleanup scans
    // it.
    static QStringList messages;
    return messages;
}

// Keeps only the text and does not pass messages on to the previous handler while it is installed.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    capturedMessages() << text;
}

// The id is put into the script as it is, so it must not contain a single quote. For a missing
// element the script yields no value and the result is a null QString, which the quick-login test
// waits to see change.
QString inputValue(CPostWeb *client, const QString &id)
{
    return client->webView()
        ->page()
        ->mainFrame()
        ->evaluateJavaScript(QStringLiteral("document.getElementById('%1').value").arg(id))
        .toString();
}

QString pagePath(CPostWeb *client)
{
    // Only the path of the view's current address; the query string is dropped.
    return client->webView()->url().path();
}

// The site account "newlines" stores this password with its CR and LF removed, which is the value
// the browser ends up submitting.
const QString kNewlinePasswd = QStringLiteral("line\nbreak\r\nend");

} // namespace

class TestPostWeb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void escapeScriptString_data();
    void escapeScriptString();
    void classifyLoginPage_data();
    void classifyLoginPage();
    void qqLoginAddress();
    void loginFailureReason_data();
    void loginFailureReason();

    void formLogin_data();
    void formLogin();
    void lineBreaksInPassword();
    void wrongPasswordFailsThenRightOneSucceeds();
    void manualLoginFillsWithoutSubmitting();
    void loginBoxPagesReloadTheLoginPage_data();
    void loginBoxPagesReloadTheLoginPage();
    void quickLoginThroughQq();
    void repeatedSuccessReports();
    void linksAreNeverFollowed();
    void showAndHideWebView();
    void postApplySendsTheExactRequest();
    void twoAccountsPostWithTheirOwnCookies();
    void timeLimits_data();
    void timeLimits();
    void postOutcomes_data();
    void postOutcomes();
    void pageLoadOutcomes_data();
    void pageLoadOutcomes();
    void reLoginAfterTheSiteDroppedTheSession();
    void reLoginAtMostSixTimesAnHour();
    void reLoginRefusedPassword();
    void reLoginNeverForQuickOrManualLogin_data();
    void reLoginNeverForQuickOrManualLogin();

private:
    // Builds a client, which starts logging in on its own, and waits up to 10 s for
    // sigLoginSucess; returns nullptr if none arrives.
    std::unique_ptr<CPostWeb> loggedIn(const QString &user, const QString &passwd);

    testsupport::SiteFixture m_fixture;
    // Valid because m_fixture is declared first and is therefore constructed before this reference
    // is bound.
    sim::SimSite &m_site = m_fixture.site();
    ConfigSk *m_config = nullptr;
    // Restored in cleanupTestCase, so captureMessage is active only while this test case runs.
    QtMessageHandler m_previousHandler = nullptr;
};

void TestPostWeb::initTestCase()
{
    // Registered under this exact spelling so the meta-object system can resolve the type by name.
    qRegisterMetaType<QMap<QString, CPostWeb *>>("QMap<QString,CPostWeb*>");
    QVERIFY(m_fixture.start());
    m_config = m_fixture.config();
    // These passwords try to break out of the fill script: a script-closing tag with a quote and
    // comment, U+2028 and U+2029 alongside a literal backslash-u sequence, and the line-break-free
    // form of kNewlinePasswd.
    m_site.addAccount(
        {QStringLiteral("scripted"), QStringLiteral("a</script><script>alert(1)</script>'//"), {}});
    m_site.addAccount({QStringLiteral("separators"), QStringLiteral("x\u2028y\u2029z\\u2028"), {}});
    m_site.addAccount({QStringLiteral("newlines"), QStringLiteral("linebreakend"), {}});
    m_previousHandler = qInstallMessageHandler(captureMessage);
}

void TestPostWeb::init()
{
    // Each test starts with all three display settings at 0, the plain form-login path; tests turn
    // on only the one they need.
    m_config->setInMemory(ConfigSk::ShowKuaijielogin, 0);
    m_config->setInMemory(ConfigSk::ShowShoulogin, 0);
    m_config->setInMemory(ConfigSk::ShowShenqing, 0);
    // Resets the simulated site, so faults and the request log of one test do not carry over to
    // the next.
    m_fixture.reset();
    capturedMessages().clear();
}

void TestPostWeb::cleanup()
{
    // No password of any account ever reaches the log.
    const QString log = capturedMessages().join(QLatin1Char('\n'));
    for (const sim::Account &account : m_site.accounts())
        QVERIFY2(!log.contains(account.password), qPrintable(account.name));
}

void TestPostWeb::cleanupTestCase()
{
    qInstallMessageHandler(m_previousHandler);
    m_fixture.stop();
}

std::unique_ptr<CPostWeb> TestPostWeb::loggedIn(const QString &user, const QString &passwd)
{
    // The client is created with no parent and starts the login from its constructor; the spy is
    // attached right after that.
    auto client = std::make_unique<CPostWeb>(nullptr, user, passwd);
    QSignalSpy success(client.get(), &CPostWeb::sigLoginSucess);
    if (!success.wait(10000))
        return nullptr;
    return client;
}

void TestPostWeb::escapeScriptString_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("escaped");
    // Single quotes and backslashes are escaped, double quotes are kept, CR, LF, U+2028 and U+2029
    // become escape sequences, "</" becomes "<\/", and other text, including non-ASCII, passes
    // through unchanged.
    QTest::addRow("plain") << "abc123"
                           << "abc123";
    QTest::addRow("empty") << ""
                           << "";
    QTest::addRow("single quote") << "it's"
                                  << "it\\'s";
    QTest::addRow("double quote kept") << "say \"hi\""
                                       << "say \"hi\"";
    QTest::addRow("backslash") << "a\\b"
                               << "a\\\\b";
    // Backslash then quote: the backslash is doubled and the quote escaped, giving three
    // backslashes and a quote.
    QTest::addRow("backslash before quote") << "\\'"
                                            << "\\\\\\'";
    QTest::addRow("line feed") << "a\nb"
                               << "a\\nb";
    QTest::addRow("carriage return") << "a\r\nb"
                                     << "a\\r\\nb";
    QTest::addRow("line separator") << "a\u2028b"
                                    << "a\\u2028b";
    QTest::addRow("paragraph separator") << "a\u2029b"
                                         << "a\\u2029b";
    QTest::addRow("end of script") << "</script>"
                                   << "<\\/script>";
    QTest::addRow("slash alone") << "a/b<c"
                                 << "a/b<c";
    QTest::addRow("chinese") << "密码Ünï☃"
                             << "密码Ünï☃";
}

void TestPostWeb::escapeScriptString()
{
    QFETCH(QString, value);
    QFETCH(QString, escaped);
    QCOMPARE(account::escapeScriptString(value), escaped);
    // The fill script assigns the escaped value, in single quotes, to the element with id
    // "password".
    QCOMPARE(account::passwordFillScript(value),
             "document.getElementById('password').value = '" + escaped + "';");
}

void TestPostWeb::classifyLoginPage_data()
{
    const QString form = "<h2 class=\"index-list-title\">账户登录</h2>";
    const QString qqReturn = "window.opener.location.href='http://www.v.example/user/LoginWindows?x=1'";
    const QString boxError = "<div class=\"login-box-wrap\" data-returl=\"\"><div class=\"login-box\">";
    const QString emptyBox = "<div class=\"login-box-wrap\" data-returl=\"\">\r\n</div>";
    const QString home = "<a href=\"/\" class=\"active\">首页</a>";
    const QString logout = "<a href=\"/user/logout\">退出</a>";
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("quick");
    QTest::addColumn<LoginStep>("step");
    // The rows set the order of precedence: the login form wins unless quick login is on, a box
    // error beats the failure marker and the home marker, the failure marker beats the logout
    // link, and the home marker beats the logout link.
    QTest::addRow("login form") << form << false << LoginStep::FillForm;
    QTest::addRow("login form, quick login") << form << true << LoginStep::None;
    QTest::addRow("form before box error") << form + boxError << false << LoginStep::FillForm;
    QTest::addRow("qq return") << qqReturn << true << LoginStep::OpenSiteRoot;
    // The quick-login return address is matched without regard to case, but only for this site's
    // host and only with quick login on.
    QTest::addRow("qq return, other case") << qqReturn.toUpper() << true << LoginStep::OpenSiteRoot;
    QTest::addRow("qq return without quick login") << qqReturn << false << LoginStep::None;
    QTest::addRow("qq return of another site")
        << QString(qqReturn).replace("www.v", "www.w") << true << LoginStep::None;
    QTest::addRow("box error beats failure")
        << boxError + "login_submit" + home << false << LoginStep::ReloadAfterError;
    // The wrap alone is not enough for ReloadAfterError; it must be followed by the login-box div.
    QTest::addRow("box wrap alone") << "<div class=\"login-box-wrap\" data-returl=\"\">" << false
                                    << LoginStep::None;
    QTest::addRow("failure beats logout") << "login_submit" + logout << false << LoginStep::Failure;
    QTest::addRow("home") << home + logout << false << LoginStep::HomeSuccess;
    QTest::addRow("logout link") << logout << false << LoginStep::LogoutSuccess;
    // The logout text followed by an upper-case closing tag is not recognised.
    QTest::addRow("logout, other case") << "<a>退出</A>" << false << LoginStep::None;
    // ReloadEmptyBox needs the wrap closed after CRLF or a bare LF; a bare CR, or a blank before
    // the LF, gives None.
    QTest::addRow("empty login box") << emptyBox << false << LoginStep::ReloadEmptyBox;
    QTest::addRow("box with LF only") << QString(emptyBox).remove('\r') << false << LoginStep::ReloadEmptyBox;
    QTest::addRow("box with CR only") << QString(emptyBox).remove('\n') << false << LoginStep::None;
    QTest::addRow("box with blank before LF")
        << QString(emptyBox).replace("\r\n", " \n") << false << LoginStep::None;
    QTest::addRow("nothing") << "<html><body>hello</body></html>" << false << LoginStep::None;
}

void TestPostWeb::classifyLoginPage()
{
    QFETCH(QString, html);
    QFETCH(bool, quick);
    QFETCH(LoginStep, step);
    QCOMPARE(account::classifyLoginPage(html, quick, QStringLiteral("http://www.v.example")), step);
}

void TestPostWeb::loginFailureReason_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("reason");
    // Two different wordings of the wrong-password message map to the same reason; a page with no
    // known wording gives an empty reason.
    QTest::addRow("wrong password") << "<p>账号或密码错误，请重新输入。</p><a id=login_submit>"
                                    << "账号或密码错误";
    QTest::addRow("password not right") << "<p>密码不正确</p>login_submit"
                                        << "账号或密码错误";
    QTest::addRow("timed out") << "<p>登录超时，请重新登录</p>login_submit"
                               << "登录超时";
    QTest::addRow("unknown account") << "<p>该账号不存在</p>login_submit"
                                     << "账号不存在";
    QTest::addRow("says nothing") << "<p>登录失败</p>login_submit"
                                  << "";
}

void TestPostWeb::loginFailureReason()
{
    QFETCH(QString, html);
    QFETCH(QString, reason);
    QCOMPARE(account::loginFailureReason(html), reason);
}

void TestPostWeb::qqLoginAddress()
{
    // Built from the arguments: client_id is 101, redirect_uri is the registration root plus
    // "/qq/login?", and refhost is the main root without its scheme.
    QCOMPARE(account::qqLoginAddress("https://graph.qq.com", "101", "http://reg.v.example",
                                     "http://www.v.example"),
             QStringLiteral("https://graph.qq.com/oauth/show?which=Login&display=pc&client_id=101"
                            "&response_type=code&redirect_uri=http://reg.v.example/qq/login?&window=1"
                            "&refhost=www.v.example&scope=get_user_info,get_info,get_other_info"));
}

void TestPostWeb::formLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("passwd");
    // Reads the site's accounts, which initTestCase has already added. "newlines" is left out
    // because its stored password differs from the one its client is given, and
    // lineBreaksInPassword covers it.
    for (const sim::Account &account : m_site.accounts()) {
        if (account.name != QLatin1String("newlines"))
            QTest::addRow("%s", qPrintable(account.name)) << account.name << account.password;
    }
}

void TestPostWeb::formLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, passwd);
    CPostWeb client(nullptr, user, passwd);
    QSignalSpy success(&client, &CPostWeb::sigLoginSucess);
    QSignalSpy failure(&client, &CPostWeb::sigLoginFail);
    QTRY_VERIFY_WITH_TIMEOUT(!success.isEmpty(), 10000);
    // The signal carries the user and the password exactly as passed to the client.
    QCOMPARE(success.first(), QVariantList({user, passwd}));
    QVERIFY(failure.isEmpty());
    // The site saw one submission, and the session belongs to the account.
    int submits = 0;
    QString homeAccount;
    for (const sim::LogEntry &entry : m_site.requestLog()) {
        // Exactly one form submission must reach the site, and the home page must be served under
        // this account's session.
        submits += entry.target == QLatin1String("/user/dologin");
        if (entry.target == QLatin1String("/"))
            homeAccount = entry.account;
    }
    QCOMPARE(submits, 1);
    QCOMPARE(homeAccount, user);
}

void TestPostWeb::lineBreaksInPassword()
{
    // A password field holds no line breaks: the browser drops them from the
    // filled value, as it would from typed text. The rest is taken as text,
    // the script around it keeps running, and the form is submitted.
    CPostWeb client(nullptr, QStringLiteral("newlines"), kNewlinePasswd);
    QSignalSpy success(&client, &CPostWeb::sigLoginSucess);
    QTRY_COMPARE_WITH_TIMEOUT(success.size(), 1, 10000);
    // The signal reports the password as given, line breaks included, while the site receives it
    // without them.
    QCOMPARE(success.first(), QVariantList({QStringLiteral("newlines"), kNewlinePasswd}));
    for (const sim::LogEntry &entry : m_site.requestLog()) {
        if (entry.target == QLatin1String("/user/dologin"))
            QCOMPARE(entry.body, QByteArray("account=newlines&password=linebreakend"));
    }
}

void TestPostWeb::wrongPasswordFailsThenRightOneSucceeds()
{
    // The stored password is "plain1234", so this one is wrong.
    CPostWeb wrong(nullptr, QStringLiteral("demo04"), QStringLiteral("plain12345"));
    QSignalSpy failure(&wrong, &CPostWeb::sigLoginFail);
    QSignalSpy success(&wrong, &CPostWeb::sigLoginSucess);
    QTRY_COMPARE_WITH_TIMEOUT(failure.size(), 1, 10000);
    QCOMPARE(failure.first().first().toString(), QStringLiteral("demo04"));
    QVERIFY(success.isEmpty());
    // The site's failure page says why.
    QCOMPARE(wrong.loginFailureReason(), QStringLiteral("账号或密码错误"));

    auto right = loggedIn(QStringLiteral("demo04"), QStringLiteral("plain1234"));
    QVERIFY(right);
    // The correct login is a separate client, so the first client's spy must stay empty: the
    // failed client does not retry.
    QVERIFY(success.isEmpty());
}

void TestPostWeb::manualLoginFillsWithoutSubmitting()
{
    // With ShowShoulogin at 1 the client fills in the form but never submits it.
    m_config->setInMemory(ConfigSk::ShowShoulogin, 1);
    const QString passwd = QStringLiteral("it's \"quoted\"");
    CPostWeb client(nullptr, QStringLiteral("demo01"), passwd);
    QSignalSpy success(&client, &CPostWeb::sigLoginSucess);
    // Waits until both fields hold the values, with the quotes in the password kept as they are.
    QTRY_COMPARE_WITH_TIMEOUT(inputValue(&client, "password"), passwd, 10000);
    QCOMPARE(inputValue(&client, "account"), QStringLiteral("demo01"));

    // The user submits the filled form; the only submission is theirs.
    client.webView()->page()->mainFrame()->evaluateJavaScript(
        QStringLiteral("document.querySelector('input[type=submit]').click();"));
    QTRY_COMPARE_WITH_TIMEOUT(success.size(), 1, 10000);
    int submits = 0;
    for (const sim::LogEntry &entry : m_site.requestLog())
        submits += entry.target == QLatin1String("/user/dologin");
    QCOMPARE(submits, 1);
}

void TestPostWeb::loginBoxPagesReloadTheLoginPage_data()
{
    QTest::addColumn<bool>("boxError");
    QTest::addRow("login box error") << true;
    QTest::addRow("empty login box") << false;
}

void TestPostWeb::loginBoxPagesReloadTheLoginPage()
{
    QFETCH(bool, boxError);
    sim::Fault fault;
    fault.loginBoxError = boxError;
    fault.emptyLoginBox = !boxError;
    // times = 1 means only the first submission gets the faulty answer, so the second one logs in.
    fault.times = 1;
    m_site.setFault(sim::Endpoint::LoginSubmit, fault);
    auto client = loggedIn(QStringLiteral("demo05"), QStringLiteral("nobind55"));
    QVERIFY(client);
    QStringList targets;
    for (const sim::LogEntry &entry : m_site.requestLog())
        targets << entry.target;
    // The filter matches substrings, so login page loads with a query count too; "/user/dologin"
    // does not contain "/user/login".
    QCOMPARE(targets.filter(QStringLiteral("/user/login")).size(), 2);
    QCOMPARE(targets.filter(QStringLiteral("/user/dologin")).size(), 2);
    // The login_error_chongxin_jiazai message appears only when the page showed a login box error.
    QCOMPARE(capturedMessages().contains(QStringLiteral("login_error_chongxin_jiazai")), boxError);
}

void TestPostWeb::quickLoginThroughQq()
{
    // With ShowKuaijielogin at 1 the client opens the qqLoginAddress page instead of the site's
    // form.
    m_config->setInMemory(ConfigSk::ShowKuaijielogin, 1);
    CPostWeb client(nullptr, QStringLiteral("demo05"), QStringLiteral("nobind55"));
    QSignalSpy success(&client, &CPostWeb::sigLoginSucess);
    QTRY_COMPARE_WITH_TIMEOUT(pagePath(&client), QStringLiteral("/oauth/show"), 10000);
    // The authorisation page is ready once its qqaccount field exists.
    QTRY_VERIFY(!inputValue(&client, "qqaccount").isNull());

    // With quick login the site's login form is left alone.
    client.loadUrlHtml(m_config->text(ConfigSk::WeburlLoginurl));
    QCOMPARE(inputValue(&client, "account"), QString());
    QVERIFY(m_site.requestLog().last().target.startsWith(QLatin1String("/user/login")));
    client.loadUrlHtml(account::qqLoginAddress(m_config->siteQqOauth(), m_config->siteQqClientId(),
                                               m_config->siteRegRoot(), m_config->siteMainRoot()));

    // The user authorises in the QQ page; its return page sends the client home.
    client.webView()->page()->mainFrame()->evaluateJavaScript(QStringLiteral(
        "document.getElementById('qqaccount').value = 'demo05'; document.getElementById('qqauth').click();"));
    QTRY_COMPARE_WITH_TIMEOUT(success.size(), 1, 10000);
    QCOMPARE(pagePath(&client), QStringLiteral("/"));
    QCOMPARE(m_site.requestLog().last().account, QStringLiteral("demo05"));
}

void TestPostWeb::repeatedSuccessReports()
{
    auto client = loggedIn(QStringLiteral("demo01"), QStringLiteral("it's \"quoted\""));
    QVERIFY(client);
    // Attached after login, so the first success is not counted.
    QSignalSpy success(client.get(), &CPostWeb::sigLoginSucess);
    const QString detail = m_site.productLink(m_site.products(sim::Directory::List).first().id);
    const QString home = m_config->siteRoot() + QStringLiteral("/");
    // Pages with the logout link report once; pages with the home marker
    // report every time.
    const QList<QPair<QString, int>> steps = {{detail, 1}, {detail, 1}, {home, 2}, {home, 3}, {detail, 3}};
    for (const auto &step : steps) {
        const QString html = client->loadUrlHtml(step.first);
        QVERIFY(html.contains(QStringLiteral("退出</a>")));
        QCOMPARE(success.size(), step.second);
    }
}

void TestPostWeb::linksAreNeverFollowed()
{
    auto client = loggedIn(QStringLiteral("demo02"), QStringLiteral("back\\slash\\n\\"));
    QVERIFY(client);
    const QUrl before = client->webView()->url();
    client->webView()->page()->mainFrame()->evaluateJavaScript(
        QStringLiteral("document.querySelector('a[href=\"/free/list\"]').click();"));
    // Clicking a link logs one urlurlurl message naming the link's address, and the view stays on
    // its current page.
    QTRY_VERIFY(capturedMessages().filter(QStringLiteral("urlurlurl")).size() == 1);
    QVERIFY(capturedMessages()
                .filter(QStringLiteral("urlurlurl"))
                .first()
                .contains(QStringLiteral("/free/list")));
    QCOMPARE(client->webView()->url(), before);
}

void TestPostWeb::showAndHideWebView()
{
    // With ShowShenqing at 0, showWebView leaves the view hidden.
    CPostWeb hidden(nullptr, QStringLiteral("demo05"), QStringLiteral("nobind55"));
    hidden.showWebView();
    QVERIFY(!hidden.webView()->isVisible());

    m_config->setInMemory(ConfigSk::ShowShenqing, 1);
    CPostWeb shown(nullptr, QStringLiteral("测试账号"), QStringLiteral("密码Ünï☃3"));
    shown.showWebView();
    QVERIFY(shown.webView()->isVisible());
    // The window title is the account name followed by a fixed suffix.
    QCOMPARE(shown.webView()->windowTitle(), QStringLiteral("测试账号账号采集申请后台页面"));
    shown.hideWebView();
    QVERIFY(!shown.webView()->isVisible());
}

void TestPostWeb::postApplySendsTheExactRequest()
{
    auto client = loggedIn(QStringLiteral("demo01"), QStringLiteral("it's \"quoted\""));
    QVERIFY(client);
    const sim::Product product = m_site.products(sim::Directory::List).first();
    // Cleared after login, so the apply request is the only entry left in the log.
    m_site.clearRequestLog();
    QByteArray result;
    client->postApply(product.id, product.md, QStringLiteral("7101"), result);
    QVERIFY2(result.contains("\"success\":true"), result.constData());

    const QList<sim::LogEntry> log = m_site.requestLog();
    QCOMPARE(log.size(), 1);
    const sim::LogEntry &post = log.first();
    QCOMPARE(post.method, QStringLiteral("POST"));
    QCOMPARE(post.target, QStringLiteral("/ajaxhandle/applyfreegain"));
    QCOMPARE(post.account, QStringLiteral("demo01"));
    // Fields in the order productid, md, tbpkid; Content-Length is the byte length of the UTF-8
    // body.
    const QByteArray body =
        "productid=" + product.id.toUtf8() + "&md=" + product.md.toUtf8() + "&tbpkid=7101";
    QCOMPARE(post.body, body);
    QCOMPARE(post.header("Content-Type"), QByteArray("application/x-www-form-urlencoded; charset=UTF-8"));
    QCOMPARE(post.header("Connection"), QByteArray("Keep-Alive"));
    QCOMPARE(post.header("Content-Length"), QByteArray::number(body.size()));
    QCOMPARE(post.header("User-Agent"),
             QByteArray("Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                        "Chrome/38.0.2125.122 Safari/537.36 SE 2.X MetaSr 1.0"));
    // The post_canshu_ message must carry the full request body.
    QVERIFY(
        capturedMessages().filter(QStringLiteral("post_canshu_")).first().contains(QString::fromUtf8(body)));
}

void TestPostWeb::twoAccountsPostWithTheirOwnCookies()
{
    auto first = loggedIn(QStringLiteral("demo04"), QStringLiteral("plain1234"));
    auto second = loggedIn(QStringLiteral("测试账号"), QStringLiteral("密码Ünï☃3"));
    QVERIFY(first && second);
    m_site.clearRequestLog();
    const sim::Product product = m_site.products(sim::Directory::Try).first();
    QByteArray firstResult, secondResult;
    first->postApply(product.id, product.md, QStringLiteral("7101"), firstResult);
    second->postApply(product.id, product.md, QStringLiteral("7303"), secondResult);
    QVERIFY(firstResult.contains("\"success\":true"));
    QVERIFY(secondResult.contains("\"success\":true"));
    const QList<sim::LogEntry> log = m_site.requestLog();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).account, QStringLiteral("demo04"));
    QCOMPARE(log.at(1).account, QStringLiteral("测试账号"));
    // Each client keeps its own cookies, so the two requests run under different sessions.
    QVERIFY(log.at(0).header("Cookie") != log.at(1).header("Cookie"));
}

void TestPostWeb::timeLimits_data()
{
    QTest::addColumn<bool>("post");
    QTest::addColumn<int>("limitMs");
    QTest::addRow("apply request") << true << 6000;
    QTest::addRow("page load") << false << 8000;
}

void TestPostWeb::timeLimits()
{
    QFETCH(bool, post);
    QFETCH(int, limitMs);
    auto client = loggedIn(QStringLiteral("demo05"), QStringLiteral("nobind55"));
    QVERIFY(client);
    sim::Fault slow;
    // The answer comes 1.5 s after the limit: 7500 ms for the 6000 ms apply limit and 9500 ms for
    // the 8000 ms page load limit.
    slow.delayMs = limitMs + 1500;
    slow.times = 1;
    m_site.setFault(post ? sim::Endpoint::Apply : sim::Endpoint::Detail, slow);
    const sim::Product product = m_site.products(sim::Directory::List).first();
    QElapsedTimer clock;
    clock.start();
    if (post) {
        // Preset so the test can show that a timeout clears the output.
        QByteArray result = "stale";
        QCOMPARE(client->postApply(product.id, product.md, QStringLiteral("1"), result),
                 CPostWeb::Transport::TimedOut);
        QVERIFY(result.isEmpty());
    } else {
        const CPostWeb::PageLoad load = client->loadPage(m_site.productLink(product.id));
        QCOMPARE(load.transport, CPostWeb::Transport::TimedOut);
        QVERIFY(!load.html.contains(product.md));
    }
    // The call must give up near the limit: for apply, the elapsed time must fall within 5950 to
    // 6999 ms.
    QVERIFY2(clock.elapsed() >= limitMs - 50 && clock.elapsed() < limitMs + 1000,
             qPrintable(QString::number(clock.elapsed())));
}

void TestPostWeb::postOutcomes_data()
{
    QTest::addColumn<sim::Fault>("fault");
    QTest::addColumn<bool>("unreachable"); // the trial-site root names a closed port
    QTest::addColumn<CPostWeb::Transport>("transport");
    QTest::addColumn<QByteArray>("body"); // a part of the answer

    QTest::addRow("answered") << sim::Fault() << false << CPostWeb::Transport::Answered
                              << QByteArray("\"success\"");
    sim::Fault empty;
    empty.emptyBody = true;
    // An empty expected part matches any answer, so the empty and HTTP 500 rows check only the
    // transport.
    QTest::addRow("empty answer") << empty << false << CPostWeb::Transport::Answered << QByteArray();
    sim::Fault notJson;
    notJson.notJson = true;
    QTest::addRow("busy page") << notJson << false << CPostWeb::Transport::Answered << QByteArray("<html");
    sim::Fault serverError;
    serverError.httpStatus = 500;
    QTest::addRow("HTTP 500") << serverError << false << CPostWeb::Transport::Failed << QByteArray();
    QTest::addRow("connection refused")
        << sim::Fault() << true << CPostWeb::Transport::Failed << QByteArray();
}

void TestPostWeb::postOutcomes()
{
    QFETCH(sim::Fault, fault);
    QFETCH(bool, unreachable);
    QFETCH(CPostWeb::Transport, transport);
    QFETCH(QByteArray, body);
    auto client = loggedIn(QStringLiteral("demo05"), QStringLiteral("nobind55"));
    QVERIFY(client);
    fault.times = 1;
    m_site.setFault(sim::Endpoint::Apply, fault);
    const QString root = m_config->siteRoot();
    if (unreachable) {
        // Binds a free port and closes it at once, so connecting to it is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        m_config->setInMemory(ConfigSk::SiteRoot, QStringLiteral("http://127.0.0.1:%1").arg(port));
    }
    const sim::Product product = m_site.products(sim::Directory::List).first();
    QByteArray result;
    const CPostWeb::Transport got = client->postApply(product.id, product.md, QStringLiteral("1"), result);
    // Restored right after the call and before any check, so a failing comparison cannot leave the
    // broken root in place.
    m_config->setInMemory(ConfigSk::SiteRoot, root);
    QCOMPARE(got, transport);
    QVERIFY2(result.contains(body), result.constData());
    if (transport == CPostWeb::Transport::Failed)
        QCOMPARE(capturedMessages().filter(QStringLiteral("post_error_")).size(), 1);
}

void TestPostWeb::pageLoadOutcomes_data()
{
    QTest::addColumn<QString>("path"); // "ID" stands for a product id
    QTest::addColumn<sim::Fault>("fault");
    QTest::addColumn<CPostWeb::Transport>("transport");
    QTest::addColumn<bool>("redirected");
    QTest::addColumn<bool>("loginForm");

    const QString detail = QStringLiteral("/free/product/detail/ID");
    QTest::addRow("detail page") << detail << sim::Fault() << CPostWeb::Transport::Answered << false << false;
    sim::Fault badGateway;
    badGateway.httpStatus = 502;
    QTest::addRow("HTTP 502") << detail << badGateway << CPostWeb::Transport::Failed << false << false;
    sim::Fault loginForm;
    loginForm.body = QByteArray("<html><body><h2 class=\"index-list-title\">账户登录</h2></body></html>");
    QTest::addRow("login form instead")
        << detail << loginForm << CPostWeb::Transport::Answered << false << true;
    // Without a session the passed list sends the browser to the login page.
    QTest::addRow("sent to the login page") << QStringLiteral("/user/freegain?s=1&tx=1") << sim::Fault()
                                            << CPostWeb::Transport::Answered << true << true;
}

void TestPostWeb::pageLoadOutcomes()
{
    QFETCH(QString, path);
    QFETCH(sim::Fault, fault);
    QFETCH(CPostWeb::Transport, transport);
    QFETCH(bool, redirected);
    QFETCH(bool, loginForm);
    // The client is not logged in; each page load is made without a session.
    m_config->setInMemory(ConfigSk::ShowShoulogin, 1); // a login form shown is filled, not sent
    CPostWeb client(nullptr, QStringLiteral("demo05"), QStringLiteral("nobind55"));
    // A filled account field shows the first login page has finished loading before the fault is
    // set.
    QTRY_VERIFY_WITH_TIMEOUT(!inputValue(&client, "account").isEmpty(), 10000);
    fault.times = 1;
    // Paths under /free go to the detail endpoint, all others to the passed list.
    m_site.setFault(
        path.startsWith(QLatin1String("/free")) ? sim::Endpoint::Detail : sim::Endpoint::PassedList, fault);
    const sim::Product product = m_site.products(sim::Directory::List).first();
    const CPostWeb::PageLoad load = client.loadPage(m_site.root() + QString(path).replace("ID", product.id));
    QCOMPARE(load.transport, transport);
    QCOMPARE(load.redirected, redirected);
    QCOMPARE(CPostWeb::showsLoginForm(load.html), loginForm);
    // Only a real detail page must contain the product's md value.
    if (transport == CPostWeb::Transport::Answered && !loginForm)
        QVERIFY(load.html.contains(product.md));
}

void TestPostWeb::reLoginAfterTheSiteDroppedTheSession()
{
    auto client = loggedIn(QStringLiteral("demo01"), QStringLiteral("it's \"quoted\""));
    QVERIFY(client);
    QSignalSpy success(client.get(), &CPostWeb::sigLoginSucess);
    // The session is dropped once: the first apply still succeeds, and the next one gets the
    // site's login-required text.
    m_site.setSessionDrop(1);
    const QList<sim::Product> products = m_site.products(sim::Directory::Reward);
    const auto apply = [&](const sim::Product &p) {
        QByteArray result;
        client->postApply(p.id, p.md, QStringLiteral("7101"), result);
        return result;
    };
    QVERIFY(apply(products.at(0)).contains("\"success\":true"));
    QCOMPARE(m_site.sessionDrops(), 1);
    QVERIFY(QString::fromUtf8(apply(products.at(1))).contains(QStringLiteral("本次操作需要登录")));

    m_site.clearRequestLog();
    // The product id is what reLogin rate-limits; the site must see a login page load and one
    // submission.
    QCOMPARE(client->reLogin(products.at(1).id), CPostWeb::ReLogin::LoggedIn);
    QStringList targets;
    for (const sim::LogEntry &entry : m_site.requestLog())
        targets << entry.target;
    QVERIFY2(targets.contains("/user/login") && targets.contains("/user/dologin"),
             qPrintable(targets.join(' ')));
    QVERIFY(!success.isEmpty());
    QVERIFY(apply(products.at(1)).contains("\"success\":true"));

    // Once for a product: the same product is not tried again.
    QCOMPARE(client->reLogin(products.at(1).id), CPostWeb::ReLogin::RateLimited);
    QCOMPARE(capturedMessages().filter(QStringLiteral("relogin_start")).size(), 1);
    QCOMPARE(capturedMessages().filter(QStringLiteral("relogin_done")).size(), 1);
    QCOMPARE(capturedMessages().filter(QStringLiteral("relogin_limited")).size(), 1);
}

void TestPostWeb::reLoginAtMostSixTimesAnHour()
{
    auto client = loggedIn(QStringLiteral("demo04"), QStringLiteral("plain1234"));
    QVERIFY(client);
    const QList<sim::Product> products = m_site.products(sim::Directory::List);
    // Uses a different product for each relogin, so the limit reached below is the hourly count
    // and not the per-product rule; the list must hold kMaxReloginsPerHour + 1 products.
    for (int i = 0; i < CPostWeb::kMaxReloginsPerHour; ++i)
        QCOMPARE(client->reLogin(products.at(i).id), CPostWeb::ReLogin::LoggedIn);
    m_site.clearRequestLog();
    QCOMPARE(client->reLogin(products.at(CPostWeb::kMaxReloginsPerHour).id), CPostWeb::ReLogin::RateLimited);
    // A refused relogin sends nothing to the site.
    QVERIFY(m_site.requestLog().isEmpty());
}

void TestPostWeb::reLoginRefusedPassword()
{
    m_site.addAccount({QStringLiteral("changes"), QStringLiteral("before"), {}});
    auto client = loggedIn(QStringLiteral("changes"), QStringLiteral("before"));
    QVERIFY(client);
    QSignalSpy failure(client.get(), &CPostWeb::sigLoginFail);
    // Adding an account with the same name gives it a new password, so the client's stored
    // password is now refused.
    m_site.addAccount({QStringLiteral("changes"), QStringLiteral("after"), {}});
    QCOMPARE(client->reLogin(QStringLiteral("123456")), CPostWeb::ReLogin::Failed);
    QCOMPARE(failure.size(), 1);
    QCOMPARE(capturedMessages().filter(QStringLiteral("relogin_failed")).size(), 1);
}

void TestPostWeb::reLoginNeverForQuickOrManualLogin_data()
{
    QTest::addColumn<ConfigSk::Key>("setting");
    QTest::addRow("quick login") << ConfigSk::ShowKuaijielogin;
    QTest::addRow("manual login") << ConfigSk::ShowShoulogin;
}

void TestPostWeb::reLoginNeverForQuickOrManualLogin()
{
    QFETCH(ConfigSk::Key, setting);
    auto client = loggedIn(QStringLiteral("demo05"), QStringLiteral("nobind55"));
    QVERIFY(client);
    // Turned on only after a normal login, so only reLogin sees the setting.
    m_config->setInMemory(setting, 1);
    m_site.clearRequestLog();
    QCOMPARE(client->reLogin(QStringLiteral("123456")), CPostWeb::ReLogin::NotAllowed);
    // The next page is the first thing the site hears of the client.
    QCOMPARE(client->loadPage(m_site.root() + QStringLiteral("/")).transport, CPostWeb::Transport::Answered);
    const QList<sim::LogEntry> log = m_site.requestLog();
    // NotAllowed sends no request, so the page load is the only entry in the log.
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().target, QStringLiteral("/"));
    QCOMPARE(capturedMessages().filter(QStringLiteral("relogin_not_allowed")).size(), 1);
}

KESTROV_TEST_MAIN(TestPostWeb)
#include "tst_postweb.moc"
