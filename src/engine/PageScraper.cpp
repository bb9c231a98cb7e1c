#include "engine/PageScraper.h"

#include "config/TextBetween.h"

#include <QDebug>

namespace engine {
namespace {

const QString kPageMarker = QStringLiteral("class=\"page\">");
const QString kLinkEnd = QStringLiteral("</a>");
const QString kSupplierIdLink = QStringLiteral("ef=/free/product/detail/");
constexpr int kIdLength = 6;

int noPageCount()
{
    qDebug().noquote() << QStringLiteral("没有找到总页数,因此退出");
    return 0;
}

// The id of one product piece (the text between two product markers).
QString pieceId(const QString &area, int from, int to, int dirType)
{
    if (dirType == 1)
        return config::textBetween(area.mid(from, to - from), kSupplierIdLink, QStringLiteral(" "));
    return area.mid(from, qMin(kIdLength, to - from));
}

} // namespace

int parsePageCount(const QString &html, bool limitOn, const QString &limitText)
{
    const int at = html.lastIndexOf(kPageMarker);
    if (at < 0)
        return noPageCount();
    const int end = html.indexOf(kLinkEnd, at);
    if (end <= at)
        return noPageCount();
    // "</a>" cannot start inside the marker, so it ends at or after from.
    const int from = at + kPageMarker.size();
    int count = html.mid(from, end - from).toInt(nullptr, 10);
    if (count == 0)
        return noPageCount();
    if (limitOn) {
        const int limit = limitText.trimmed().toInt(nullptr, 10);
        if (limit < count)
            count = limit;
    }
    if (count < 1) {
        qDebug().noquote() << QStringLiteral("总页数小于2,因此退出");
        return 0;
    }
    return count;
}

QString listingAreaBegin(int dirType)
{
    switch (dirType) {
    case 2:
        return QStringLiteral("精品试用专区");
    case 3:
        return QStringLiteral("class=\"prize-list-box");
    default:
        return QStringLiteral("SDtry_product_list\">");
    }
}

QString listingAreaEnd(int dirType)
{
    if (dirType == 2 || dirType == 3)
        return QStringLiteral("class=\"try_cutPage\">");
    return QStringLiteral("<!-- E  产品列表 -->");
}

QString listingArea(const QString &html, int dirType)
{
    return config::textBetween(html, listingAreaBegin(dirType), listingAreaEnd(dirType));
}

QString productMarker(int dirType)
{
    switch (dirType) {
    case 1:
        return QStringLiteral("data-supplierid=");
    case 2:
    case 3:
        return QStringLiteral("<a href=/free/product/detail/");
    default:
        return QStringLiteral("class=item data-productid=");
    }
}

ListingProducts splitListingProducts(const QString &area, int dirType)
{
    const QString marker = productMarker(dirType);
    ListingProducts result;
    result.pieceCount = area.count(marker) + 1;
    qDebug().noquote() << QStringLiteral("当前页面商品总数为%1").arg(result.pieceCount);

    // Walk the markers once, front to back; the text before the first
    // marker is no product.
    int at = area.indexOf(marker);
    while (at >= 0) {
        const int from = at + marker.size();
        const int next = area.indexOf(marker, from);
        const QString id = pieceId(area, from, next < 0 ? area.size() : next, dirType);
        if (!isValidShangid(id)) {
            result.invalid = true;
            result.invalidId = id;
            break;
        }
        result.ids << id;
        at = next;
    }
    return result;
}

bool isValidShangid(const QString &id)
{
    if (id.size() != kIdLength)
        return false;
    for (const QChar c : id) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString shangid(const QString &link)
{
    const QString text = link + QLatin1String("&&&");
    const QString id = config::textBetween(text, QStringLiteral("detail/"), QStringLiteral("&&&"));
    if (!id.isEmpty())
        return id;
    return config::textBetween(text, QStringLiteral("productId="), QStringLiteral("&&&"));
}

} // namespace engine
