/*
 * Holds the network-free rules for fetching the passed list and the wait list. They sort a fetched
 * page by the markers it contains, do the timer arithmetic, build list addresses, and pull the
 * member name, page count and item links out of wait-list HTML. appendWaitListEntries joins a
 * member name and links into entries of the form member&&link. copyCookies builds a new
 * MyCookieJar that holds the cookies one jar has for an address.
 */
#include "passed/FetcherRules.h"

#include "account/LoginRules.h"
#include "account/MyCookieJar.h"
#include "config/ConfigSk.h"

#include <QNetworkCookie>

#include <climits>

namespace passed {

namespace {

const QString kPassedRowMarker = QStringLiteral("<tr data-prod=");
const QString kCouponMarker = QStringLiteral("试用通过券活动");

const QString kPageCountStart = QStringLiteral("当前&nbsp;<label>1</label>/");
const QString kPageCountEnd = QStringLiteral("&nbsp;页");
const QString kMemberStart = QStringLiteral("您好！<span>");
const QString kMemberEnd = QStringLiteral("</span>");
const QString kItemMarker = QStringLiteral("comment-info");
const QString kLinkStart = QStringLiteral("<a href=\"");
const QString kLinkEnd = QStringLiteral("\" tar");

} // namespace

FetchedPage classifyFetchedPage(const QString &html)
{
    // The first marker found, in this order, decides the kind. A page that holds both the login
    // form and passed rows therefore counts as a login form.
    if (html.contains(account::loginFormMarker()))
        return FetchedPage::LoginForm;
    if (html.contains(kPassedRowMarker))
        return FetchedPage::PassedList;
    if (html.contains(account::logoutLinkMarker()))
        return FetchedPage::LoggedIn;
    if (html.contains(kCouponMarker))
        return FetchedPage::WaitList;
    return FetchedPage::None;
}

bool showsLogin(FetchedPage page)
{
    // Every kind except LoginForm and None counts as a signed-in page.
    return page == FetchedPage::PassedList || page == FetchedPage::LoggedIn || page == FetchedPage::WaitList;
}

int periodMs(int seconds)
{
    // Seconds are clamped to 1 through INT_MAX/1000 (2147483), so the product cannot overflow. For
    // example, 0 gives 1000 and 5 gives 5000.
    const int limit = INT_MAX / 1000;
    return qBound(1, seconds, limit) * 1000;
}

int delayAfterPeriodChange(qint64 elapsedMs, int newPeriodMs)
{
    if (elapsedMs < 0)
        elapsedMs = 0;
    // A negative elapsed time counts as 0, which gives the full period. With a new period of
    // 10000, 4000 elapsed gives a delay of 6000, and 12000 elapsed gives 0, meaning at once.
    return elapsedMs >= newPeriodMs ? 0 : int(newPeriodMs - elapsedMs);
}

QString passedListAddress(const QString &siteRoot)
{
    return siteRoot + QStringLiteral("/user/freegain?s=1&tx=1");
}

int waitListPageCount(const QString &html)
{
    bool ok = false;
    const int count = ConfigSk::textBetween(html, kPageCountStart, kPageCountEnd).toInt(&ok, 10);
    // Text that does not parse as a decimal number, or a count of zero, gives 1 page. "3" gives 3.
    return (!ok || count == 0) ? 1 : count;
}

QString waitListAddress(const QString &memberHost, int index)
{
    return QStringLiteral("http://") + memberHost +
           QStringLiteral("/buyer/join/wait_list//%1%2").arg(index).arg(0);
}

QString waitListMember(const QString &body)
{
    return ConfigSk::textBetween(body, kMemberStart, kMemberEnd);
}

QStringList waitListLinks(const QString &body)
{
    QStringList links;
    QStringList pieces = body.split(kItemMarker, Qt::KeepEmptyParts, Qt::CaseSensitive);
    // The first piece is the text before the first item marker and holds no item. split always
    // returns at least one piece, so the list is never empty when it is removed.
    pieces.removeFirst();
    for (const QString &piece : qAsConst(pieces)) {
        const int start = piece.indexOf(kLinkStart);
        if (start < 0)
            continue;
        // A link runs from just after the first `<a href="` in the piece to the next `" tar`. A
        // piece that lacks either marker yields no link.
        const int from = start + kLinkStart.size();
        const int end = piece.indexOf(kLinkEnd, from);
        if (end < 0)
            continue;
        links << piece.mid(from, end - from);
    }
    return links;
}

int appendWaitListEntries(QStringList &list, const QString &member, const QStringList &links)
{
    int appended = 0;
    for (const QString &link : links) {
        // A link that is empty after trimming, or equal to an entry already in the list, is
        // skipped. Every other link is added as the member, then "&&", then the link. The return
        // value counts only the links added.
        if (link.trimmed().isEmpty() || list.contains(link))
            continue;
        list << member + QStringLiteral("&&") + link;
        ++appended;
    }
    return appended;
}

MyCookieJar *copyCookies(const QNetworkCookieJar &source, const QUrl &url)
{
    QList<QNetworkCookie> copies;
    for (const QNetworkCookie &cookie : source.cookiesForUrl(url)) {
        // Each cookie is rebuilt by parsing its full raw form, and the rebuilt cookie is given the
        // source cookie's domain.
        for (QNetworkCookie copy : QNetworkCookie::parseCookies(cookie.toRawForm(QNetworkCookie::Full))) {
            copy.setDomain(cookie.domain());
            copies << copy;
        }
    }
    // The jar is created without a parent, and it receives every rebuilt cookie under the given
    // address.
    auto *jar = new MyCookieJar;
    jar->setCookiesFromUrl(copies, url);
    return jar;
}

} // namespace passed
