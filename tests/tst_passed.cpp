// The passed page and the rules behind it: page classification of the
// fetcher, the wait-list page count, links and entries, the passed rows with
// the known-keys rule, the option slots with their stored values, the
// announcement (tone and message windows) and the double click on a link.

#include "config/ConfigSk.h"
#include "passed/FetcherRules.h"
#include "passed/PassedPageRules.h"
#include "passed/ThroughPage.h"
#include "support/ProgramFixture.h"
#include "testutil.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace passed;

// Checks the rule functions of the passed namespace against hand-built HTML and plain values, and
// drives a ThroughPage widget through its table, check boxes, interval edit and message boxes. The
// FetchedPage metatype declaration is what lets that enum serve as a QTest data column. One
// program fixture is started once, and its config is given the site root kRoot before any page
// exists. Before each test a fresh page is built whose beeper counts into m_beeps; after each test
// every visible announcement window is closed and the page destroyed, so windows and rows never
// carry over between tests. Stored settings are checked both through the config object and by
// reading the settings file itself.
Q_DECLARE_METATYPE(passed::FetchedPage)

namespace {

// Every expected full link starts with this root; newPassedRows receives it as an argument and the
// pages read it from the config.
const QString kRoot = QStringLiteral("http://127.0.0.1:8123");

// One passed row as the site writes it; an empty status or path leaves the
// marker out.
QString passedRow(const QString &id, const QString &title,
                  const QString &status = QStringLiteral("已通过,待下单"), bool withLink = true)
{
    // The data-prod attribute is the marker that classifyFetchedPage counts as a passed row, as
    // the classify rows show.
    QString row = QStringLiteral("<tr data-prod=\"%1\"><td class=\"pic\">").arg(id);
    // Without the anchor the row has no detail path, and newPassedRows drops it, as the "无链接" row
    // in passedRows shows.
    if (withLink)
        row += QStringLiteral("<a target=\"_blank\" href=\"/free/product/detail/%1\">").arg(id);
    // The product title is carried only in the img title attribute.
    row += QStringLiteral("<img title=\"%1\" width=\"60\" height=\"60\" alt=\"\"></a></td>").arg(title);
    row += QStringLiteral("<td><ul class=\"state\"><li>份数 1</li>");
    // Without this status item the row is dropped, as the "无状态" row in passedRows shows.
    if (!status.isEmpty())
        row += QStringLiteral("<li class=\"fc-green bold\">%1</li>").arg(status);
    return row + QStringLiteral("</ul></td></tr>\n");
}

// Wraps rows in the smallest page shape fed to newPassedRows and slotSucessThroughSource here: the
// coupon heading plus one table body.
QString passedPage(const QString &rows)
{
    return QStringLiteral("<html><body><h3>试用通过券活动</h3><table><tbody>") + rows +
           QStringLiteral("</tbody></table></body></html>");
}

// Builds the full address that a passed row with this id should yield: kRoot plus the same detail
// path that passedRow writes.
QString link(const QString &id)
{
    return kRoot + QStringLiteral("/free/product/detail/") + id;
}

// Only visible boxes count, so a closed announcement drops out at once. The title check keeps any
// other message box out of the counts.
QList<QMessageBox *> announcementWindows()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->windowTitle() == QStringLiteral("成功提示"))
            boxes << box;
    }
    return boxes;
}

} // namespace

// Receives the addresses that the desktop would open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were handed over, so the double-click test can see both which
    // links opened and how many.
    QList<QUrl> opened;
public slots:
    // The slot name must match the "open" given to QDesktopServices::setUrlHandler, which then
    // calls it with each http address the program asks to open.
    void open(const QUrl &url) { opened << url; }
};

