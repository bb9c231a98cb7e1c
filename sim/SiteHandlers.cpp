/*
 * Turns one incoming request into a Reply. endpointOf classifies the method and path into an
 * Endpoint, and handle dispatches to the handler for that endpoint. Each handler reads or changes
 * SiteState and renders HTML through pages, or JSON for the apply and admin answers.
 * replacesAnswer and faultReply build the substitute answer when an injected fault takes the place
 * of normal handling. Sessions travel as the kSessionCookie cookie; the account and token in
 * Incoming come from it.
 */
#include "SiteHandlers.h"

#include "ListingQuery.h"
#include "Pages.h"
#include "SiteState.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace sim {

namespace {

// One page size is shared by the passed list's count of wait pages and by the wait list's slicing,
// so the two always agree.
constexpr int kWaitPageSize = 5;

const QRegularExpression &detailPath()
{
    // Anchored, so only exactly six digits after "detail/" match, with nothing after them.
    static const QRegularExpression re(QStringLiteral("^/free/product/detail/(\\d{6})$"));
    return re;
}

const QRegularExpression &waitListPath()
{
    // The number before the final "0" is a zero-based page index. For example, "//20" captures 2
    // and "//00" captures 0. "//0" alone does not match, because \d+ needs a digit before the
    // trailing 0.
    static const QRegularExpression re(QStringLiteral("^/buyer/join/wait_list//(\\d+)0$"));
    return re;
}

QByteArray sessionCookie(const QString &token)
{
    // The token goes into the header as Latin-1, so it must hold only Latin-1 characters to
    // survive unchanged.
    return QByteArray(SiteHandlers::kSessionCookie) + '=' + token.toLatin1() + "; Path=/; HttpOnly";
}

// A host name (with port) as the QQ return page may repeat it in script.
QString hostOnly(const QString &text)
{
    QString out = text;
    // Everything except letters, digits, dots, colons and hyphens is dropped. For example,
    // a.b:80"<x> becomes a.b:80x.
    out.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.:-]")));
    return out;
}

} // namespace

Reply Reply::html(const QString &page, int status)
{
    Reply r;
    r.status = status;
    r.body = page.toUtf8();
    return r;
}

Reply Reply::json(const QByteArray &text)
{
    Reply r;
    r.body = text;
    r.contentType = "application/json; charset=utf-8";
    return r;
}

Reply Reply::redirect(const QString &location)
{
    Reply r;
    r.status = 302;
    // A 302 carries only a Location header. Callers add further headers such as Set-Cookie to the
    // returned Reply.
    r.headers.append({"Location", location.toUtf8()});
    return r;
}

Endpoint SiteHandlers::endpointOf(const QString &method, const QString &path)
{
    // The checks run in order and the first match wins. Login page, home, listing, detail, passed
    // list, wait list and QQ return match any method, while dologin, apply and authorize need
    // POST; a GET to those falls through to Other.
    const bool post = method == QLatin1String("POST");
    if (path == QLatin1String("/user/login"))
        return Endpoint::LoginPage;
    if (path == QLatin1String("/user/dologin") && post)
        return Endpoint::LoginSubmit;
    if (path == QLatin1String("/") || path == QLatin1String("/user/LoginWindows"))
        return Endpoint::Home;
    // Only the path is tested here, with an empty query, so any query string on a listing path
    // still counts as Listing.
    if (ListingQuery::fromRequest(path, {}))
        return Endpoint::Listing;
    if (detailPath().match(path).hasMatch() || path == QLatin1String("/free/product/detail"))
        return Endpoint::Detail;
    if (path == QLatin1String("/ajaxhandle/applyfreegain") && post)
        return Endpoint::Apply;
    if (path == QLatin1String("/user/freegain"))
        return Endpoint::PassedList;
    if (waitListPath().match(path).hasMatch())
        return Endpoint::WaitList;
    if (path == QLatin1String("/oauth/show") || (path == QLatin1String("/oauth/authorize") && post))
        return Endpoint::QqLogin;
    if (path == QLatin1String("/qq/login"))
        return Endpoint::QqReturn;
    return Endpoint::Other;
}

