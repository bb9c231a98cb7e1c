// The trial page: its controls, texts, defaults and saved settings, the
// listing address its radios and combo boxes choose, the result rows and
// labels, and the rules behind them (answer status, short title, client-map
// keys, time label).

#include "testutil.h"

#include "account/CPostWeb.h"
#include "config/ConfigSk.h"
#include "engine/AccountTally.h"
#include "engine/ApplyRules.h"
#include "engine/ApplyTexts.h"
#include "engine/ResultsTable.h"
#include "engine/ShenQingPage.h"
#include "engine/VelmoraPage.h"
#include "state/AppState.h"
#include "support/ProgramFixture.h"
#include "ui/MessageDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QToolTip>
#include <memory>

using Settings = QMap<ConfigSk::Key, QVariant>;
// Registers the transport enum and the settings map with Qt's meta-type system so QTest::addColumn
// and QFETCH can carry them in data rows.
Q_DECLARE_METATYPE(account::Transport)
Q_DECLARE_METATYPE(Settings)

namespace {

// Searches the whole widget tree below the page by object name; a null result is how the page
// tests tell that a row was never built.
template <typename T> T *child(QWidget *page, const QString &name)
{
    return page->findChild<T *>(name);
}

// Gives "<missing>" for an absent label, so a compare fails with a readable value instead of
// dereferencing null.
QString label(QWidget *page, const char *name)
{
    QLabel *found = child<QLabel>(page, QString::fromLatin1(name));
    return found ? found->text() : QStringLiteral("<missing>");
}

} // namespace

// Qt Test runs initTestCase once, init before each test function and each data row, and
// cleanupTestCase once at the end. The rule tests call free engine functions, while the page tests
// build a new VelmoraPage each time.
class TestTrialPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // Each _data function fills a table, each row runs the matching test once, and QFETCH reads
    // the columns by name.
    void answerStatus_data();
    void answerStatus();
    void postStatusAndOutcome_data();
    void postStatusAndOutcome();
    void runEndText();
    void shortTitle_data();
    void shortTitle();
    void clientKey_data();
    void clientKey();
    void timeText_data();
    void timeText();

    void filterRows_data();
    void filterRows();
    void startState();
    void directoryFromSettings_data();
    void directoryFromSettings();
    void detectBoxesExclusive();
    void fieldsSaveAtOnce();
    void listingAddress_data();
    void listingAddress();
    void resultRows_data();
    void resultRows();
    void statusCellToolTip();
    void clientMapsMerge();
    void priceRangeMessage();

private:
    // Settings are written before the page is constructed, because the page takes its rows, field
    // texts and checked radios from the configuration when it is built.
    std::unique_ptr<VelmoraPage> makePage(const Settings &changes = {});
    QVariant fileValue(ConfigSk::Key key) const;

    // The fixture owns the running program; m_config points at the fixture's configuration and is
    // not owned here.
    testsupport::ProgramFixture m_program;
    ConfigSk *m_config = nullptr;
    // Built once in initTestCase and released in cleanupTestCase before the fixture stops.
    std::unique_ptr<ShenQingPage> m_panel;
};

void TestTrialPage::initTestCase()
{
    // If the program cannot start, initTestCase fails and Qt Test runs none of the test functions.
    QVERIFY(m_program.start());
    m_config = m_program.config();
    // Nothing here may reach a real site.
    for (ConfigSk::Key key : {ConfigSk::SiteRoot, ConfigSk::WeburlLoginurl, ConfigSk::SiteShophome})
        m_config->setInMemory(key, QStringLiteral("http://127.0.0.1:9"));
    // Created after the site addresses are redirected above, so any address it takes from the
    // configuration is the local one.
    m_panel = std::make_unique<ShenQingPage>(nullptr);
}

void TestTrialPage::init()
{
    // Clears dialogs recorded by earlier tests so priceRangeMessage compares only its own.
    m_program.dialogs().clear();
    // Turning every optional row off before each test lets a test name only the switches it wants
    // on; makePage writes those after this reset.
    const ConfigSk::Key switches[] = {ConfigSk::DaoruExcel,     ConfigSk::ShowKeywordPai,
                                      ConfigSk::ShowKeywordZhi, ConfigSk::ShowKeywordPrice,
                                      ConfigSk::ShowEnumall,    ConfigSk::ShowKuaijielogin};
    for (ConfigSk::Key key : switches)
        m_config->setInMemory(key, 0);
    // Directory 1 is where every page test starts, giving "/free/list" as the plain listing
    // address.
    m_config->setInMemory(ConfigSk::DirType, 1);
}

void TestTrialPage::cleanupTestCase()
{
    m_panel.reset();
    m_program.stop();
}

