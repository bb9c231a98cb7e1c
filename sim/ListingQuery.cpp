/*
 * Turns request paths and query values into ListingQuery values and builds page addresses from
 * them. fromTarget parses a full address and hands off to fromRequest. fromRequest maps each known
 * path to a directory and layout, and for /free/list it rebuilds base from the query keys it
 * recognises. pageTarget then appends a page number to base.
 */
#include "ListingQuery.h"

#include <QUrl>
#include <QUrlQuery>

namespace sim {

std::optional<ListingQuery> ListingQuery::fromRequest(const QString &path,
                                                      const QMap<QString, QString> &query)
{
    ListingQuery q;
    // Any /index6 request without "shouye", even one with no query at all, is the Try listing. Its
    // base is fixed, so later page numbers go after "&pg=".
    if (path == QLatin1String("/index6")) {
        q.newestFirst = query.contains(QStringLiteral("shouye"));
        q.dir = q.newestFirst ? Directory::List : Directory::Try;
        q.layout = q.newestFirst ? Layout::List : Layout::Try;
        q.base = q.newestFirst ? QStringLiteral("/index6?shouye") : QStringLiteral("/index6?try");
        return q;
    }
    // These directories ignore their query entirely, so their base has no "?" and paging uses
    // "?pg=".
    if (path == QLatin1String("/free/boutique")) {
        q.dir = Directory::Boutique;
        q.layout = Layout::Boutique;
        q.base = path;
        return q;
    }
    if (path == QLatin1String("/free/rewardfree")) {
        q.dir = Directory::Reward;
        q.layout = Layout::Reward;
        q.base = path;
        return q;
    }
    if (path != QLatin1String("/free/list"))
        return std::nullopt;
    q.base = path;
    // Base is rebuilt from the recognised keys in a fixed order, whatever order the request used;
    // "pg" and unknown keys are dropped. For example, "keywords=x&sf=4&st=1" becomes
    // "/free/list?sf=4&st=1&keywords=x".
    QStringList parts;
    if (query.contains(QStringLiteral("category"))) {
        q.category = query.value(QStringLiteral("category"));
        parts << QStringLiteral("category=") + q.category
              << QStringLiteral("status=") + query.value(QStringLiteral("status"), QStringLiteral("0"));
    }
    if (query.contains(QStringLiteral("sf"))) {
        q.sortField = query.value(QStringLiteral("sf")).toInt();
        // A missing or non-numeric value reads as 0.
        q.sortType = query.value(QStringLiteral("st")).toInt();
        parts << QStringLiteral("sf=%1&st=%2").arg(q.sortField).arg(q.sortType);
    }
    if (query.contains(QStringLiteral("keywords"))) {
        q.keyword = query.value(QStringLiteral("keywords"));
        parts << QStringLiteral("keywords=") + q.keyword;
    }
    if (!parts.isEmpty())
        q.base += QLatin1Char('?') + parts.join(QLatin1Char('&'));
    return q;
}

std::optional<ListingQuery> ListingQuery::fromTarget(const QString &target)
{
    const QUrl url(target, QUrl::TolerantMode);
    QMap<QString, QString> query;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // When a key repeats, the later value replaces the earlier one in the map.
    for (const auto &item : items)
        query.insert(item.first, item.second);
    return fromRequest(url.path(QUrl::FullyDecoded), query);
}

QString ListingQuery::pageTarget(int page) const
{
    return base + (pagedWithQuestionMark() ? QStringLiteral("?pg=%1") : QStringLiteral("&pg=%1")).arg(page);
}

} // namespace sim
