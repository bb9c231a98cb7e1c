#pragma once
// The rules of the passed-list fetcher as plain functions: what a page that
// has finished loading means, the addresses it loads, and the reading of the
// member wait-list pages. ThroughWebview acts on the results.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class MyCookieJar;
class QNetworkCookieJar;

namespace passed {

// What a finished page is, in the order the markers are tested.
enum class FetchedPage {
    None,       // none of the markers: ignored
    LoginForm,  // the site's login form: fill and submit it
    PassedList, // holds passed rows: hand the page over (once per period)
    LoggedIn,   // holds the logout link: report the login (once)
    WaitList    // the coupon box without rows: scan the wait-list pages
};

FetchedPage classifyFetchedPage(const QString &html);

// Whether a page of this kind shows that the account is logged in: the
// logout link, and the member pages (passed list, coupon box) that the site
// serves only to a logged-in account. A period's load can replace the page
// that follows the login form's submission; the passed list it lands on then
// is the first proof of the login.
bool showsLogin(FetchedPage page);

// Login forms the fetcher fills and submits in one period; a form that keeps
// coming back after that waits for the next period.
constexpr int kLoginTriesPerPeriod = 3;

// The timer period for a period in seconds: at least one second, and never
// beyond what a millisecond timer can hold.
int periodMs(int seconds);

// A period changed while the fetcher waits: the time left until the next
// fetch, counted from the start of the current period (at once when the new
// period is already over).
int delayAfterPeriodChange(qint64 elapsedMs, int newPeriodMs);

// siteRoot + "/user/freegain?s=1&tx=1".
QString passedListAddress(const QString &siteRoot);

// The number of wait-list pages announced on the page: the text between
// "当前&nbsp;<label>1</label>/" and "&nbsp;页". No text, no number or 0
// counts as 1; a negative count is returned as it is (no page is scanned).
int waitListPageCount(const QString &html);
// "http://" + memberHost + "/buyer/join/wait_list//<index>0".
QString waitListAddress(const QString &memberHost, int index);
// The member name of a wait-list page (between "您好！<span>" and "</span>").
QString waitListMember(const QString &body);
// The product links of a wait-list page: in every piece after a
// "comment-info", the text between the first "<a href=\"" and the next
// "\" tar".
QStringList waitListLinks(const QString &body);
// Appends member + "&&" + link for every link whose trimmed text is not
// empty and that no entry of the list equals; returns the number appended.
int appendWaitListEntries(QStringList &list, const QString &member, const QStringList &links);

// A new jar holding copies of the cookies that source returns for url, each
// keeping its domain, stored for url. The caller owns the jar.
MyCookieJar *copyCookies(const QNetworkCookieJar &source, const QUrl &url);

} // namespace passed