std::unique_ptr<VelmoraPage> TestTrialPage::makePage(const Settings &changes)
{
    // Each key goes through setInMemory; fileValue reads the settings file separately.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        m_config->setInMemory(it.key(), it.value());
    return std::make_unique<VelmoraPage>(nullptr);
}

QVariant TestTrialPage::fileValue(ConfigSk::Key key) const
{
    // Opens the file afresh on each call, so the value is what is on disk rather than what the
    // configuration holds in memory; UTF-8 is set so Chinese values read back intact.
    QSettings file(m_config->settingsPath(), QSettings::IniFormat);
    file.setIniCodec("UTF8");
    return file.value(ConfigSk::keyName(key));
}

// ---- rules --------------------------------------------------------------------

void TestTrialPage::answerStatus_data()
{
    // Each row holds a raw reply body, the status text it should yield and whether it counts as
    // success.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("success");

    // Shared by the errorcode -10 and -11 rows: those codes give this status whatever msg says.
    const QString taken = QStringLiteral("申请失败,已有其他账号申请过");
    const QString applied = QStringLiteral("已申请");
    QTest::addRow("success") << QByteArray(R"({"errorcode":"0","msg":"","success":true})") << "申请成功"
                             << true;
    // success:true decides the status even when msg carries a refusal text.
    QTest::addRow("success wins over msg")
        << QByteArray(R"({"msg":"您的申请频繁","success":true})") << "申请成功" << true;
    QTest::addRow("login needed")
        << QByteArray(R"({"errorcode":-1,"msg":"本次操作需要登录，请先登录","success":false})")
        << "本次操作需要登录" << false;
    // Here msg is ignored: errorcode -10 is checked before msg and mapped to the taken status.
    QTest::addRow("too frequent")
        << QByteArray(R"({"errorcode":-10,"msg":"您的申请频繁，请勿重复申请","success":false})") << taken
        << false;
    // errorcode -11 is recognised both as a JSON number and as a string.
    QTest::addRow("errorcode -11 as number")
        << QByteArray(R"({"errorcode":-11,"msg":"","success":false})") << taken << false;
    QTest::addRow("errorcode -11 as text")
        << QByteArray(R"({"errorcode":"-11","success":false})") << taken << false;
    // For any other errorcode, a non-empty msg becomes the status word for word.
    QTest::addRow("other msg") << QByteArray(R"({"errorcode":-3,"msg":"页面已过期，请刷新页面后重新申请"})")
                               << "页面已过期，请刷新页面后重新申请" << false;
    // An object with no msg falls back to this status, and so does every body below that is not a
    // JSON object: empty, HTML, truncated, a top-level array, or 4 << 20 = 4194304 bytes of 'x'.
    QTest::addRow("no msg") << QByteArray(R"({"errorcode":-4,"success":false})") << applied << false;
    QTest::addRow("empty body") << QByteArray() << applied << false;
    QTest::addRow("error page") << QByteArray("<html><body>502 Bad Gateway</body></html>") << applied
                                << false;
    QTest::addRow("truncated") << QByteArray(R"({"msg":"ok","success":tr)") << applied << false;
    QTest::addRow("a list") << QByteArray(R"([{"success":true}])") << applied << false;
    QTest::addRow("huge non-JSON") << QByteArray(4 << 20, 'x') << applied << false;
    // The two invalid bytes each decode to U+FFFD, so msg still comes through as two replacement
    // characters rather than the fallback.
    QTest::addRow("bad UTF-8") << QByteArray("{\"msg\":\"\xff\xfe\"}") << QStringLiteral("\uFFFD\uFFFD")
                               << false;
}

void TestTrialPage::answerStatus()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, status);
    QFETCH(bool, success);
    // Only the parsed answer is checked here; postStatus below adds the transport.
    const engine::ApplyAnswer answer = engine::readApplyAnswer(body);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.success, success);
}