// Each test gets a fresh page from init and loses it in cleanup, while the fixture and config live
// for the whole run.
class TestPassed : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void classify_data();
    void classify();
    void waitListPages_data();
    void waitListPages();
    void waitListLinks_data();
    void waitListLinks();
    void waitListEntries();
    void passedRows();
    void announcementText_data();
    void announcementText();

    void optionBoxes_data();
    void optionBoxes();
    void intervalText_data();
    void intervalText();
    void newRowsShownAndAnnounced_data();
    void newRowsShownAndAnnounced();
    void rowsPerAccount();
    void doubleClickOpensLink();

    void fetchTimesText_data();
    void fetchTimesText();
    void periodChange_data();
    void periodChange();
    void popupPlaces_data();
    void popupPlaces();
    void popupsSetOffFromEachOther();

private:
    // Reads the settings file afresh, so a match proves the value was written and not only held by
    // the config object.
    int storedInt(ConfigSk::Key key) const;

    // Started once in initTestCase; a failed start fails every test.
    testsupport::ProgramFixture m_program;
    ConfigSk *m_config = nullptr;
    std::unique_ptr<ThroughPage> m_page;
    // Counts beeper calls; reset to 0 for each test.
    int m_beeps = 0;
};

void TestPassed::initTestCase()
{
    QVERIFY(m_program.start());
    m_config = m_program.config();
    // Set before any ThroughPage exists, so every page builds its links from kRoot.
    m_config->setInMemory(ConfigSk::SiteRoot, kRoot);
}

void TestPassed::init()
{
    // A null parent makes the page a top-level widget, which doubleClickOpensLink needs in order
    // to show and expose it.
    m_page = std::make_unique<ThroughPage>(nullptr);
    m_beeps = 0;
    // Replacing the beeper turns each sound announcement into a countable increment.
    m_page->setBeeper([this] { ++m_beeps; });
}

void TestPassed::cleanup()
{
    // Closing the windows first keeps them out of announcementWindows in the next test.
    for (QMessageBox *box : announcementWindows())
        box->close();
    m_page.reset();
}

int TestPassed::storedInt(ConfigSk::Key key) const
{
    QSettings file(m_config->settingsPath(), QSettings::IniFormat);
    file.setIniCodec("UTF8");
    // The default of -1 tells a missing key apart from a stored 0.
    return file.value(ConfigSk::keyName(key), -1).toInt();
}

void TestPassed::classify_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<FetchedPage>("kind");
    const QString login = QStringLiteral("<h2 class=\"index-list-title\">账户登录</h2>");
    const QString row = QStringLiteral("<tr data-prod=\"1\">");
    const QString logout = QStringLiteral("<a href=\"/user/logout\">退出</a>");
    const QString coupon = QStringLiteral("<h3>试用通过券活动</h3>");
    // The login form outranks every other marker, even with all of them present.
    QTest::addRow("login form wins") << login + row + logout + coupon << FetchedPage::LoginForm;
    // A data-prod row outranks the logout link; the rows here rank LoginForm, PassedList,
    // LoggedIn, WaitList, then None.
    QTest::addRow("passed list before logout") << row + logout << FetchedPage::PassedList;
    QTest::addRow("logout link") << logout + coupon << FetchedPage::LoggedIn;
    QTest::addRow("coupon box alone") << coupon << FetchedPage::WaitList;
    // The link text must be exactly "退出"; the longer text is not recognised and the page counts as
    // None.
    QTest::addRow("member logout is no logout link")
        << QStringLiteral("<a href=\"/user/logout\">退出登录</a>") << FetchedPage::None;
    QTest::addRow("nothing") << QStringLiteral("<html></html>") << FetchedPage::None;
}

void TestPassed::classify()
{
    QFETCH(QString, html);
    QFETCH(FetchedPage, kind);
    QCOMPARE(classifyFetchedPage(html), kind);
    // Only the member pages and the logout link show a login.
    QCOMPARE(showsLogin(kind), kind != FetchedPage::LoginForm && kind != FetchedPage::None);
}