QMap<QString, QString> SiteHandlers::parseForm(const QByteArray &text)
{
    QMap<QString, QString> out;
    // Empty pieces, such as those from "a=1&&b=2" or a trailing "&", are skipped.
    for (QByteArray pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        // Plus signs become spaces before percent-decoding, so a literal "%2B" still decodes to
        // "+".
        pair.replace('+', ' ');
        const int eq = pair.indexOf('=');
        // A piece without "=" becomes a key with an empty value.
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // QMap::insert overwrites an existing key, so a repeated key keeps its last value.
        out.insert(QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value));
    }
    return out;
}

Reply SiteHandlers::handle(Endpoint endpoint, const Incoming &in, bool noPageCount)
{
    switch (endpoint) {
    case Endpoint::LoginPage:
        return Reply::html(pages::login());
    case Endpoint::LoginSubmit:
        return loginSubmit(in);
    case Endpoint::Home:
        // /user/LoginWindows shares the Home endpoint but only redirects to "/". Only "/" itself
        // renders the home page.
        if (in.path != QLatin1String("/"))
            return Reply::redirect(QStringLiteral("/"));
        return Reply::html(pages::home(in.account));
    case Endpoint::Listing:
        return listing(in, noPageCount);
    case Endpoint::Detail:
        return detail(in);
    case Endpoint::Apply:
        return apply(in);
    case Endpoint::PassedList:
        return passedList(in);
    case Endpoint::WaitList:
        return waitList(in);
    case Endpoint::QqLogin:
        // QqLogin covers two routes: POST is the authorize form, anything else is /oauth/show.
        return in.method == QLatin1String("POST") ? qqAuthorize(in) : qqShow(in);
    case Endpoint::QqReturn:
        return qqReturn(in);
    case Endpoint::Other:
        break;
    }
    // Endpoint::Other paths are matched here by exact path, and the admin pass route only by POST.
    if (in.path == QLatin1String("/user/logout"))
        return logout(in);
    if (in.path == QLatin1String("/shop/"))
        return Reply::html(pages::shop());
    if (in.path == QLatin1String("/admin/pass") && in.method == QLatin1String("POST"))
        return adminPass(in);
    if (in.path == QLatin1String("/admin")) {
        QList<QPair<Application, Product>> list;
        // An application whose product is unknown is paired with a product that has an empty id.
        for (const Application &a : m_state.applications())
            list.append({a, m_state.product(a.productId)});
        return Reply::html(pages::admin(list));
    }
    return Reply::html(pages::notFound(), 404);
}

bool SiteHandlers::replacesAnswer(const Fault &fault)
{
    // Delays, dropped markers and missing page counts change a normal answer rather than replacing
    // it, so they are not counted here.
    return fault.httpStatus > 0 || fault.emptyBody || fault.notJson || !fault.body.isEmpty() ||
           fault.loginBoxError || fault.emptyLoginBox;
}

Reply SiteHandlers::faultReply(Endpoint endpoint, const Fault &fault)
{
    // The checks follow the same precedence as the fields in replacesAnswer. If several are set,
    // the first one wins.
    if (fault.httpStatus > 0)
        return Reply::html(pages::errorPage(fault.httpStatus), fault.httpStatus);
    if (fault.emptyBody)
        return Reply::html(QString());
    if (fault.notJson)
        return Reply::html(pages::busy());
    if (!fault.body.isEmpty())
        return endpoint == Endpoint::Apply ? Reply::json(fault.body)
                                           : Reply::html(QString::fromUtf8(fault.body));
    if (fault.loginBoxError)
        return Reply::html(pages::loginBoxError());
    // This is reached when none of the earlier fields is set, which for a replacing fault leaves
    // emptyLoginBox.
    return Reply::html(pages::emptyLoginBox());
}