void TestTrialPage::postStatusAndOutcome_data()
{
    using account::Transport;
    using engine::ApplyOutcome;
    // Each row pairs how the request ended with its body, the status shown and the outcome derived
    // from that status.
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("status");
    QTest::addColumn<ApplyOutcome>("outcome");

    // The same success body is reused to show that a timeout or a failed transport outranks it.
    const QByteArray success = R"({"errorcode":"0","msg":"","success":true})";
    QTest::addRow("success") << Transport::Answered << success << "申请成功" << ApplyOutcome::Success;
    QTest::addRow("login needed") << Transport::Answered
                                  << QByteArray(R"({"errorcode":-1,"msg":"本次操作需要登录，请先登录"})")
                                  << "本次操作需要登录" << ApplyOutcome::Failed;
    // A site refusal counts as Skipped, and so do other msg texts and an object without msg; only
    // login-needed and network-level cases count as Failed.
    QTest::addRow("taken") << Transport::Answered << QByteArray(R"({"errorcode":-11,"success":false})")
                           << "申请失败,已有其他账号申请过" << ApplyOutcome::Skipped;
    QTest::addRow("other msg") << Transport::Answered << QByteArray(R"({"errorcode":-3,"msg":"页面已过期"})")
                               << "页面已过期" << ApplyOutcome::Skipped;
    QTest::addRow("object without msg")
        << Transport::Answered << QByteArray(R"({"errorcode":-4,"success":false})") << "已申请"
        << ApplyOutcome::Skipped;
    // Unlike readApplyAnswer alone, postStatus turns an answered body that is not a JSON object
    // into the network-error status instead of the fallback.
    QTest::addRow("empty answer") << Transport::Answered << QByteArray() << "网络错误"
                                  << ApplyOutcome::Failed;
    QTest::addRow("error page") << Transport::Answered << QByteArray("<html><body>系统繁忙</body></html>")
                                << "网络错误" << ApplyOutcome::Failed;
    QTest::addRow("a list") << Transport::Answered << QByteArray(R"([{"success":true}])") << "网络错误"
                            << ApplyOutcome::Failed;
    QTest::addRow("timed out, nothing")
        << Transport::TimedOut << QByteArray() << "申请超时" << ApplyOutcome::Failed;
    // success.left(20) is the reply cut off in the middle; a timeout gives the timeout status
    // whatever arrived.
    QTest::addRow("timed out, partial success")
        << Transport::TimedOut << success.left(20) << "申请超时" << ApplyOutcome::Failed;
    QTest::addRow("HTTP error with a success body")
        << Transport::Failed << success << "网络错误" << ApplyOutcome::Failed;
}

void TestTrialPage::postStatusAndOutcome()
{
    QFETCH(account::Transport, transport);
    QFETCH(QByteArray, body);
    QFETCH(QString, status);
    QFETCH(engine::ApplyOutcome, outcome);
    // outcomeOf takes only the status text, so the outcome is derived from the same string the
    // user sees.
    const QString got = engine::postStatus(transport, engine::readApplyAnswer(body));
    QCOMPARE(got, status);
    QCOMPARE(engine::outcomeOf(got), outcome);
}

void TestTrialPage::runEndText()
{
    // Counted as the per-account tally counts them: a site's refusal is a
    // failure, although the product is not tried again.
    engine::RunTally tally;
    engine::AccountTally perAccount;
    // Worked count: two successes; one skip ("已申请"); two failures, the timeout and the taken
    // status. postStatusAndOutcome rates the taken status Skipped for the product, but both
    // tallies count it as failed.
    for (const char *status : {"申请成功", "申请超时", "已申请", "申请失败,已有其他账号申请过", "申请成功"}) {
        tally.add(QString::fromUtf8(status));
        perAccount.record(QStringLiteral("demo01"), QString::fromUtf8(status));
    }
    QCOMPARE(tally.total(), 5);
    // Only one account is recorded, so the per-account tally has a single row at index 0.
    const engine::AccountCounts &row = perAccount.rows().at(0);
    QCOMPARE((QList<int>{tally.successes, tally.skipped, tally.failed}),
             (QList<int>{row.successes, row.skipped, row.failed}));
    // The end text is the given heading followed by the three counts, separated by full-width
    // spaces.
    QCOMPARE(engine::runEndText(engine::texts::endAllCollected(), tally),
             QStringLiteral("<font color='red' size=4><B>采集完所有商品,程序停止</B></font><br>"
                            "<font color='red'>成功 2　跳过 1　失败 2</font>"));
    // Page-level failures without a reply body map straight to the timeout and network-error
    // statuses.
    QCOMPARE(engine::pageFailureStatus(account::Transport::TimedOut), QStringLiteral("申请超时"));
    QCOMPARE(engine::pageFailureStatus(account::Transport::Failed), QStringLiteral("网络错误"));
}

void TestTrialPage::shortTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shortened");
    // Up to 8 characters pass unchanged. A 10-character title keeps every character and gains
    // "...", and a 20-character title is cut to its first 16 plus "...". Lengths count QString
    // characters, so each Chinese character counts as one.
    QTest::addRow("8 characters stay") << "12345678"
                                       << "12345678";
    QTest::addRow("10 characters get dots") << "一二三四五六七八九十"
                                            << "一二三四五六七八九十...";
    QTest::addRow("20 characters are cut at 16") << "ABCDEFGHIJKLMNOPQRST"
                                                 << "ABCDEFGHIJKLMNOP...";
    QTest::addRow("empty") << ""
                           << "";
}

