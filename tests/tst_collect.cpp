// Page collection over the simulated site: page counts, page ranges and
// their messages, the pages visited, the products handed on, the last-page
// text and the stop request between pages and between products.

#include "SimSite.h"
#include "config/ConfigSk.h"
#include "engine/CollectorHost.h"
#include "engine/EngineTexts.h"
#include "engine/ListingRules.h"
#include "engine/PageCollector.h"
#include "engine/PageScraper.h"
#include "support/SiteFixture.h"
#include "testutil.h"
#include "ui/MessageDialogs.h"

#include <QtTest>

using namespace engine;

namespace {

// The trial page's side of page collection, recording what it is asked to do.
// Listing pages are fetched for real, with the hidden-view fetch.
class RecordingHost : public CollectorHost
{
public:
    // The page range as the trial page's two fields would hold it, as text the collector must read
    // and check itself; the default is page 1 to page 1.
    QString fromPage = QStringLiteral("1");
    QString toPage = QStringLiteral("1");
    bool limitOn = false;
    // Passed with limitOn to the engine's page-count parser, so a test can switch the page limit
    // on without touching the real page.
    QString limit = QStringLiteral("1000");
    bool tableEmpty = true;
    // Compared with posted.size() right after each append, so -1 and 0 never match; the stop tests
    // set stop themselves for 0, to have it in place before the first page.
    int stopAfterPosts = -1; // the stop request arrives during this post (1 = first)

    // Each link given to startPost, in call order; tests compare it with the simulated site's own
    // product order.
    QStringList posted;
    // Only the last text the collector set for each label is kept, so the assertions see the state
    // at the end of the run.
    QString pageTotal, currentPage, currentProduct, applyStatus;
    // Start and pause start out as a running collection would leave them; a run that ends by
    // itself must leave them so, while a refused or paused run must flip both.
    bool startEnabled = false;
    bool pauseEnabled = true;
    bool stop = false;

    // Listing pages go through the real hidden-view fetch, plain or logged as the collector asks,
    // so the fixture records each listing request.
    QString fetchListingPage(const QString &url, bool logged) override
    {
        return logged ? ConfigSk::fetchWithViewLogged(url) : ConfigSk::fetchWithView(url);
    }
    // The stop flag is raised inside the post, so the collector only sees it after the product
    // that caused it has been handed on.
    void startPost(const QString &link) override
    {
        posted << link;
        if (posted.size() == stopAfterPosts)
            stop = true; // a pause confirmed while this product is applied for
    }
    // Qualified with the namespace, because the unqualified name would call this member again
    // instead of the engine's parser.
    int parsePageCount(const QString &html) const override
    {
        return engine::parsePageCount(html, limitOn, limit);
    }
    QString fromPageText() const override { return fromPage; }
    QString toPageText() const override { return toPage; }
    bool pageLimitOn() const override { return limitOn; }
    QString pageLimitText() const override { return limit; }
    void setPageTotalText(const QString &text) override { pageTotal = text; }
    void setCurrentPageText(const QString &text) override { currentPage = text; }
    void setCurrentProductText(const QString &text) override { currentProduct = text; }
    void setApplyStatusText(const QString &text) override { applyStatus = text; }
    void setStartEnabled(bool enabled) override { startEnabled = enabled; }
    void setPauseEnabled(bool enabled) override { pauseEnabled = enabled; }
    // The collector reads and clears this flag; stopRequest checks that it is cleared again at the
    // end of a paused run.
    bool stopRequested() const override { return stop; }
    void clearStopRequest() override { stop = false; }
    bool resultsTableEmpty() const override { return tableEmpty; }
    // Both dialogs go through the message routines with no parent window; the tests then read what
    // was shown from the fixture's dialog list.
    void showMessage(const QString &caption, const QString &text) override
    {
        msg::showMessage(caption, text, nullptr);
    }
    void showInformation(const QString &caption, const QString &text, const QStringList &buttons) override
    {
        msg::showChoice(msg::Icon::Information, caption, text, buttons);
    }
};

} // namespace

// Every test runs against one simulated site that is started once for all tests and reset before
// each test function and each data row.
class TestCollect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void pageRange_data();
    void pageRange();
    void rangeMessages_data();
    void rangeMessages();
    void stopRequest_data();
    void stopRequest();
    void invalidProductId();
    void unreadablePageCount();

private:
    // Builds the product links that pages from..to of a listing should yield, read from the
    // simulated site rather than from the fetched HTML.
    QStringList expectedLinks(const QString &target, int from, int to) const;

    // Declared before the two references, so the fixture is built first and its site and dialog
    // list exist when they are bound.
    testsupport::SiteFixture m_fixture;
    sim::SimSite &m_site = m_fixture.site();
    QList<testsupport::Dialog> &m_dialogs = m_fixture.dialogs();
    // Set in initTestCase from the fixture; the tests switch the listing kind through it in memory
    // only.
    ConfigSk *m_config = nullptr;
};

