/*
 * Maps the trial page's radio and combo indexes to display texts and site paths through parallel
 * tables, and builds listing, search, page and product addresses from the site root. An index
 * outside a table yields an empty string or list instead of reading past its end. Sort choices are
 * kept as query parameters: swapSortOrder flips between the two parameters of a row, and
 * listingUrl lets the home listing address and the directory type override the category path.
 */
#include "engine/ListingRules.h"

namespace engine {
namespace {

// Indexed by dirType; a text and its path share the same index.
const char *const kDirectoryTexts[kDirectoryCount] = {"赚红包", "人气试用", "精品试用", "有奖试用"};
const char *const kDirectoryPaths[kDirectoryCount] = {"index6?try", "list", "boutique", "rewardfree"};

const char *const kCategoryTexts[kCategoryCount] = {"所有宝贝", "美容护肤", "美妆香水", "服装",
                                                    "配饰",     "鞋帽箱包", "日用百货", "食品保健"};
// The site's category codes do not follow the order of the radios.
const char *const kCategoryPaths[kCategoryCount] = {
    "",
    "list?category=0101&status=0",
    "list?category=0102&status=0",
    "list?category=0104&status=0",
    "list?category=0106&status=0",
    "list?category=0105&status=0",
    "list?category=0107&status=0",
    "list?category=0108&status=0",
};

// One sort radio: its combo items and the query parameter each one selects, item0 with param0 and
// item1 with param1.
struct SortRow
{
    const char *item0;
    const char *item1; // null: the row has one item
    const char *param0;
    const char *param1;
};
// Row 1 is the home listing and carries no sort parameter.
const SortRow kSortRows[kSortCount] = {
    {"网站默认", nullptr, "", ""},
    {"上架时间从长到短", "上架时间从短到长", "", ""},
    {"价格从低到高", "价格从高到低", "sf=4&st=0", "sf=4&st=1"},
    {"人气从高到低", "人气从低到高", "sf=1&st=0", "sf=1&st=1"},
    {"份数从多到少", "份数从少到多", "sf=3&st=1", "sf=3&st=0"},
};

// The bounds check keeps an unknown index from reading past the table; such an index yields an
// empty string.
QString fromTable(const char *const *table, int count, int index)
{
    if (index < 0 || index >= count)
        return QString();
    return QString::fromUtf8(table[index]);
}

// Characters that would end the keyword inside the query ("&", "#") or change
// its meaning ("+", "%"); everything else goes into the address as typed.
QString escapeKeyword(const QString &keyword)
{
    QString out;
    out.reserve(keyword.size());
    // Example: "a&b+c" becomes "a%26b%2Bc".
    for (const QChar c : keyword) {
        switch (c.unicode()) {
        case '%':
            out += QLatin1String("%25");
            break;
        case '&':
            out += QLatin1String("%26");
            break;
        case '#':
            out += QLatin1String("%23");
            break;
        case '+':
            out += QLatin1String("%2B");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

QString directoryRadioText(int dirType)
{
    return fromTable(kDirectoryTexts, kDirectoryCount, dirType);
}

QString directoryPath(int dirType)
{
    return fromTable(kDirectoryPaths, kDirectoryCount, dirType);
}

QString categoryRadioText(int id)
{
    return fromTable(kCategoryTexts, kCategoryCount, id);
}

QString categoryPath(int id)
{
    return fromTable(kCategoryPaths, kCategoryCount, id);
}

QStringList sortComboItems(int id)
{
    if (id < 0 || id >= kSortCount)
        return {};
    QStringList items{QString::fromUtf8(kSortRows[id].item0)};
    if (kSortRows[id].item1)
        items << QString::fromUtf8(kSortRows[id].item1);
    return items;
}

SortChoice sortRadioChoice(int id, const QString &root)
{
    SortChoice choice;
    // The home listing row only sets shouyeUrl; rows 2 and up select their first item's parameter,
    // and row 0 or an unknown id leaves both fields empty.
    if (id == 1)
        choice.shouyeUrl = homeListingUrl(root);
    else if (id >= 2 && id < kSortCount)
        choice.paixuType = QString::fromLatin1(kSortRows[id].param0);
    return choice;
}

QString swapSortOrder(const QString &paixuType, int index)
{
    if (index != 0 && index != 1)
        return paixuType;
    // Searches rows 2 onward for the parameter of the other direction. For example, index 1 with
    // "sf=4&st=0" finds row 2 and returns "sf=4&st=1". A parameter that belongs to no row, such as
    // an empty one, comes back unchanged.
    for (int row = 2; row < kSortCount; ++row) {
        const QString from = QString::fromLatin1(index == 0 ? kSortRows[row].param1 : kSortRows[row].param0);
        if (paixuType == from)
            return QString::fromLatin1(index == 0 ? kSortRows[row].param0 : kSortRows[row].param1);
    }
    return paixuType;
}

QString homeListingUrl(const QString &root)
{
    return root + QLatin1String("/index6?shouye");
}

QString listingUrl(const QString &root, const QString &fenleistr, const QString &paixuType,
                   const QString &shouyeUrl, int dirType)
{
    QString url;
    if (fenleistr == QLatin1String("list")) {
        url = root + QLatin1String("/free/list");
        if (!paixuType.isEmpty())
            url += QLatin1Char('?') + paixuType;
        // The home listing address replaces the list address built above, sort parameter included.
        if (shouyeUrl == homeListingUrl(root))
            url = shouyeUrl;
    } else if (fenleistr == QLatin1String("index6?try")) {
        url = root + QLatin1String("/index6?try");
    } else {
        url = root + QLatin1String("/free/") + fenleistr;
    }
    // Directory types 2 and 3 override every address built above.
    if (dirType == 2)
        url = root + QLatin1String("/free/boutique");
    else if (dirType == 3)
        url = root + QLatin1String("/free/rewardfree");
    return url;
}

bool keywordSearchOn(int keywordZhiSwitch, const QString &keywordText, int dirType)
{
    return keywordZhiSwitch == 1 && !keywordText.trimmed().isEmpty() && dirType == 1;
}

QStringList keywordSearchUrls(const QString &root, const QString &keywordText)
{
    QStringList urls;
    // Keywords are separated by "*" and empty pieces are dropped, so "a**b " yields two addresses.
    const QStringList pieces = keywordText.split(QLatin1Char('*'));
    for (const QString &piece : pieces) {
        const QString keyword = piece.trimmed();
        if (!keyword.isEmpty())
            urls << root + QLatin1String("/free/list?keywords=") + escapeKeyword(keyword);
    }
    return urls;
}

QString pageUrl(const QString &listingUrl, const QString &root, int page)
{
    // Only these three bare addresses have no query, so pg starts one with "?"; any other address
    // already has a query and gets "&pg=". For example, root/free/list?sf=4&st=0 with page 3 ends
    // in "&pg=3".
    const bool bare = listingUrl == root + QLatin1String("/free/list") ||
                      listingUrl == root + QLatin1String("/free/boutique") ||
                      listingUrl == root + QLatin1String("/free/rewardfree");
    return listingUrl + (bare ? QLatin1String("?pg=") : QLatin1String("&pg=")) + QString::number(page);
}

QString newestListingUrl(const QString &root, int dirType)
{
    // Types outside 1 to 3, 0 included, fall back to the try listing.
    switch (dirType) {
    case 1:
        return root + QLatin1String("/free/list");
    case 2:
        return root + QLatin1String("/free/boutique");
    case 3:
        return root + QLatin1String("/free/rewardfree");
    default:
        return root + QLatin1String("/index6?try");
    }
}

QString productLink(const QString &root, const QString &shangid)
{
    return root + QLatin1String("/free/product/detail/") + shangid;
}

} // namespace engine