void TestPassed::waitListPages_data()
{
    QTest::addColumn<QString>("countText");
    QTest::addColumn<QStringList>("paths");
    const QString prefix = QStringLiteral("/buyer/join/wait_list//");
    // Page i maps to the index followed by a zero after the doubled slash, so i = 0 gives "00" and
    // i = 2 gives "20".
    QTest::addRow("three") << QStringLiteral("3") << QStringList{prefix + "00", prefix + "10", prefix + "20"};
    // A missing, zero or non-numeric count still gives the first page; a negative count gives
    // none.
    QTest::addRow("missing") << QString() << QStringList{prefix + "00"};
    QTest::addRow("zero") << QStringLiteral("0") << QStringList{prefix + "00"};
    QTest::addRow("no number") << QStringLiteral("x2") << QStringList{prefix + "00"};
    QTest::addRow("negative") << QStringLiteral("-2") << QStringList();
    // Blanks around the count are ignored, and i = 11 gives "110".
    QTest::addRow("twelve") << QStringLiteral(" 12 ")
                            << QStringList{prefix + "00", prefix + "10", prefix + "20",  prefix + "30",
                                           prefix + "40", prefix + "50", prefix + "60",  prefix + "70",
                                           prefix + "80", prefix + "90", prefix + "100", prefix + "110"};
}

void TestPassed::waitListPages()
{
    QFETCH(QString, countText);
    QFETCH(QStringList, paths);
    // The count is read from the "当前 1/N 页" text that follows the coupon heading.
    QString html = QStringLiteral("<h3>试用通过券活动</h3>");
    if (!countText.isNull())
        html += QStringLiteral("<div>当前&nbsp;<label>1</label>/%1&nbsp;页</div>").arg(countText);
    QStringList addresses;
    for (int i = 0; i < waitListPageCount(html); ++i)
        addresses << waitListAddress(QStringLiteral("member.example:81"), i);
    QStringList expected;
    for (const QString &path : paths)
        expected << QStringLiteral("http://member.example:81") + path;
    QCOMPARE(addresses, expected);
}

void TestPassed::waitListLinks_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("links");
    // One wait-list item: a link inside a comment-info block, with a target attribute after the
    // href.
    const QString item =
        QStringLiteral("<div class=\"comment-info\"><a href=\"%1\" target=\"_blank\">t</a></div>");
    QTest::addRow("two items") << QStringLiteral("<ul>") + item.arg(link("1")) + item.arg(link("2")) + "</ul>"
                               << QStringList{link("1"), link("2")};
    // An anchor before the first comment-info marker is ignored, even though it carries a target.
    QTest::addRow("text before the first marker is skipped")
        << QStringLiteral("<a href=\"%1\" target=\"_blank\">").arg(link("9")) + item.arg(link("1"))
        << QStringList{link("1")};
    // A link counts only when a target attribute follows it.
    QTest::addRow("no target after the link")
        << QStringLiteral("<div class=\"comment-info\"><a href=\"x\">t</a>") << QStringList();
    QTest::addRow("target only before the link")
        << QStringLiteral("<div class=\"comment-info\" target=\"a\"><a href=\"x\">") << QStringList();
    // An empty href is still returned, as one empty string.
    QTest::addRow("empty link kept") << item.arg(QString()) << QStringList{QString()};
}

void TestPassed::waitListLinks()
{
    QFETCH(QString, body);
    QFETCH(QStringList, links);
    QCOMPARE(passed::waitListLinks(body), links);
}