void TestTrialPage::shortTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, shortened);
    QCOMPARE(engine::shortTitle(title), shortened);
    // A success line shows the short title alone, while the fallback status gets the skip word in
    // front; title and status are separated by three spaces.
    QCOMPARE(engine::productOutcomeText(title, QStringLiteral("申请成功")),
             QStringLiteral("<font color=red size=4>%1   申请成功</font>").arg(shortened));
    QCOMPARE(engine::productOutcomeText(title, QStringLiteral("已申请")),
             QStringLiteral("<font color=red size=4>跳过 %1   已申请</font>").arg(shortened));
}

void TestTrialPage::clientKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("member");
    // Both halves are trimmed, so spaces around the key or around "&&" are dropped.
    QTest::addRow("account alone") << " demo01 "
                                   << "demo01"
                                   << "";
    QTest::addRow("bound member") << "demo01 && tb_alice"
                                  << "demo01"
                                  << "tb_alice";
    // A trailing "&&" leaves an empty bound member.
    QTest::addRow("empty member") << "测试账号&&"
                                  << "测试账号"
                                  << "";
    // A key with more than one "&&" is not split at all: both parts come back empty.
    QTest::addRow("three parts") << "a&&b&&c"
                                 << ""
                                 << "";
}

void TestTrialPage::clientKey()
{
    QFETCH(QString, key);
    QFETCH(QString, account);
    QFETCH(QString, member);
    const engine::ClientKey names = engine::splitClientKey(key);
    QCOMPARE(names.account, account);
    QCOMPARE(names.boundMember, member);
}

void TestTrialPage::timeText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("value");
    // Up to 1000 ms the time is shown in milliseconds; above that it is shown in seconds with two
    // decimals, so 1001 gives 1.00 and 4567 gives 4.57.
    QTest::addRow("0") << qint64(0) << "<font color='green'><b>0毫秒</b></font>";
    QTest::addRow("1000") << qint64(1000) << "<font color='green'><b>1000毫秒</b></font>";
    QTest::addRow("1001") << qint64(1001) << "<font color='green'><b>1.00秒</b></font>";
    QTest::addRow("4567") << qint64(4567) << "<font color='green'><b>4.57秒</b></font>";
}

void TestTrialPage::timeText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, value);
    // In every row, the black heading comes before the time value.
    QCOMPARE(engine::applyTimeText(ms),
             QStringLiteral("<font color='black'><b>平均一件商品申请时长:</b></font>") + value);
}

// ---- the page ---------------------------------------------------------------------

void TestTrialPage::filterRows_data()
{
    // The settings column lists only the switches turned on; init has already turned all of them
    // off.
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QStringList>("fields"); // object names of the fields that exist
    QTest::addColumn<bool>("detectBoxes");

    // With the reset from init, an empty map means no filter fields and no detect boxes.
    QTest::addRow("all off") << Settings{} << QStringList{} << false;
    QTest::addRow("all on") << Settings{{ConfigSk::DaoruExcel, 1},
                                        {ConfigSk::ShowKeywordPai, 1},
                                        {ConfigSk::ShowKeywordZhi, 1},
                                        {ConfigSk::ShowKeywordPrice, 1},
                                        {ConfigSk::ShowEnumall, 1}}
                            << QStringList{"show/keyword_paiid_str", "show/keyword_pai_str",
                                           "show/keyword_zhi_str", "priceLow", "priceHigh"}
                            << true;
    // The exclude field appears alone with its switch; the detect boxes stay absent.
    QTest::addRow("exclude keywords only")
        << Settings{{ConfigSk::ShowKeywordPai, 1}} << QStringList{"show/keyword_pai_str"} << false;
}