// The last check makes sure the settings point at the simulated site's root, so every address the
// collector builds reaches the simulation.
void TestCollect::initTestCase()
{
    QVERIFY(m_fixture.start());
    m_config = m_fixture.config();
    QCOMPARE(ConfigSk::instance()->siteRoot(), m_site.root());
}

// QtTest runs this before every test function and every data row; the tests count dialogs and
// listing requests from zero, which needs the reset.
void TestCollect::init()
{
    m_fixture.reset();
}

void TestCollect::cleanupTestCase()
{
    m_fixture.stop();
}

// Inclusive on both ends; when from is past to the loop never runs, as in the
// start-past-the-last-page row, where 7 to qMin(9, 5) = 5 gives an empty list.
QStringList TestCollect::expectedLinks(const QString &target, int from, int to) const
{
    QStringList links;
    for (int page = from; page <= to; ++page) {
        const QList<sim::Product> products = m_site.listingPage(target, page);
        for (const sim::Product &product : products)
            links << productLink(m_site.root(), product.id);
    }
    return links;
}

// Across the rows, a range that reaches the listing's last page expects the all-collected text;
// one that stops short or starts past the end expects the dialog when the results table is empty,
// and nothing when it has rows.
void TestCollect::pageRange_data()
{
    QTest::addColumn<int>("dirType");
    QTest::addColumn<QString>("listing"); // the listing address after the root
    QTest::addColumn<int>("fromPage");
    QTest::addColumn<int>("toPage");
    QTest::addColumn<int>("count");         // pages of the listing on the simulated site
    QTest::addColumn<QStringList>("pages"); // page addresses after the root
    QTest::addColumn<bool>("tableEmpty");
    QTest::addColumn<int>("outcome"); // 0 nothing, 1 all-collected text, 2 no-new-products dialog

    QTest::addRow("popular 1-1") << 1 << "/free/list" << 1 << 1 << 5 << QStringList{"/free/list?pg=1"}
                                 << false << 0;
    QTest::addRow("red envelope 1-1")
        << 0 << "/index6?try" << 1 << 1 << 3 << QStringList{"/index6?try&pg=1"} << false << 0;
    // The pages of one listing end their product list with either form of
    // the closing comment and quote their attributes or not.
    QTest::addRow("red envelope 2-3") << 0 << "/index6?try" << 2 << 3 << 3
                                      << QStringList{"/index6?try&pg=2", "/index6?try&pg=3"} << true << 1;
    // Only pages 3, 4 and 5 exist, so the run stops after page 5 although page 10 was asked for,
    // and it counts as reaching the end.
    QTest::addRow("3-10 of 5") << 1 << "/free/list" << 3 << 10 << 5
                               << QStringList{"/free/list?pg=3", "/free/list?pg=4", "/free/list?pg=5"} << true
                               << 1;
    QTest::addRow("2-3 of 5, empty table")
        << 1 << "/free/list" << 2 << 3 << 5 << QStringList{"/free/list?pg=2", "/free/list?pg=3"} << true << 2;
    QTest::addRow("2-3 of 5, rows in the table")
        << 1 << "/free/list" << 2 << 3 << 5 << QStringList{"/free/list?pg=2", "/free/list?pg=3"} << false
        << 0;
    // The listing already carries a query, so the page number is joined with an ampersand; the
    // plain listing instead gets "?pg=".
    QTest::addRow("sorted, page 2") << 1 << "/free/list?sf=4&st=1" << 2 << 2 << 5
                                    << QStringList{"/free/list?sf=4&st=1&pg=2"} << false << 0;
    QTest::addRow("home listing") << 1 << "/index6?shouye" << 1 << 1 << 5
                                  << QStringList{"/index6?shouye&pg=1"} << false << 0;
    QTest::addRow("category, its only page")
        << 0 << "/free/list?category=0104&status=0" << 1 << 1 << 1
        << QStringList{"/free/list?category=0104&status=0&pg=1"} << true << 1;
    QTest::addRow("boutique to the end")
        << 2 << "/free/boutique" << 2 << 9 << 3 << QStringList{"/free/boutique?pg=2", "/free/boutique?pg=3"}
        << true << 1;
    QTest::addRow("rewarded") << 3 << "/free/rewardfree" << 1 << 2 << 2
                              << QStringList{"/free/rewardfree?pg=1", "/free/rewardfree?pg=2"} << true << 1;
    // No page is fetched at all after the page count, nothing is posted, and the empty table
    // brings the no-new-products dialog.
    QTest::addRow("start past the last page")
        << 1 << "/free/list" << 7 << 9 << 5 << QStringList{} << true << 2;
}