void TestPassed::waitListEntries()
{
    // The list starts with a plain link and a "name&&link" entry.
    QStringList list{link("1"), QStringLiteral("tb_bob&&") + link("2")};
    const QStringList links{link("1"), link("2"), QStringLiteral("  "), link("3")};
    // Of the four links, link 1 is blocked by the plain entry, the blank one is skipped, and links
    // 2 and 3 are appended, giving 2.
    QCOMPARE(appendWaitListEntries(list, QStringLiteral("tb_bob"), links), 2);
    // A plain link blocks its entry; a "name&&link" entry does not, so the
    // same entry is appended again.
    QCOMPARE(list,
             (QStringList{link("1"), QStringLiteral("tb_bob&&") + link("2"),
                          QStringLiteral("tb_bob&&") + link("2"), QStringLiteral("tb_bob&&") + link("3")}));
    // The member name comes from the span after "您好！" and is trimmed; with a comma in place of the
    // exclamation mark the result is empty.
    QCOMPARE(waitListMember(QStringLiteral("<div>您好！<span> tb_bob </span></div>")),
             QStringLiteral("tb_bob"));
    QCOMPARE(waitListMember(QStringLiteral("<div>您好，<span>tb_bob</span></div>")), QString());
}

void TestPassed::passedRows()
{
    const QString source =
        passedPage(passedRow("101", "Lumi 保温杯") + passedRow("102", "无链接", "已通过", false) +
                   passedRow("103", "无状态", QString()) + passedRow("104", "ACME 耳机") +
                   passedRow("104", "ACME 耳机") + passedRow("105", "Moka 咖啡"));
    // Only exact rowKey matches block a row. The demo02 key and the key with "&&x" appended both
    // leave demo01's 101 new, while demo01's key for 105 blocks it.
    const QStringList known{rowKey("demo01", link("105")), rowKey("demo02", link("101")),
                            QStringLiteral("demo01&&") + link("101") + QStringLiteral("&&x")};
    // Traced: 101 is kept, 102 has no link, 103 has no status, 104 is kept twice, and 105 is
    // known, so three rows remain.
    const QList<PassedRow> rows = newPassedRows(source, kRoot, QStringLiteral("demo01"), known);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).title, QStringLiteral("Lumi 保温杯"));
    QCOMPARE(rows.at(0).link, link("101"));
    QCOMPARE(rows.at(0).status, QStringLiteral("已通过,待下单"));
    // Two rows of one page for the same link both count.
    QCOMPARE(rows.at(1).link, link("104"));
    QCOMPARE(rows.at(2).link, link("104"));
    // With no rows and no known keys, the result is empty.
    QVERIFY(newPassedRows(QStringLiteral("<table></table>"), kRoot, QStringLiteral("demo01"), {}).isEmpty());
}

void TestPassed::announcementText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    // A short title is kept whole and followed by "..".
    QTest::addRow("short") << QStringLiteral("保温杯") << QStringLiteral("保温杯..");
    // The long title is cut to its first ten characters, "Nordy 北欧风陶", before the "..".
    QTest::addRow("long") << QStringLiteral("Nordy 北欧风陶瓷马克杯 带盖")
                          << QStringLiteral("Nordy 北欧风陶..");
    // The title is inserted literally, so placeholder-like text is not filled in.
    QTest::addRow("placeholders kept") << QStringLiteral("%1 %2") << QStringLiteral("%1 %2..");
}

void TestPassed::announcementText()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    // The message is the title in red bold followed by a fixed green bold sentence.
    QCOMPARE(
        passed::announcementText(title),
        QStringLiteral("<font color=red size=4><B>") + shown +
            QStringLiteral("</B></font><font color=green size=4><B>已抢购成功，请及时下单。</B></font>"));
}

void TestPassed::optionBoxes_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<ConfigSk::Key>("key");
    // The box numbers index the array built in optionBoxes: fetch, popup, sound.
    QTest::addRow("fetch") << 0 << ConfigSk::RunDlqNum;
    QTest::addRow("popup") << 1 << ConfigSk::RunDlqTishi;
    QTest::addRow("sound") << 2 << ConfigSk::RunDlqSound;
}