void TestTrialPage::filterRows()
{
    QFETCH(Settings, settings);
    QFETCH(QStringList, fields);
    QFETCH(bool, detectBoxes);

    // Set before the page is built, so the exclude field can be checked for taking its text from
    // the configuration.
    m_config->setInMemory(ConfigSk::ShowKeywordPaiStr, QStringLiteral("Lumi*酒"));
    auto page = makePage(settings);
    const QStringList all{"show/keyword_paiid_str", "show/keyword_pai_str", "show/keyword_zhi_str",
                          "priceLow", "priceHigh"};
    for (const QString &name : all)
        QCOMPARE(child<QLineEdit>(page.get(), name) != nullptr, fields.contains(name));
    QCOMPARE(child<QCheckBox>(page.get(), "afterAllBox") != nullptr, detectBoxes);
    QCOMPARE(child<QCheckBox>(page.get(), "onlyNewBox") != nullptr, detectBoxes);
    // Checked only when the field exists; rows without it skip these text checks.
    if (QLineEdit *exclude = child<QLineEdit>(page.get(), "show/keyword_pai_str"))
        QCOMPARE(exclude->text(), QStringLiteral("Lumi*酒"));
    // The price fields start at 0 and 10000, and their validator allows values up to 100000.
    if (QLineEdit *low = child<QLineEdit>(page.get(), "priceLow")) {
        QCOMPARE(low->text(), QStringLiteral("0"));
        QCOMPARE(child<QLineEdit>(page.get(), "priceHigh")->text(), QStringLiteral("10000"));
        QCOMPARE(qobject_cast<const QIntValidator *>(low->validator())->top(), 100000);
    }
}

void TestTrialPage::startState()
{
    auto page = makePage();
    // A new page shows zero pages, no product name and no application yet.
    QCOMPARE(label(page.get(), "pageTotalLabel"), QStringLiteral("一共采集到0页"));
    QCOMPARE(label(page.get(), "currentPageLabel"), QStringLiteral("当前采集第0页"));
    QCOMPARE(label(page.get(), "currentProductLabel"), QStringLiteral("当前采集的名称"));
    QCOMPARE(label(page.get(), "applyStatusLabel"),
             QStringLiteral("<font color='red' size=4><B>目前未申请任何商品</B></font>"));
    QCOMPARE(label(page.get(), "timeLabel"),
             QStringLiteral("<font color='black'><b>平均一件商品申请时长:</b></font>"));
    QCOMPARE(page->findChild<QStatusBar *>()->height(), 20);

    // The page range starts at 1 to 1, and the three limits start at 1000 with their boxes
    // unchecked.
    for (const char *name : {"fromPage", "toPage"})
        QCOMPARE(child<QLineEdit>(page.get(), name)->text(), QStringLiteral("1"));
    for (const char *name : {"pageLimit", "copiesLimit", "applicantsLimit"})
        QCOMPARE(child<QLineEdit>(page.get(), name)->text(), QStringLiteral("1000"));
    for (const char *name : {"pageLimitBox", "copiesBox", "applicantsBox"})
        QVERIFY(!child<QCheckBox>(page.get(), name)->isChecked());

    // The first category radio and the first sort radio start checked, and of the five sort combos
    // only sortCombo0 is enabled.
    QVERIFY(child<QRadioButton>(page.get(), "categoryRadio0")->isChecked());
    QCOMPARE(child<QRadioButton>(page.get(), "categoryRadio3")->text(), QStringLiteral("服装"));
    QVERIFY(child<QRadioButton>(page.get(), "sortRadio0")->isChecked());
    for (int row = 0; row < 5; ++row)
        QCOMPARE(child<QComboBox>(page.get(), QStringLiteral("sortCombo%1").arg(row))->isEnabled(), row == 0);
    QCOMPARE(child<QComboBox>(page.get(), "sortCombo2")->itemText(1), QStringLiteral("价格从高到低"));

    ResultsTable *table = page->resultsTable();
    QCOMPARE(table->columnCount(), 6);
    const QStringList headers{"商品名称", "商品链接", "试用份数", "申请人数", "申请状态", "用户"};
    // The design widths where the table has room for them.
    page->resize(1400, 700);
    page->show();
    // Waiting until the window is exposed lets the layout run, so the column widths reflect the
    // shown size.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QVERIFY(table->viewport()->width() >= 550);
    const int widths[] = {130, 90, 70, 70, 70, 120};
    for (int column = 0; column < 6; ++column) {
        QCOMPARE(table->horizontalHeaderItem(column)->text(), headers.at(column));
        QCOMPARE(table->columnWidth(column), widths[column]);
    }
    // Narrower, every column shrinks in proportion and all six stay in view.
    page->resize(700, 700);
    // QTRY_VERIFY polls, since the resize reaches the table through events processed later.
    QTRY_VERIFY(table->viewport()->width() < 550);
    int total = 0;
    for (int column = 0; column < 6; ++column) {
        total += table->columnWidth(column);
        QVERIFY(table->columnWidth(column) < widths[column]);
    }
    // The shrunk widths add up to exactly the viewport width, so with the horizontal scroll bar
    // always off, no column is pushed out of view.
    QCOMPARE(total, table->viewport()->width());
    QCOMPARE(table->horizontalHeader()->height(), 25);
    QVERIFY(!table->horizontalHeader()->sectionsClickable());
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->focusPolicy(), Qt::NoFocus);
    QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(table->rowCount(), 0);
}

