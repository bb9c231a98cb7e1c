#pragma once
// Page collection for one listing address: reads the listing's page count,
// checks the page range of the trial page and visits the pages in order,
// handing every product of a page to the trial page's product step.
// Everything runs on the GUI thread; each fetch and wait runs a nested event
// loop, so the stop request, the fields and dir/type may change in between
// and are read afresh where they are used.

#include <QString>

namespace engine {

class CollectorHost;

class PageCollector
{
public:
    // Fetches of a listing whose page count cannot be read, and the wait
    // after each repeated fetch.
    static constexpr int kCountFetches = 8;
    static constexpr int kRetryWaitMs = 3000;

    explicit PageCollector(CollectorHost &host);

    // Collects the pages of listingUrl. True when the run must stop: a page
    // range error or a stop request.
    bool applyAllGoods(const QString &listingUrl);

    // The products of one listing area, in page order, until the page is
    // done, an id is invalid or a stop is requested (true; the request stays
    // set for the caller to see).
    bool processListPage(const QString &area);

    // The page count of url: one plain fetch, then while the count is 0 up
    // to kCountFetches - 1 logged fetches, each followed by kRetryWaitMs of
    // waiting. logWord names the log lines ("<logWord>_source1_", ...).
    int fetchPageCount(const QString &url, const QString &logWord);

private:
    bool pageRangeError(const QString &text);
    bool stopRun();

    CollectorHost &m_host;
};

} // namespace engine