Reply SiteHandlers::loginSubmit(const Incoming &in)
{
    const QMap<QString, QString> form = parseForm(in.body);
    const QString token =
        m_state.login(form.value(QStringLiteral("account")), form.value(QStringLiteral("password")));
    // An empty token means the login was refused. The failure page goes out with status 200 and no
    // cookie.
    if (token.isEmpty())
        return Reply::html(pages::loginFailed());
    Reply r = Reply::redirect(QStringLiteral("/"));
    r.headers.append({"Set-Cookie", sessionCookie(token)});
    return r;
}

Reply SiteHandlers::logout(const Incoming &in)
{
    m_state.closeSession(in.token);
    Reply r = Reply::redirect(QStringLiteral("/user/login"));
    // An empty value with Max-Age=0 makes the client delete the session cookie. The server-side
    // session is closed just before.
    r.headers.append({"Set-Cookie", QByteArray(kSessionCookie) + "=; Path=/; Max-Age=0; HttpOnly"});
    return r;
}

Reply SiteHandlers::listing(const Incoming &in, bool noPageCount)
{
    // The optional is dereferenced without a check, so this handler expects a path that endpointOf
    // classed as Listing.
    const ListingQuery query = *ListingQuery::fromRequest(in.path, in.query);
    // A missing, non-numeric, zero or negative pg gives page 1. For example, "pg=abc" converts to
    // 0, which becomes 1.
    const int page = qMax(1, in.query.value(QStringLiteral("pg")).toInt());
    const QList<Product> items = m_state.listingPage(query, page);
    return Reply::html(
        pages::listing(query, items, page, m_state.pageCount(query), !noPageCount, in.account));
}

Reply SiteHandlers::detail(const Incoming &in)
{
    // Imported links may name the product as "detail?productId=NNNNNN".
    const QString id = in.path == QLatin1String("/free/product/detail")
                           ? in.query.value(QStringLiteral("productId"))
                           : detailPath().match(in.path).captured(1);
    const Product product = m_state.product(id);
    // An unknown id, or a query form without productId, yields a product with an empty id and a
    // 404.
    if (product.id.isEmpty())
        return Reply::html(pages::notFound(), 404);
    const auto account = m_state.account(in.account);
    // Without a session, or with an unknown account, the page gets no bindings to offer.
    const QList<Binding> bindings = account ? account->bindings : QList<Binding>();
    return Reply::html(pages::detail(product, in.account, bindings, m_state.links()));
}