void TestTrialPage::directoryFromSettings_data()
{
    // dirType selects one of four directory radios and the path appended to the site root.
    QTest::addColumn<int>("dirType");
    QTest::addColumn<QString>("address"); // after the root
    QTest::addRow("赚红包") << 0 << "/index6?try";
    QTest::addRow("人气试用") << 1 << "/free/list";
    QTest::addRow("精品试用") << 2 << "/free/boutique";
    QTest::addRow("有奖试用") << 3 << "/free/rewardfree";
    // The value 5 matches no radio, so none is checked and only "/free/" is appended.
    QTest::addRow("unknown value selects none") << 5 << "/free/";
}

void TestTrialPage::directoryFromSettings()
{
    QFETCH(int, dirType);
    QFETCH(QString, address);
    auto page = makePage({{ConfigSk::DirType, dirType}});
    // Only the radio whose index equals dirType is checked; for 5, all four are expected
    // unchecked.
    for (int dir = 0; dir < 4; ++dir)
        QCOMPARE(child<QRadioButton>(page.get(), QStringLiteral("dirRadio%1").arg(dir))->isChecked(),
                 dir == dirType);
    QCOMPARE(page->listingAddress(), m_config->siteRoot() + address);
}

void TestTrialPage::detectBoxesExclusive()
{
    // ShowEnumall set to 1 builds the two detect boxes.
    auto page = makePage({{ConfigSk::ShowEnumall, 1}});
    QCheckBox *afterAll = child<QCheckBox>(page.get(), "afterAllBox");
    QCheckBox *onlyNew = child<QCheckBox>(page.get(), "onlyNewBox");
    QCOMPARE(afterAll->text(), QStringLiteral("申请所有商品后自动检测最新商品"));
    QVERIFY(!afterAll->isChecked() && !onlyNew->isChecked());
    // Checking one box unchecks the other, yet clicking the checked box clears it, so both can be
    // off at once.
    afterAll->click();
    onlyNew->click();
    QVERIFY(onlyNew->isChecked() && !afterAll->isChecked());
    afterAll->click();
    QVERIFY(afterAll->isChecked() && !onlyNew->isChecked());
    afterAll->click();
    QVERIFY(!afterAll->isChecked() && !onlyNew->isChecked());
}

void TestTrialPage::fieldsSaveAtOnce()
{
    // These three switches build the filter fields that the steps below type into.
    auto page =
        makePage({{ConfigSk::DaoruExcel, 1}, {ConfigSk::ShowKeywordPai, 1}, {ConfigSk::ShowKeywordZhi, 1}});
    const QString before = m_config->text(ConfigSk::ShowKeywordPaiStr);
    // keyClicks appends to the text the field took from the configuration, and the file holds
    // before + "ab" right after the typing, with no save step.
    QTest::keyClicks(child<QLineEdit>(page.get(), "show/keyword_pai_str"), QStringLiteral("ab"));
    QCOMPARE(fileValue(ConfigSk::ShowKeywordPaiStr).toString(), before + QStringLiteral("ab"));
    child<QLineEdit>(page.get(), "show/keyword_zhi_str")->setText(QStringLiteral("面膜*Lumi"));
    QCOMPARE(fileValue(ConfigSk::ShowKeywordZhiStr).toString(), QStringLiteral("面膜*Lumi"));
    child<QLineEdit>(page.get(), "show/keyword_paiid_str")->setText(QStringLiteral("123456"));
    QCOMPARE(fileValue(ConfigSk::ShowKeywordPaiidStr).toString(), QStringLiteral("123456"));
    // The engine reads the fields; memory keeps the start-up value.
    QCOMPARE(m_config->text(ConfigSk::ShowKeywordPaiStr), before);

    // A directory click writes dir/type to the file and memory at once.
    child<QRadioButton>(page.get(), "dirRadio2")->click();
    QCOMPARE(fileValue(ConfigSk::DirType).toInt(), 2);
    QCOMPARE(m_config->intValue(ConfigSk::DirType), 2);
    // Typed text is there again on the next start.
    m_config->load();
    // After load(), the next page built shows the typed text, the value that the file held.
    QCOMPARE(
        makePage({{ConfigSk::ShowKeywordPai, 1}})->findChild<QLineEdit *>("show/keyword_pai_str")->text(),
        before + QStringLiteral("ab"));
}

