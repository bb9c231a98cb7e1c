#include "engine/PageCollector.h"

#include "config/ConfigSk.h"
#include "engine/CollectorHost.h"
#include "engine/EngineTexts.h"
#include "engine/ListingRules.h"
#include "engine/PageScraper.h"

#include <QDebug>

namespace engine {
namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

int currentDirType()
{
    return ConfigSk::instance()->intValue(ConfigSk::DirType);
}

QString siteRoot()
{
    return ConfigSk::instance()->siteRoot();
}

} // namespace

PageCollector::PageCollector(CollectorHost &host) : m_host(host) {}

int PageCollector::fetchPageCount(const QString &url, const QString &logWord)
{
    QString html = m_host.fetchListingPage(url, false);
    qDebug().noquote() << logWord + QStringLiteral("_source1_") + html.left(80);
    int count = m_host.parsePageCount(html);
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
    m_host.setPageTotalText(text(texts::kPageTotal).arg(count));

    const int fromPage = m_host.fromPageText().toInt(nullptr, 10);
    const int toPage = m_host.toPageText().toInt(nullptr, 10);
    if (fromPage > toPage)
        return pageRangeError(text(texts::kPagesNotAscending));
    if (fromPage < 1 || toPage < 1)
        return pageRangeError(text(texts::kPagesNotPositive));

    bool lastPageReached = false;
    const int lastPage = qMin(toPage, count);
    for (int page = fromPage; page <= lastPage; ++page) {
        if (m_host.stopRequested())
            return stopRun();
        const QString url = pageUrl(listingUrl, siteRoot(), page);
        qDebug().noquote() << QStringLiteral("当前采集第%1页_url_%2").arg(page).arg(url);
        m_host.setCurrentPageText(text(texts::kCurrentPage).arg(page));
        const QString html = m_host.fetchListingPage(url, false);
        processListPage(listingArea(html, currentDirType()));
        if (page == count)
            lastPageReached = true;
    }
    // A pause made during the last page ends the run like one made earlier.
    if (m_host.stopRequested())
        return stopRun();

    if (lastPageReached)
        m_host.setApplyStatusText(text(texts::kAllCollected));
    else if (m_host.resultsTableEmpty())
        m_host.showInformation(text(texts::kPrompt), text(texts::kNoNewProducts), {text(texts::kOk)});
    return false;
}

bool PageCollector::processListPage(const QString &area)
{
    const ListingProducts products = splitListingProducts(area, currentDirType());
    const QString root = siteRoot();
    const auto stopped = [this] {
        if (!m_host.stopRequested())
            return false;
        qDebug().noquote() << QStringLiteral("停止所有操作22");
        m_host.setApplyStatusText(text(texts::kPaused));
        return true;
    };
    for (const QString &id : products.ids) {
        if (stopped())
            return true;
        m_host.startPost(productLink(root, id));
    }
    if (products.invalid) {
        if (stopped())
            return true;
        qDebug().noquote() << QStringLiteral("fail_url_id") << products.invalidId;
        m_host.setCurrentProductText(text(texts::kBadProductId));
    }
    return false;
}

bool PageCollector::pageRangeError(const QString &message)
{
    m_host.setPauseEnabled(false);
    m_host.setStartEnabled(true);
    m_host.showMessage(text(texts::kPrompt), message);
    return true;
}

bool PageCollector::stopRun()
{
    qDebug().noquote() << QStringLiteral("停止所有操作11");
    m_host.setApplyStatusText(text(texts::kPaused));
    m_host.setStartEnabled(true);
    m_host.setPauseEnabled(false);
    m_host.clearStopRequest();
    return true;
}

} // namespace engine
