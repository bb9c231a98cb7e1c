#pragma once
// One listing of the site as its address names it: a directory, optionally
// narrowed by a category or a keyword, optionally sorted.

#include "SimTypes.h"

#include <QMap>
#include <optional>

namespace sim {

class ListingQuery
{
public:
    enum class Layout { Try, List, Boutique, Reward }; // page markup

    // From a path and its decoded query values; nothing for a path that is
    // no listing. "pg" is not part of the listing.
    static std::optional<ListingQuery> fromRequest(const QString &path, const QMap<QString, QString> &query);
    // From an address or a path with query, e.g. "/free/list?sf=4&st=1".
    static std::optional<ListingQuery> fromTarget(const QString &target);

    Directory dir = Directory::List;
    Layout layout = Layout::List;
    QString category;         // category code, empty for all
    QString keyword;          // title must contain it (case ignored), empty for all
    int sortField = 0;        // 1 popularity, 3 copies, 4 price; 0 none
    int sortType = 0;         // the site's "st" value
    bool newestFirst = false; // the home listing, by listing time
    QString base;             // the listing's own address (path and query, no pg)

    // Whether a page number is appended with "?pg=" (else "&pg=").
    bool pagedWithQuestionMark() const { return !base.contains(QLatin1Char('?')); }
    QString pageTarget(int page) const;
};

} // namespace sim
