/*
 * Drives one listing address through the host. fetchPageCount reads the page count, retrying while
 * it is 0. applyAllGoods checks the From and To fields against that count and fetches each page,
 * and processListPage hands every valid product of a page to the host's post step. Stop requests
 * are checked before each page and each product. stopRun resets the buttons and clears the
 * request, while processListPage leaves the request set so that applyAllGoods sees it at its next
 * check and ends the run.
 */
#include "engine/PageCollector.h"

#include "config/ConfigSk.h"
#include "engine/CollectorHost.h"
#include "engine/EngineTexts.h"
#include "engine/ListingRules.h"
#include "engine/PageScraper.h"
#include "state/AppState.h"

#include <QDebug>

namespace engine {

PageCollector::PageCollector(CollectorHost &host) : m_host(host) {}

int PageCollector::fetchPageCount(const QString &url, const QString &logWord)
{
    QString html = m_host.fetchListingPage(url, false);
    qDebug().noquote() << logWord + QStringLiteral("_source1_") + html.left(80);
    int count = m_host.parsePageCount(html);
    // Repeats only while the count is 0, and the wait follows every repeated fetch, the last one
    // included. With 8 fetches this means at most 7 repeats and 21 s of waiting.
    for (int fetch = 1; count == 0 && fetch < kCountFetches; ++fetch) {
        html = m_host.fetchListingPage(url, true);
        qDebug().noquote() << logWord + QStringLiteral("_source2_") + html.left(30);
        count = m_host.parsePageCount(html);
        ConfigSk::waitMs(kRetryWaitMs);
    }
    return count;
}

bool PageCollector::applyAllGoods(const QString &listingUrl)
{
    int count = fetchPageCount(listingUrl, QStringLiteral("applyAllGoods"));
    qDebug().noquote() << QStringLiteral("applyAllGoods_page_number_%1").arg(count);
    if (count == 0)
        count = 1; // a listing without page links has one page
    m_host.setPageTotalText(texts::pageTotal().arg(count));

    // Field text that is not a base-10 number reads as 0. The ascending check runs first, so From
    // "5" with an empty To reports "not ascending" rather than "not positive".
    const int fromPage = m_host.fromPageText().toInt(nullptr, 10);
    const int toPage = m_host.toPageText().toInt(nullptr, 10);
    if (fromPage > toPage)
        return pageRangeError(texts::pagesNotAscending());
    if (fromPage < 1 || toPage < 1)
        return pageRangeError(texts::pagesNotPositive());

    bool lastPageReached = false;
    // A To beyond the count is clipped, and a From beyond it visits no page. For example, count 3,
    // From 2 and To 10 visit pages 2 and 3 and reach the last page.
    const int lastPage = qMin(toPage, count);
    for (int page = fromPage; page <= lastPage; ++page) {
        if (m_host.stopRequested())
            return stopRun();
        // The site root and dir/type are read again for every page because each fetch runs a
        // nested event loop.
        const QString url = pageUrl(listingUrl, state::settings()->siteRoot(), page);
        qDebug().noquote() << QStringLiteral("当前采集第%1页_url_%2").arg(page).arg(url);
        m_host.setCurrentPageText(texts::currentPage().arg(page));
        const QString html = m_host.fetchListingPage(url, false);
        processListPage(listingArea(html, state::settings()->dirType()));
        // Set only when the real last page was visited; a To below the count ends the loop without
        // it.
        if (page == count)
            lastPageReached = true;
    }
    // A pause made during the last page ends the run like one made earlier.
    if (m_host.stopRequested())
        return stopRun();

    if (lastPageReached)
        m_host.setApplyStatusText(texts::allCollected());
    else if (m_host.resultsTableEmpty())
        m_host.showInformation(texts::prompt(), texts::noNewProducts(), {texts::ok()});
    // False: the run ended normally, with no range error and no stop.
    return false;
}

bool PageCollector::processListPage(const QString &area)
{
    const ListingProducts products = splitListingProducts(area, state::settings()->dirType());
    const QString root = state::settings()->siteRoot();
    const auto stopped = [this] {
        if (!m_host.stopRequested())
            return false;
        qDebug().noquote() << QStringLiteral("停止所有操作22");
        m_host.setApplyStatusText(texts::paused());
        return true;
    };
    for (const QString &id : products.ids) {
        if (stopped())
            return true;
        m_host.startPost(productLink(root, id));
    }
    // The invalid piece is reported after the valid ids before it; pieces after it were never
    // read.
    if (products.invalid) {
        if (stopped())
            return true;
        qDebug().noquote() << QStringLiteral("fail_url_id") << products.invalidId;
        m_host.setCurrentProductText(texts::badProductId());
    }
    return false;
}

// Returns true so the caller stops, with Start enabled again and Pause disabled.
bool PageCollector::pageRangeError(const QString &message)
{
    m_host.setPauseEnabled(false);
    m_host.setStartEnabled(true);
    m_host.showMessage(texts::prompt(), message);
    return true;
}

// Clearing the request lets the next run start without stopping at once.
bool PageCollector::stopRun()
{
    qDebug().noquote() << QStringLiteral("停止所有操作11");
    m_host.setApplyStatusText(texts::paused());
    m_host.setStartEnabled(true);
    m_host.setPauseEnabled(false);
    m_host.clearStopRequest();
    return true;
}

} // namespace engine