void TestPassed::optionBoxes()
{
    QFETCH(int, box);
    QFETCH(ConfigSk::Key, key);
    QCheckBox *boxes[] = {m_page->fetchBox(), m_page->popupBox(), m_page->soundBox()};
    QCheckBox *check = boxes[box];
    // A box starts ticked exactly when its stored value is 1.
    QCOMPARE(check->isChecked(), m_config->intValue(key) == 1);
    // Ticking stores the value at once, both in the config and in the settings file.
    check->setChecked(true);
    QCOMPARE(m_config->intValue(key), 1);
    QCOMPARE(storedInt(key), 1);
    // A page built now starts with the box ticked.
    ThroughPage again(nullptr);
    QCheckBox *againBoxes[] = {again.fetchBox(), again.popupBox(), again.soundBox()};
    QVERIFY(againBoxes[box]->isChecked());
    check->setChecked(false);
    QCOMPARE(m_config->intValue(key), 0);
    QCOMPARE(storedInt(key), 0);
}

void TestPassed::intervalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    // Zero, negative, non-numeric and empty text all store 120; valid numbers are stored as typed.
    QTest::addRow("0") << QStringLiteral("0") << 120;
    QTest::addRow("-5") << QStringLiteral("-5") << 120;
    QTest::addRow("abc") << QStringLiteral("abc") << 120;
    QTest::addRow("empty") << QString() << 120;
    QTest::addRow("45") << QStringLiteral("45") << 45;
    QTest::addRow("3600") << QStringLiteral("3600") << 3600;
}

void TestPassed::intervalText()
{
    QFETCH(QString, text);
    QFETCH(int, stored);
    // Starting each row from a valid value means any 120 stored afterwards comes from the text
    // being set here.
    m_page->intervalEdit()->setText(QStringLiteral("77"));
    m_page->intervalEdit()->setText(text);
    QCOMPARE(m_config->intValue(ConfigSk::RunSeconds), stored);
    QCOMPARE(storedInt(ConfigSk::RunSeconds), stored);
    // Below 300 only the next start raises it.
    ThroughPage again(nullptr);
    // A new page shows the stored number as its interval text.
    QCOMPARE(again.intervalEdit()->text(), QString::number(stored));
}

void TestPassed::newRowsShownAndAnnounced_data()
{
    QTest::addColumn<bool>("popup");
    QTest::addColumn<bool>("sound");
    QTest::addRow("popup and sound") << true << true;
    QTest::addRow("silent, no popup") << false << false;
    QTest::addRow("sound only") << false << true;
}

void TestPassed::newRowsShownAndAnnounced()
{
    QFETCH(bool, popup);
    QFETCH(bool, sound);
    m_page->popupBox()->setChecked(popup);
    m_page->soundBox()->setChecked(sound);
    QTableWidget *table = m_page->table();
    // Four columns, filled as account, title, link and status.
    QCOMPARE(table->columnCount(), 4);
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("商品链接(双击可打开)"));

    // Two unseen rows for demo01, so each is announced once.
    m_page->slotSucessThroughSource(
        QStringLiteral("demo01"),
        passedPage(passedRow("201", "保温杯") + passedRow("202", "Nordy 北欧风陶瓷马克杯")));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("demo01"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("保温杯"));
    QCOMPARE(table->item(0, 2)->text(), link("201"));
    QTableWidgetItem *status = table->item(1, 3);
    QCOMPARE(status->text(), QStringLiteral("已通过,待下单"));
    QVERIFY(status->font().bold());
    // The status cell is bold and red, and the cells are centred.
    QCOMPARE(status->foreground().color(), QColor(255, 0, 0));
    QCOMPARE(Qt::Alignment(table->item(1, 1)->textAlignment()), Qt::AlignCenter);
    // One beep per new row, and only when the sound box is ticked.
    QCOMPARE(m_beeps, sound ? 2 : 0);

    const QList<QMessageBox *> boxes = announcementWindows();
    QCOMPARE(boxes.size(), popup ? 2 : 0);
    if (popup) {
        QStringList texts{boxes.at(0)->text(), boxes.at(1)->text()};
        // Sorted because the order of top-level widgets is not fixed; the Latin title sorts before
        // the Chinese one.
        texts.sort();
        QCOMPARE(texts, (QStringList{passed::announcementText(QStringLiteral("Nordy 北欧风陶瓷马克杯")),
                                     passed::announcementText(QStringLiteral("保温杯"))}));
        // The windows are not modal, so several can be open while the test keeps running.
        QVERIFY(!boxes.at(0)->isModal());
    }

    // The same page again adds and announces nothing.
    m_page->slotSucessThroughSource(QStringLiteral("demo01"), passedPage(passedRow("201", "保温杯")));
    // The earlier windows are still open, so the counts stay as they were after the first page.
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(m_beeps, sound ? 2 : 0);
    QCOMPARE(announcementWindows().size(), popup ? 2 : 0);
}

