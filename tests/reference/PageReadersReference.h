/*
 * Text-marker readers for the shop's detail and listing pages, built on textBetween, which takes
 * the text between the first start marker and the next end marker. parseDetailPage fills a
 * ProductDetail from fixed markers, reading the binding id directly or from the page's JSON
 * binding list. For listings, parsePageCount reads the last pagination link, listingArea cuts out
 * the product area for a directory type, and splitListingProducts collects six-digit ids until one
 * fails isValidShangid.
 */
#pragma once
// The page readers as they were before their rewrite for speed (six marker
// searches from the start of the page, the listing area copied three times),
// kept unchanged as the reference that the differential tests compare the
// program's readers with.

#include "engine/ListingProducts.h"
#include "engine/ProductDetail.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>

namespace pagereference {

using engine::ListingProducts;
using engine::ProductDetail;

inline QString textBetween(const QString &src, const QString &start, const QString &end)
{
    const int at = src.indexOf(start);
    // A start marker at index 0 counts as not found. Quotes are removed and blanks trimmed: in
    // <p>n="42" </p> with n= and </p> the result is 42.
    if (at <= 0)
        return QString();
    const int from = at + start.size();
    const int to = src.indexOf(end, from);
    if (to < 0)
        return QString();
    return src.mid(from, to - from).remove(QLatin1Char('"')).trimmed();
}

// Declared ahead because parseDetailPage and splitListingProducts use them before their
// definitions.
inline QString tbpkidForMember(const QString &html, const QString &boundMember);
inline bool isValidShangid(const QString &id);

namespace detail {

constexpr int kMaxFieldLength = 100;
constexpr int kShortTitleLength = 15;
constexpr int kShortNumberLength = 10;

QString between(const QString &html, const char *begin, const char *end)
{
    return textBetween(html, QString::fromUtf8(begin), QString::fromUtf8(end));
}

QString capped(const QString &text, int keep)
{
    // Only text over 100 characters is cut, and then to keep characters: a 120-character title
    // keeps 15, a 100-character one stays whole.
    return text.size() > kMaxFieldLength ? text.left(keep) : text;
}

// A JSON number that is a whole number, as decimal text; "0" for anything
// else. Read as 64 bits: binding ids need not fit 32.
QString jsonIntegerText(const QJsonValue &value)
{
    const double number = value.toDouble(0.5);
    // The fallback 0.5 is no whole number, and the 9.2e18 bound keeps the cast inside qint64: 12.0
    // gives "12", while 12.5 or the string "12" give "0".
    if (!value.isDouble() || std::floor(number) != number || std::fabs(number) >= 9.2e18)
        return QStringLiteral("0");
    return QString::number(static_cast<qint64>(number));
}

QString readTitle(const QString &html, const QString &shopHome)
{
    QString title = between(html, "summary-title\">", "</h1>")
                        .remove(QStringLiteral("<h1>"), Qt::CaseInsensitive)
                        .trimmed();
    if (title.isEmpty()) {
        // The shop link: its text follows the shop's home address.
        title = between(html, "get=\"_blank\" href=\"", "<i cla");
        // Both forms of the link ending after the shop's home address are removed, whichever one
        // the page uses.
        title = title.remove(shopHome + QLatin1Char('>')).trimmed();
        title = title.remove(shopHome + QLatin1String(" rel=nofollow>")).trimmed();
    }
    return capped(title, kShortTitleLength);
}

QString readFenshu(const QString &html)
{
    // Three markers are tried in turn; the first non-empty result wins.
    QString fenshu = between(html, "n>提供份数 <em>", "</em>");
    if (fenshu.isEmpty())
        fenshu = between(html, "class=\"strong-text\">", "</strong>");
    if (fenshu.isEmpty())
        fenshu = between(html, "<span>剩余份数 <em>", "</em>");
    return capped(fenshu, kShortNumberLength);
}

} // namespace detail

using namespace detail;

inline ProductDetail parseDetailPage(const QString &html, const QString &boundMember, const QString &shopHome)
{
    ProductDetail detail;
    detail.md = between(html, "data-md=\"", "\" data");
    if (boundMember.isEmpty())
        detail.tbpkid = between(html, "tbpkid&quot;:", ",");
    else
        detail.tbpkid = tbpkidForMember(html, boundMember);
    // Up to the first "." after the marker: 39.90 gives 39.
    detail.price = between(html, "下单金额 ￥<em>", ".").trimmed();
    detail.title = readTitle(html, shopHome);
    detail.fenshu = readFenshu(html);
    detail.renshu = capped(between(html, "</b>人关注，<b>", "</b>"), kShortNumberLength);
    return detail;
}

inline QString tbpkidForMember(const QString &html, const QString &boundMember)
{
    // The attribute holds JSON with &quot; entities, and restoring the quotes makes it parseable;
    // unparseable text or anything but an array gives an empty id.
    const QString bound =
        between(html, "data-tbbound=\"", "\" dat").replace(QLatin1String("&quot;"), QLatin1String("\""));
    qDebug().noquote() << QStringLiteral("tbpstr") << bound;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bound.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return QString();

    QString tbpkid;
    const QJsonArray bindings = document.array();
    for (const QJsonValue &element : bindings) {
        const QJsonObject binding = element.toObject();
        const QString account = binding.value(QLatin1String("tbaccount")).toString();
        qDebug().noquote() << QStringLiteral("accoutstr") << account << boundMember;
        // There is no break, so when several bindings name the member, the last one's id is
        // returned.
        if (account == boundMember)
            tbpkid = jsonIntegerText(binding.value(QLatin1String("tbpkid")));
    }
    return tbpkid;
}

namespace listing {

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
    // Supplier listings take the id from the detail link inside the piece; the others take its
    // first six characters, fewer if the piece is shorter.
    if (dirType == 1)
        return textBetween(area.mid(from, to - from), kSupplierIdLink, QStringLiteral(" "));
    return area.mid(from, qMin(kIdLength, to - from));
}

} // namespace listing