void TestTrialPage::listingAddress_data()
{
    QTest::addColumn<int>("dirType");
    // Each click is a word followed by numbers: two parts click a radio, and three parts set a
    // combo's current index.
    QTest::addColumn<QStringList>("clicks"); // "dir N", "category N", "sort N", "combo N I"
    QTest::addColumn<QString>("address");    // after the root

    QTest::addRow("popular, default sort") << 1 << QStringList{} << "/free/list";
    // Sort radio 2 with its combo on item 1 gives sf=4&st=1.
    QTest::addRow("price high to low") << 1 << QStringList{"sort 2", "combo 2 1"} << "/free/list?sf=4&st=1";
    // Setting combo 3 to item 1 before clicking radio 3 still yields st=0: the radio click brings
    // back item 0's order.
    QTest::addRow("radio takes item 0's order")
        << 1 << QStringList{"combo 3 1", "sort 3"} << "/free/list?sf=1&st=0";
    // For sort 4, item 1 gives st=0, so st is not simply the combo index.
    QTest::addRow("copies few to many") << 1 << QStringList{"sort 4", "combo 4 1"} << "/free/list?sf=3&st=0";
    // The listing-time sort replaces the path instead of adding a query.
    QTest::addRow("listing time") << 1 << QStringList{"sort 1"} << "/index6?shouye";
    QTest::addRow("back to default sort") << 1 << QStringList{"sort 2", "sort 0"} << "/free/list";
    // The boutique directory takes no category.
    QTest::addRow("boutique ignores category") << 2 << QStringList{"category 3"} << "/free/boutique";
    // In directory 0, choosing a category switches the address to the list path with category and
    // status queries.
    QTest::addRow("red envelope with category")
        << 0 << QStringList{"category 3"} << "/free/list?category=0104&status=0";
    // Clicking the first category afterwards does not drop the one chosen before.
    QTest::addRow("all categories keeps the category")
        << 0 << QStringList{"category 3", "category 0"} << "/free/list?category=0104&status=0";
    // A directory click afterwards discards the category and gives that directory's own path.
    QTest::addRow("directory click replaces category")
        << 0 << QStringList{"category 3", "dir 3"} << "/free/rewardfree";
}

void TestTrialPage::listingAddress()
{
    QFETCH(int, dirType);
    QFETCH(QStringList, clicks);
    QFETCH(QString, address);
    auto page = makePage({{ConfigSk::DirType, dirType}});
    for (const QString &click : clicks) {
        const QStringList parts = click.split(QLatin1Char(' '));
        // Any first word other than dir, category or sort means a sort combo.
        const QString name = parts.at(0) == QLatin1String("dir")        ? QStringLiteral("dirRadio")
                             : parts.at(0) == QLatin1String("category") ? QStringLiteral("categoryRadio")
                             : parts.at(0) == QLatin1String("sort")     ? QStringLiteral("sortRadio")
                                                                        : QStringLiteral("sortCombo");
        if (parts.size() == 3) {
            QComboBox *combo = child<QComboBox>(page.get(), name + parts.at(1));
            // The combo is changed by index, not by a click, so the expected address requires the
            // page to follow the index change itself.
            combo->setCurrentIndex(parts.at(2).toInt());
        } else {
            child<QRadioButton>(page.get(), name + parts.at(1))->click();
        }
    }
    QCOMPARE(page->listingAddress(), m_config->siteRoot() + address);
}

void TestTrialPage::resultRows_data()
{
    // row says whether the status adds a table row.
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("quickLogin");
    QTest::addColumn<bool>("row");
    QTest::addRow("success") << "申请成功" << false << true;
    QTest::addRow("success, quick login") << "申请成功" << true << true;
    QTest::addRow("taken") << "申请失败,已有其他账号申请过" << false << false;
}

