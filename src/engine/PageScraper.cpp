/*
 * Cuts listing pages and product links at literal markers. parsePageCount reads the number of the
 * last page link, and listingArea cuts out a directory kind's product list. splitListingProducts
 * walks the product markers inside that area and collects ids, and shangid reads an id from a
 * link. Directory kinds differ only in their markers and in how a piece yields its id: kind 1
 * reads it from the detail link inside the piece, and the other kinds take the first six
 * characters after the marker.
 */
#include "engine/PageScraper.h"

#include "config/MarkerText.h"

#include <QDebug>

namespace engine {
namespace {

const QString kPageMarker = QStringLiteral("class=\"page\">");
const QString kLinkEnd = QStringLiteral("</a>");
const QString kSupplierIdLink = QStringLiteral("ef=/free/product/detail/");
const QString kBlank = QStringLiteral(" ");
constexpr int kIdLength = 6;

// Every case where no count can be read logs the same line and gives 0.
int noPageCount()
{
    qDebug().noquote() << QStringLiteral("没有找到总页数,因此退出");
    return 0;
}

// The id of one product piece (the text between two product markers).
QString pieceId(const QString &area, int from, int to, int dirType)
{
    // Kind 1 takes the text between the detail-link marker and the next blank, searched only
    // inside this piece.
    if (dirType == 1)
        return markertext::between(QStringView(area).mid(from, to - from), kSupplierIdLink, kBlank);
    // Takes at most six characters; a shorter piece gives a short id, which fails validation.
    return area.mid(from, qMin(kIdLength, to - from));
}

} // namespace

int parsePageCount(const QString &html, bool limitOn, const QString &limitText)
{
    // lastIndexOf, so only the last such link on the page is read.
    const int at = html.lastIndexOf(kPageMarker);
    if (at < 0)
        return noPageCount();
    // Searched from the marker on; -1 when no "</a>" follows it.
    const int end = html.indexOf(kLinkEnd, at);
    if (end <= at)
        return noPageCount();
    // "</a>" cannot start inside the marker, so it ends at or after from.
    const int from = at + kPageMarker.size();
    // Link text that is not a number reads as 0 and so counts as no count; "12" gives 12.
    int count = html.mid(from, end - from).toInt(nullptr, 10);
    if (count == 0)
        return noPageCount();
    // The limit only lowers the count. For example, count 12 with limit " 5 " gives 5, while a
    // limit that is not a number gives 0 and then the "below 1" exit.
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

QStringList listingAreaEnds(int dirType)
{
    if (dirType == 2 || dirType == 3)
        return {QStringLiteral("class=\"try_cutPage\">")};
    return {QStringLiteral("<!-- E  产品列表 -->"), QStringLiteral("<!-- E 产品列表 -->")};
}

QString listingArea(const QString &html, int dirType)
{
    const QString begin = listingAreaBegin(dirType);
    const int at = int(markertext::indexOf(html, begin, 0));
    // A begin marker at position 0 is treated like a missing one.
    if (at <= 0)
        return QString();
    const int from = at + begin.size();
    // The end markers in their order: the first one found after the begin
    // marker closes the area.
    for (const QString &end : listingAreaEnds(dirType)) {
        const int to = int(markertext::indexOf(html, end, from));
        if (to >= 0)
            return markertext::unquotedTrimmed(QStringView(html).mid(from, to - from));
    }
    return QString();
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
    // The count starts at 1 for the text before the first marker, so k markers log k + 1 pieces.
    result.pieceCount = 1;
    // One walk over the markers, front to back: it counts every piece and
    // reads ids up to the first invalid one. The text before the first
    // marker is no product.
    int at = int(markertext::indexOf(area, marker, 0));
    while (at >= 0) {
        ++result.pieceCount;
        const int from = at + marker.size();
        const int next = int(markertext::indexOf(area, marker, from));
        // After an invalid id no more ids are read, but the walk goes on counting pieces.
        if (!result.invalid) {
            // Each piece runs from after its marker to the next marker, or to the end of the area.
            const QString id = pieceId(area, from, next < 0 ? area.size() : next, dirType);
            if (isValidShangid(id)) {
                result.ids << id;
            } else {
                result.invalid = true;
                result.invalidId = id;
            }
        }
        at = next;
    }
    qDebug().noquote() << QStringLiteral("当前页面商品总数为%1").arg(result.pieceCount);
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
    // The appended "&&&" gives between an end mark at the link's end, so the id takes everything
    // after "detail/" or "productId=".
    const QString text = link + QLatin1String("&&&");
    const QString id = markertext::between(text, QStringLiteral("detail/"), QStringLiteral("&&&"));
    if (!id.isEmpty())
        return id;
    return markertext::between(text, QStringLiteral("productId="), QStringLiteral("&&&"));
}

} // namespace engine