using namespace listing;

inline int parsePageCount(const QString &html, bool limitOn, const QString &limitText)
{
    // The last pagination marker is used; its link text up to the next </a> is read as a decimal
    // count, and unreadable text gives 0.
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
        // An unreadable limit reads as 0 and so ends with 0: count 12 with limit "5" gives 5, with
        // limit "abc" gives 0.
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

inline QString listingAreaBegin(int dirType)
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

inline QString listingAreaEnd(int dirType)
{
    if (dirType == 2 || dirType == 3)
        return QStringLiteral("class=\"try_cutPage\">");
    return QStringLiteral("<!-- E  产品列表 -->");
}

inline QString listingArea(const QString &html, int dirType)
{
    return textBetween(html, listingAreaBegin(dirType), listingAreaEnd(dirType));
}

inline QString productMarker(int dirType)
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

inline ListingProducts splitListingProducts(const QString &area, int dirType)
{
    const QString marker = productMarker(dirType);
    ListingProducts result;
    // The text before the first marker counts as a piece too: three markers give 4, though at most
    // three ids are read.
    result.pieceCount = area.count(marker) + 1;
    qDebug().noquote() << QStringLiteral("当前页面商品总数为%1").arg(result.pieceCount);

    // Walk the markers once, front to back; the text before the first
    // marker is no product.
    int at = area.indexOf(marker);
    while (at >= 0) {
        const int from = at + marker.size();
        const int next = area.indexOf(marker, from);
        const QString id = pieceId(area, from, next < 0 ? area.size() : next, dirType);
        // The walk stops at the first invalid id and records it; ids read before it stay in the
        // result.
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

inline bool isValidShangid(const QString &id)
{
    if (id.size() != kIdLength)
        return false;
    for (const QChar c : id) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

inline QString shangid(const QString &link)
{
    // The appended &&& makes the end marker always present, so the id runs to the link's end:
    // x/detail/123456 gives 123456, and a link without detail/ falls back to the text after
    // productId=.
    const QString text = link + QLatin1String("&&&");
    const QString id = textBetween(text, QStringLiteral("detail/"), QStringLiteral("&&&"));
    if (!id.isEmpty())
        return id;
    return textBetween(text, QStringLiteral("productId="), QStringLiteral("&&&"));
}

} // namespace pagereference