Reply SiteHandlers::apply(const Incoming &in)
{
    const QMap<QString, QString> form = parseForm(in.body);
    // The form fields productid, md and tbpkid go to the state as received. The state decides
    // success, message and error code.
    const ApplyAnswer answer =
        m_state.apply(in.account, form.value(QStringLiteral("productid")), form.value(QStringLiteral("md")),
                      form.value(QStringLiteral("tbpkid")));
    const QJsonObject json{{QStringLiteral("success"), answer.success},
                           {QStringLiteral("msg"), answer.msg},
                           {QStringLiteral("errorcode"), answer.errorcode}};
    // Compact output gives a one-line JSON object with exactly the three keys success, msg and
    // errorcode.
    return Reply::json(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

Reply SiteHandlers::passedList(const Incoming &in)
{
    // Without a session the passed and wait lists redirect to the login page instead of rendering.
    if (in.account.isEmpty())
        return Reply::redirect(QStringLiteral("/user/login"));
    QList<Product> passed;
    int pending = 0;
    for (const Application &a : m_state.applications()) {
        if (a.account != in.account)
            continue;
        if (a.passed)
            passed.append(m_state.product(a.productId));
        else
            ++pending;
    }
    // Rounds up, with at least one page. For example, 7 pending gives (7+4)/5 = 2, and 0 pending
    // gives 1.
    const int waitPages = qMax(1, (pending + kWaitPageSize - 1) / kWaitPageSize);
    return Reply::html(pages::passedList(in.account, passed, waitPages, m_state.links()));
}

Reply SiteHandlers::waitList(const Incoming &in)
{
    if (in.account.isEmpty())
        return Reply::redirect(QStringLiteral("/user/login"));
    const int index = waitListPath().match(in.path).captured(1).toInt();
    QList<Product> pending;
    for (const Application &a : m_state.applications()) {
        if (a.account == in.account && !a.passed)
            pending.append(m_state.product(a.productId));
    }
    const int pages = qMax(1, (int(pending.size()) + kWaitPageSize - 1) / kWaitPageSize);
    // For example, index 2 takes pending items 10 to 14 and is shown as page 3. An index past the
    // end gives an empty page.
    const QList<Product> items = pending.mid(index * kWaitPageSize, kWaitPageSize);
    return Reply::html(pages::waitList(in.account, items, index + 1, pages, m_state.links()));
}

Reply SiteHandlers::qqShow(const Incoming &in)
{
    // Only the site's own client id gets the login form; any other id gets the client-error page.
    if (in.query.value(QStringLiteral("client_id")) != SiteState::qqClientId())
        return Reply::html(pages::qqClientError());
    // window and refhost are appended even when absent, as empty values, so the authorize form
    // always carries both.
    const QString redirect = in.query.value(QStringLiteral("redirect_uri")) + QStringLiteral("&window=") +
                             in.query.value(QStringLiteral("window")) + QStringLiteral("&refhost=") +
                             in.query.value(QStringLiteral("refhost"));
    return Reply::html(pages::qqLogin(SiteState::qqClientId(), redirect, QString()));
}

Reply SiteHandlers::qqAuthorize(const Incoming &in)
{
    const QMap<QString, QString> form = parseForm(in.body);
    const QString redirect = form.value(QStringLiteral("redirect_uri"));
    // Codes go back only to this site's own return address.
    if (!redirect.startsWith(m_state.links().root + QStringLiteral("/qq/login?")))
        return Reply::html(pages::qqClientError());
    // An empty code re-shows the login form with a notice and the same redirect, so the user can
    // try another account.
    const QString code = m_state.issueQqCode(form.value(QStringLiteral("account")));
    if (code.isEmpty())
        return Reply::html(
            pages::qqLogin(SiteState::qqClientId(), redirect, QStringLiteral("帐号不存在，请重新输入")));
    // The redirect already holds a "?" from the check above, so the code is appended with "&".
    return Reply::redirect(redirect + QStringLiteral("&code=") + code);
}

Reply SiteHandlers::qqReturn(const Incoming &in)
{
    const QString account = m_state.redeemQqCode(in.query.value(QStringLiteral("code")));
    // An empty, unknown or already-redeemed code yields a 400 error page and no session.
    if (account.isEmpty())
        return Reply::html(pages::errorPage(400), 400);
    Reply r = Reply::html(
        pages::qqReturn(m_state.links().root, hostOnly(in.query.value(QStringLiteral("refhost")))));
    // Redeeming a code opens a fresh session for its account, and the page sets its cookie.
    r.headers.append({"Set-Cookie", sessionCookie(m_state.openSession(account))});
    return r;
}

Reply SiteHandlers::adminPass(const Incoming &in)
{
    const QMap<QString, QString> form = parseForm(in.body);
    const bool ok =
        m_state.markPassed(form.value(QStringLiteral("account")), form.value(QStringLiteral("productid")));
    // The /admin page's button sends back and always returns to /admin, whether or not marking
    // succeeded. Callers without back get a JSON result.
    if (form.contains(QStringLiteral("back"))) // the button of the /admin page
        return Reply::redirect(QStringLiteral("/admin"));
    return Reply::json(ok ? QByteArray("{\"success\":true}")
                          : QByteArray("{\"success\":false,\"msg\":\"unknown account or product\"}"));
}

} // namespace sim