void TestCollect::pageRange()
{
    QFETCH(int, dirType);
    QFETCH(QString, listing);
    QFETCH(int, fromPage);
    QFETCH(int, toPage);
    QFETCH(int, count);
    QFETCH(QStringList, pages);
    QFETCH(bool, tableEmpty);
    QFETCH(int, outcome);

    // The listing kind is read from the settings, so each row sets it in memory before the
    // collector is made.
    m_config->setInMemory(ConfigSk::DirType, dirType);
    RecordingHost host;
    host.fromPage = QString::number(fromPage);
    host.toPage = QString::number(toPage);
    host.tableEmpty = tableEmpty;
    PageCollector collector(host);

    // A run that ends by itself returns false; the refused and the paused runs in the other tests
    // return true.
    QVERIFY(!collector.applyAllGoods(m_site.root() + listing));

    // Confirms that the row's page count matches the simulation, so the texts below are checked
    // against a true number.
    QCOMPARE(m_site.pageCount(listing), count);
    QCOMPARE(host.pageTotal, QStringLiteral("一共采集到%1页").arg(count));
    // The bare listing is fetched first, for the page count, then each page of the range in order
    // and nothing else.
    QCOMPARE(m_fixture.listingRequests(), QStringList{listing} + pages);
    // Products come from pages from to qMin(to, count); with 3-10 of 5 that is the products of
    // pages 3 to 5.
    QCOMPARE(host.posted, expectedLinks(listing, fromPage, qMin(toPage, count)));
    // The current-page label names the last page visited, and it is checked only when some page
    // was visited.
    if (!pages.isEmpty())
        QCOMPARE(host.currentPage, QStringLiteral("当前采集第%1页").arg(qMin(toPage, count)));
    QCOMPARE(host.applyStatus, outcome == 1 ? texts::allCollected() : QString());
    QCOMPARE(m_dialogs.size(), outcome == 2 ? 1 : 0);
    if (outcome == 2) {
        QCOMPARE(m_dialogs.first().caption, QStringLiteral("提示"));
        QCOMPARE(m_dialogs.first().text,
                 QStringLiteral("<font size=5 color=red><B>今天没有采集到新商品!明天再试下吧!</B></font>"));
        QCOMPARE(m_dialogs.first().buttons, QStringList{"确定"});
    }
    // A run that ends by itself leaves the buttons as the run set them.
    QVERIFY(!host.startEnabled && host.pauseEnabled);
}

// Order is checked before positivity, as the 5-to-0 row shows; text that is not a number counts as
// not above zero.
void TestCollect::rangeMessages_data()
{
    QTest::addColumn<QString>("fromPage");
    QTest::addColumn<QString>("toPage");
    QTest::addColumn<QString>("message");

    const QString ascending =
        QStringLiteral("<font size=5 color='red'><B>采集页数必须按照从小到大顺序</B></font>");
    const QString positive = QStringLiteral("<font size=5 color='red'><B>采集页数必须都大于0</B></font>");
    QTest::addRow("0 to 3") << "0"
                            << "3" << positive;
    QTest::addRow("5 to 0: order first") << "5"
                                         << "0" << ascending;
    QTest::addRow("3 to 2") << "3"
                            << "2" << ascending;
    QTest::addRow("no number") << "abc"
                               << "2" << positive;
    QTest::addRow("negative") << "-2"
                              << "-1" << positive;
}

// Each bad range is refused after the page count was fetched, with one dialog and with start
// enabled and pause disabled again.
void TestCollect::rangeMessages()
{
    QFETCH(QString, fromPage);
    QFETCH(QString, toPage);
    QFETCH(QString, message);

    m_config->setInMemory(ConfigSk::DirType, 1);
    RecordingHost host;
    host.fromPage = fromPage;
    host.toPage = toPage;
    PageCollector collector(host);

    // True marks the refused run, in contrast with the false of a run that ends by itself.
    QVERIFY(collector.applyAllGoods(m_site.root() + "/free/list"));
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs.first().caption, QStringLiteral("提示"));
    QCOMPARE(m_dialogs.first().text, message);
    QVERIFY(host.startEnabled && !host.pauseEnabled);
    // Nothing is fetched beyond the page count.
    QCOMPARE(m_fixture.listingRequests(), QStringList{"/free/list"});
    QVERIFY(host.posted.isEmpty());
}