void TestTrialPage::resultRows()
{
    QFETCH(QString, status);
    QFETCH(bool, quickLogin);
    QFETCH(bool, row);
    // With quick login on, the user column shows the quick-login text instead of the account name.
    auto page = makePage({{ConfigSk::ShowKuaijielogin, quickLogin ? 1 : 0}});
    const QString title = QStringLiteral("Lumi 保湿面膜 十片装 试用");
    const QString link = m_config->siteRoot() + QStringLiteral("/free/product/detail/123456");
    // Two rows are written for two accounts, so row 1 carries demo02.
    page->writeResultRow(title, link, "1001", "999", status, "demo01");
    page->writeResultRow(title, link, "1001", "999", status, "demo02");

    // The label's number is 3 after two rows were added and 2 when the status added none.
    QCOMPARE(label(page.get(), "applyStatusLabel"),
             QStringLiteral("<font color='red' size=4><B>商品ID%1正在申请中</B></font>").arg(row ? 3 : 2));
    QCOMPARE(label(page.get(), "currentProductLabel"), engine::productOutcomeText(title, status));
    ResultsTable *table = page->resultsTable();
    // The taken status adds no row, so the cell checks below are skipped.
    QCOMPARE(table->rowCount(), row ? 2 : 0);
    if (!row)
        return;
    const QStringList cells{title, link, "1001", "999", status, quickLogin ? "快捷登录" : "demo02"};
    for (int column = 0; column < 6; ++column) {
        const QTableWidgetItem *item = table->item(1, column);
        QCOMPARE(item->text(), cells.at(column));
        QCOMPARE(item->textAlignment(), int(Qt::AlignCenter));
    }
    // Cut texts show whole on hover.
    for (int column = 0; column < 6; ++column)
        QCOMPARE(table->item(1, column)->toolTip(), cells.at(column));
    // The link is blue, the status is bold red, and the title is not bold.
    QCOMPARE(table->item(1, 1)->foreground().color(), QColor(0, 0, 255));
    QCOMPARE(table->item(1, 4)->foreground().color(), QColor(255, 0, 0));
    QVERIFY(table->item(1, 4)->font().bold());
    QVERIFY(!table->item(1, 0)->font().bold());

    QElapsedTimer timer;
    timer.start();
    // A timer started just before has run far less than 1000 ms, so by timeText's rule the label
    // ends in milliseconds.
    page->showApplyTime(timer);
    QVERIFY(label(page.get(), "timeLabel").endsWith(QStringLiteral("毫秒</b></font>")));
}

void TestTrialPage::statusCellToolTip()
{
    auto page = makePage();
    // The page is shown so the tooltip has a visible widget to appear over.
    page->show();
    const QString status = QStringLiteral("申请成功");
    page->writeResultRow(QStringLiteral("一个很长很长的商品名称用来显示提示"), "http://127.0.0.1:9/x", "1",
                         "2", status, "demo01");
    ResultsTable *table = page->resultsTable();
    // A click on the status cell shows the cell's text as a tooltip; QTRY waits for it to appear.
    page->slotTableClicked(table->model()->index(0, ResultsTable::StatusColumn));
    QTRY_COMPARE(QToolTip::text(), status);
    // The tooltip is hidden and awaited empty, so the check below cannot see the earlier tooltip.
    QToolTip::hideText();
    QTRY_VERIFY(QToolTip::text().isEmpty());
    // A click on the copies column gives no tooltip.
    page->slotTableClicked(table->model()->index(0, ResultsTable::CopiesColumn));
    QVERIFY(QToolTip::text().isEmpty());
}

void TestTrialPage::clientMapsMerge()
{
    auto page = makePage();
    // Clients that never reach a site: their login page is an unused port.
    CPostWeb first(nullptr, QStringLiteral("a"), QStringLiteral("p"));
    CPostWeb second(nullptr, QStringLiteral("b"), QStringLiteral("p"));
    CPostWeb replacement(nullptr, QStringLiteral("a"), QStringLiteral("p"));
    // The second call merges instead of replacing: "a&&" now points at the replacement, while "b",
    // absent from the second map, stays.
    page->slotSendPostWeb({{"a&&", &first}, {"b", &second}});
    page->slotSendPostWeb({{"a&&", &replacement}});
    // The keys come back in the order "a&&", "b".
    QCOMPARE(page->clients().keys(), (QStringList{"a&&", "b"}));
    QCOMPARE(page->clients().value("a&&"), &replacement);
    QCOMPARE(page->clients().value("b"), &second);
}

void TestTrialPage::priceRangeMessage()
{
    auto page = makePage({{ConfigSk::ShowKeywordPrice, 1}});
    // Start is enabled first, so the checks below can show that the refused start left it enabled.
    state::setStartEnabled(true);
    child<QLineEdit>(page.get(), "priceLow")->setText(QStringLiteral("50"));
    // Equal prices are refused, because the high price must be greater than the low one.
    child<QLineEdit>(page.get(), "priceHigh")->setText(QStringLiteral("50"));
    page->slotStartShenQing();
    // Exactly one dialog is recorded, holding its title, message and button text as one entry.
    QCOMPARE(
        m_program.dialogTexts(),
        QStringList{
            "提示|<font size=5 color=red><B>价格区间不正确，确保后一个价格大于前一个。</B></font>|确定"});
    // No run began: the buttons are as they were and nothing was fetched.
    QVERIFY(state::startButton()->isEnabled());
    // Pause stays disabled and the page count stays at 0.
    QVERIFY(!state::pauseButton()->isEnabled());
    QCOMPARE(label(page.get(), "pageTotalLabel"), QStringLiteral("一共采集到0页"));
}

KESTROV_TEST_MAIN(TestTrialPage)
#include "tst_trialpage.moc"