void TestPassed::rowsPerAccount()
{
    const QString page = passedPage(passedRow("301", "KissMe 睫毛膏") + passedRow("301", "KissMe 睫毛膏"));
    // The same link twice on one page gives two rows for demo01.
    m_page->slotSucessThroughSource(QStringLiteral("demo01"), page);
    // Another account's rows are new even for the same link, so demo04 adds two more rows.
    m_page->slotSucessThroughSource(QStringLiteral("demo04"), page);
    // Repeating demo01's page adds nothing, leaving 4 rows in order of arrival.
    m_page->slotSucessThroughSource(QStringLiteral("demo01"), page);
    QTableWidget *table = m_page->table();
    QCOMPARE(table->rowCount(), 4);
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row)
        names << table->item(row, 0)->text();
    QCOMPARE(names, (QStringList{"demo01", "demo01", "demo04", "demo04"}));
}

void TestPassed::doubleClickOpensLink()
{
    UrlRecorder recorder;
    // Sends http openings to the recorder, so no browser is started.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
    m_page->slotSucessThroughSource(QStringLiteral("demo01"), passedPage(passedRow("401", "yoyo 零食礼包")));
    m_page->resize(800, 400);
    m_page->show();
    // The page must be shown and exposed so that visualItemRect and the mouse events hit real
    // cells.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QTableWidget *table = m_page->table();
    // Every column is double-clicked, but only one address is expected, so only the link column
    // opens anything.
    for (int column = 0; column < 4; ++column) {
        const QRect cell = table->visualItemRect(table->item(0, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The handler is removed before the compare, so a failing compare cannot leave it pointing at
    // the destroyed recorder.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl(link("401"))});
}

void TestPassed::fetchTimesText_data()
{
    QTest::addColumn<bool>("fetchOn");
    QTest::addColumn<int>("fetchers");
    QTest::addColumn<QDateTime>("last");
    QTest::addColumn<QDateTime>("next");
    QTest::addColumn<QString>("text");
    // Only the time of day, as hh:mm:ss, appears in the text.
    const QDateTime last(QDate(2026, 12, 17), QTime(9, 5, 7));
    const QDateTime next(QDate(2026, 12, 17), QTime(9, 10, 7));
    // With no fetchers, the next time waits for an account login; an invalid last time shows "无".
    QTest::addRow("no account yet") << true << 0 << QDateTime() << QDateTime()
                                    << QStringLiteral("上次获取:无    下次获取:账号登录后开始");
    QTest::addRow("waiting for the first")
        << true << 1 << QDateTime() << next << QStringLiteral("上次获取:无    下次获取:09:10:07");
    QTest::addRow("fetching") << true << 2 << last << next
                              << QStringLiteral("上次获取:09:05:07    下次获取:09:10:07");
    // An unticked fetch box replaces the next time, even with fetchers and times present.
    QTest::addRow("box not ticked") << false << 2 << last << next
                                    << QStringLiteral("上次获取:09:05:07    下次获取:未勾选获取");
}

void TestPassed::fetchTimesText()
{
    QFETCH(bool, fetchOn);
    QFETCH(int, fetchers);
    QFETCH(QDateTime, last);
    QFETCH(QDateTime, next);
    QFETCH(QString, text);
    FetchTimes times;
    times.fetchOn = fetchOn;
    times.fetchers = fetchers;
    times.last = last;
    times.next = next;
    QCOMPARE(passed::fetchTimesText(times), text);
}

void TestPassed::periodChange_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("delay");
    // The delay is the period minus the elapsed time, never below 0: 600000 - 100000 = 500000.
    QTest::addRow("longer period: the rest of it") << qint64(100000) << 600000 << 500000;
    QTest::addRow("shorter period, not over yet") << qint64(30000) << 45000 << 15000;
    // 45000 - 100000 is negative, so the fetch runs at once.
    QTest::addRow("shorter period already over: at once") << qint64(100000) << 45000 << 0;
    QTest::addRow("exactly over") << qint64(45000) << 45000 << 0;
    // A negative elapsed time gives the whole period, 1000, not 1005.
    QTest::addRow("clock went back") << qint64(-5) << 1000 << 1000;
}

void TestPassed::periodChange()
{
    QFETCH(qint64, elapsed);
    QFETCH(int, period);
    QFETCH(int, delay);
    QCOMPARE(passed::delayAfterPeriodChange(elapsed, period), delay);
}

void TestPassed::popupPlaces_data()
{
    QTest::addColumn<QList<int>>("held");
    QTest::addColumn<int>("place");
    // With nothing held, the first window takes place 0.
    QTest::addRow("first window") << QList<int>{} << 0;
    QTest::addRow("second") << QList<int>{0} << 1;
    // A gap left by a closed window is taken before higher places.
    QTest::addRow("a closed one leaves a gap") << QList<int>{0, 2} << 1;
    // With places 0 to 9 all held and 0 held twice, place 1 is returned, not 0.
    QTest::addRow("every place held") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0} << 1;
}

void TestPassed::popupPlaces()
{
    QFETCH(QList<int>, held);
    QFETCH(int, place);
    QCOMPARE(freePopupPlace(held), place);
    // Each place moves the window 28 pixels on both axes, so place 3 sits at (84, 84).
    QCOMPARE(popupOffset(place), QPoint(place * 28, place * 28));
}

// Two new products: two windows, the second set off from the first; a window
// closed in between frees its place.
void TestPassed::popupsSetOffFromEachOther()
{
    // Only the popup box matters here; sound is left as the config has it.
    m_page->popupBox()->setChecked(true);
    m_page->slotSucessThroughSource(QStringLiteral("demo01"),
                                    passedPage(passedRow("501", "保温杯") + passedRow("502", "马克杯")));
    QList<QMessageBox *> boxes = announcementWindows();
    QCOMPARE(boxes.size(), 2);
    // Sorted by x because the window order is not fixed and each later place lies further right.
    std::sort(boxes.begin(), boxes.end(), [](QMessageBox *a, QMessageBox *b) { return a->x() < b->x(); });
    // Two new rows take places 0 and 1, which are one 28-pixel step apart.
    QCOMPARE(boxes.at(1)->pos() - boxes.at(0)->pos(), QPoint(28, 28));
    const QPoint first = boxes.at(0)->pos();

    // Closing the first window frees place 0; QTRY_COMPARE waits until the window no longer counts
    // as visible.
    boxes.at(0)->close();
    QTRY_COMPARE(announcementWindows().size(), 1);
    // The next window takes the freed place, so the two positions are the first one again and one
    // step beyond it.
    m_page->slotSucessThroughSource(QStringLiteral("demo01"), passedPage(passedRow("503", "茶水杯")));
    boxes = announcementWindows();
    QCOMPARE(boxes.size(), 2);
    QList<QPoint> positions{boxes.at(0)->pos(), boxes.at(1)->pos()};
    std::sort(positions.begin(), positions.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    QCOMPARE(positions, (QList<QPoint>{first, first + QPoint(28, 28)}));
}

KESTROV_TEST_MAIN(TestPassed)
#include "tst_passed.moc"