// Each row counts on a page holding more than three products, since the between-products row stops
// after three posts while still on page 1.
void TestCollect::stopRequest_data()
{
    QTest::addColumn<int>("stopAfterPosts"); // 0: the request is set before the run
    QTest::addColumn<int>("toPage");
    QTest::addColumn<int>("pagesVisited");

    // With the stop raised on the last product of page 1, page 2 is never requested; with perPage
    // + 2 the stop falls inside page 2.
    const int perPage = m_site.pageSize();
    QTest::addRow("before the first page") << 0 << 3 << 0;
    QTest::addRow("between products") << 3 << 3 << 1;
    QTest::addRow("between pages") << perPage << 3 << 1;
    QTest::addRow("during the last page") << perPage + 2 << 2 << 2;
}

// The range starts at the host's default page 1; only the end page varies per row.
void TestCollect::stopRequest()
{
    QFETCH(int, stopAfterPosts);
    QFETCH(int, toPage);
    QFETCH(int, pagesVisited);

    m_config->setInMemory(ConfigSk::DirType, 1);
    RecordingHost host;
    host.toPage = QString::number(toPage);
    host.stopAfterPosts = stopAfterPosts;
    host.stop = stopAfterPosts == 0;
    PageCollector collector(host);

    // True, as for a refused run, because the stop request cuts the run short.
    QVERIFY(collector.applyAllGoods(m_site.root() + "/free/list"));

    QStringList pages{"/free/list"};
    for (int page = 1; page <= pagesVisited; ++page)
        pages << QStringLiteral("/free/list?pg=%1").arg(page);
    QCOMPARE(m_fixture.listingRequests(), pages);
    // The stop is checked after each product, so the product during which it was raised is the
    // last one posted.
    QCOMPARE(host.posted.size(), stopAfterPosts);
    QCOMPARE(host.applyStatus, QStringLiteral("<font color='red' size=4><B>商品申请已经暂停</B></font>"));
    QVERIFY(host.startEnabled && !host.pauseEnabled);
    // The collector clears the request itself, so the next run starts without a pending stop.
    QVERIFY(!host.stop);
    QVERIFY(m_dialogs.isEmpty());
}

// The fault body answers every listing request, the page count included, and its paging shows a
// single page.
void TestCollect::invalidProductId()
{
    // A listing whose second product carries a broken id: the first product
    // is applied for, the page ends at the second with the id label.
    const QByteArray page =
        "<html><head><meta charset=\"utf-8\"></head><body><ul id=\"SDtry_product_list\">"
        "<li class=item data-productid=123456>a</li><li class=item data-productid=12x456>b</li>"
        "<li class=item data-productid=234567>c</li></ul><!-- E  产品列表 -->"
        "<a href=\"?pg=1\" class=\"page\">1</a></body></html>";
    // The middle item's id holds a letter; the third item is valid but comes after it and is not
    // posted.
    sim::Fault fault;
    fault.body = page;
    m_site.setFault(sim::Endpoint::Listing, fault);
    m_config->setInMemory(ConfigSk::DirType, 0);
    RecordingHost host;
    PageCollector collector(host);

    QVERIFY(!collector.applyAllGoods(m_site.root() + "/index6?try"));
    // Only the product before the broken id is handed on; the page ends at the broken one.
    QCOMPARE(host.posted, QStringList{productLink(m_site.root(), "123456")});
    QCOMPARE(host.currentProduct,
             QStringLiteral("<font color=red size=4>商品获取id错误，可能Quilo官网升级。</font>"));
    // The single page was reached, so the run still reports that everything was collected.
    QCOMPARE(host.applyStatus, texts::allCollected());
}

// The fault strips the page count from each listing answer, so the collector exhausts its retries.
void TestCollect::unreadablePageCount()
{
    // Eight fetches without a page count, then the listing is one page.
    sim::Fault fault;
    fault.noPageCount = true;
    m_site.setFault(sim::Endpoint::Listing, fault);
    m_config->setInMemory(ConfigSk::DirType, 1);
    RecordingHost host;
    host.toPage = QStringLiteral("3");
    PageCollector collector(host);

    QVERIFY(!collector.applyAllGoods(m_site.root() + "/free/list"));
    QStringList expected;
    // The bare listing is requested kCountFetches times, then only page 1 follows although the
    // range ends at page 3.
    for (int fetch = 0; fetch < PageCollector::kCountFetches; ++fetch)
        expected << QStringLiteral("/free/list");
    expected << QStringLiteral("/free/list?pg=1");
    QCOMPARE(m_fixture.listingRequests(), expected);
    QCOMPARE(host.pageTotal, QStringLiteral("一共采集到1页"));
    QCOMPARE(host.posted, expectedLinks("/free/list", 1, 1));
    QCOMPARE(host.applyStatus, texts::allCollected());
}

KESTROV_TEST_MAIN(TestCollect)
#include "tst_collect.moc"
