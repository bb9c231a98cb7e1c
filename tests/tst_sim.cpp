// The simulated trial site: every address answers with the markers that the
// program reads, as a web view serialises the page; sessions live in one
// cookie; faults and the request log do what tests rely on.

#include "SimSite.h"
#include "testutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

// Checks a simulated trial site end to end. Each test function sends blocking HTTP requests or
// loads pages through Qt's web-view classes, then compares the markers in the answers with what
// the SimSite object says it should serve. One SimSite is started in initTestCase, has its faults
// cleared before every test function, and is stopped at the end. Tests that need fresh failure
// counters, their own shutdown or a second seed start a separate SimSite. A session exists only as
// the cookie kept by one QNetworkAccessManager, so each login, and each account in a test, gets
// its own manager.
Q_DECLARE_METATYPE(sim::Fault)
Q_DECLARE_METATYPE(sim::Endpoint)

namespace {

// What send reports about one reply. Headers that are absent read as empty byte arrays. A reply
// without an HTTP status, such as one cut off by the timeout, has status 0.
struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray location;
    QByteArray setCookie;
    // Wall time from just before the request is issued until the reply finishes or the 15 s cap
    // ends the wait. Tests compare it with fault delays and slow thresholds.
    qint64 ms = 0;
};

// Issues a GET when postBody is null and a POST otherwise, and blocks in a local event loop until
// the reply finishes or 15 s pass. The form content type is set on GETs too. Cookies set by
// earlier answers go out through nam's jar, so calls on one manager share a session.
Answer send(QNetworkAccessManager &nam, const QString &url, const QByteArray &postBody = QByteArray())
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded; charset=UTF-8");
    QElapsedTimer clock;
    clock.start();
    // isNull rather than isEmpty: only the default argument means GET, so an empty but non-null
    // QByteArray is still posted.
    QNetworkReply *reply = postBody.isNull() ? nam.get(request) : nam.post(request, postBody);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The cap makes a silent site end the wait instead of hanging the test; whatever the reply
    // holds by then is read below.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    a.ms = clock.elapsed();
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.body = reply->readAll();
    a.location = reply->rawHeader("Location");
    a.setCookie = reply->rawHeader("Set-Cookie");
    // The reply belongs to nam's machinery, so it is released later instead of being deleted while
    // Qt may still touch it.
    reply->deleteLater();
    return a;
}

// Builds a URL-encoded form body in the given order. Keys and values are percent-encoded as UTF-8,
// so {{"account","a b"},{"password","x&y"}} gives account=a%20b&password=x%26y. An empty value
// still yields "key=".
QByteArray form(const QList<QPair<QString, QString>> &fields)
{
    QByteArray out;
    // The separator is chosen by whether anything has been written yet, so there is no leading
    // '&'.
    for (const auto &f : fields)
        out += (out.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(f.first) + '=' +
               QUrl::toPercentEncoding(f.second);
    return out;
}

// Returns only the status of the login POST: 302 means accepted, and a rejected login answers 200
// with the form again (see TstSim::login). The session cookie stays in nam.
int logIn(QNetworkAccessManager &nam, const QString &root, const QString &name, const QString &password)
{
    return send(nam, root + "/user/dologin", form({{"account", name}, {"password", password}})).status;
}

// The page as a web view serialises it, loaded with the cookies of nam.
QString pageHtml(QNetworkAccessManager *nam, const QString &url)
{
    // The page sends its requests through nam, so it sees the same cookies as plain send calls on
    // that manager, and any cookies it receives are kept there.
    QWebPage page;
    page.setNetworkAccessManager(nam);
    QSignalSpy done(&page, &QWebPage::loadFinished);
    page.mainFrame()->load(QUrl(url));
    // The spy may already hold the signal if loading finished during load(), so wait only when it
    // is still empty. A timeout returns an empty string, which makes every later contains check
    // fail.
    if (done.isEmpty() && !done.wait(15000))
        return QString();
    // toHtml serialises the DOM, so attribute quoting can differ from the bytes the site sent;
    // between drops double quotes to make both forms compare alike.
    return page.mainFrame()->toHtml();
}

// Text between two markers: the begin marker counts only after the first
// character; double quotes are dropped and the result trimmed.
QString between(const QString &text, const QString &begin, const QString &end)
{
    // A match at index 0 counts as missing, so callers that cut pieces with split prepend "x"
    // before searching them.
    const int b = text.indexOf(begin);
    if (b <= 0)
        return QString();
    // The end marker is searched only after the begin marker. With text a<b>"12" </b>, begin <b>
    // and end </b>: b=1, e=9, mid gives "12" plus a blank, and the result is 12.
    const int e = text.indexOf(end, b + begin.size());
    if (e < 0)
        return QString();
    return text.mid(b + begin.size(), e - b - begin.size()).remove(QLatin1Char('"')).trimmed();
}

// Escapes a value for a single-quoted JavaScript string literal. Backslashes are doubled first so
// the escapes added afterwards are not doubled again; it's becomes it\'s, and a newline becomes
// \n.
QString jsQuoted(QString value)
{
    value.replace("\\", "\\\\").replace("'", "\\'").replace("\r", "\\r").replace("\n", "\\n");
    return value;
}

// Password of the first demo account with this exact name, or an empty string when there is none.
QString passwordOf(const QString &name)
{
    for (const sim::Account &a : sim::SimSite::demoAccounts()) {
        if (a.name == name)
            return a.password;
    }
    return QString();
}

} // namespace

class TstSim : public QObject
{
    Q_OBJECT

    sim::SimSite site;
    // Base address of the shared site, taken once after it starts.
    QString root;

private slots:
    void initTestCase()
    {
        // start reports the listening port; a zero value fails here and leaves root unset for
        // every test.
        QVERIFY(site.start() > 0);
        root = site.root();
    }
    // Runs before each test function, so a fault, failure count or session drop from one test
    // never reaches the next.
    void init() { site.clearFaults(); }
    void cleanupTestCase() { site.stop(); }

    void catalogue();
    void login_data();
    void login();
    void listing_data();
    void listing();
    void listingMarkupAsSent();
    void failureMixAndSessionDrops();
    void detail_data();
    void detail();
    void apply_data();
    void apply();
    void passedAndWaitList();
    void qqLogin();
    void faults_data();
    void faults();
    void webViewLogin();
    void stopEndsDelays();
    void standalone();
};

void TstSim::catalogue()
{
    // Options with only the seed changed, used to show that the catalogue depends on the seed.
    sim::Options other;
    other.seed += 1;
    const auto ids = [](const QList<sim::Product> &list) {
        QStringList out;
        for (const auto &p : list)
            out << p.id;
        return out;
    };
    // Two sites built from default options list the same ids in the same order, so the catalogue
    // is reproducible.
    QCOMPARE(ids(sim::SimSite().products(sim::Directory::List)), ids(site.products(sim::Directory::List)));
    QVERIFY(ids(sim::SimSite(other).products(sim::Directory::List)) !=
            ids(site.products(sim::Directory::List)));

    bool longTitle = false, shortTitle = false, ascii = false, decimals = false;
    for (auto dir :
         {sim::Directory::Try, sim::Directory::List, sim::Directory::Boutique, sim::Directory::Reward}) {
        const auto products = site.products(dir);
        // At least two full pages per directory, so listing tests can ask for page 2.
        QVERIFY(products.size() >= 2 * site.pageSize());
        for (const auto &p : products) {
            // Ids are exactly six digits; listing parsing takes piece.left(6) as the id.
            QVERIFY(QRegularExpression("^\\d{6}$").match(p.id).hasMatch());
            // Across all four directories there must be a long title, a short one, one with four
            // or more Latin letters in a row, and a price with nonzero cents; each flag only needs
            // one product.
            longTitle |= p.title.size() > 100;
            shortTitle |= p.title.size() <= 8;
            ascii |= p.title.contains(QRegularExpression("[A-Za-z]{4}"));
            decimals |= !p.price.endsWith(".00");
        }
        // Every markup variant shows up on the first page of every directory.
        QSet<int> titles, copies;
        for (const auto &p : products.mid(0, site.pageSize())) {
            titles << int(p.titleMarker);
            copies << int(p.copiesMarker);
        }
        // Exactly three distinct title markers and three distinct copies markers on each
        // directory's first page, so every variant is served on a page a client reads first.
        QCOMPARE(titles.size(), 3);
        QCOMPARE(copies.size(), 3);
    }
    QVERIFY(longTitle && shortTitle && ascii && decimals);

    // sf=4&st=1 must sort by price, highest first; prices are compared as doubles, not as strings.
    const auto byPrice = site.listing("/free/list?sf=4&st=1");
    for (int i = 1; i < byPrice.size(); ++i)
        QVERIFY(byPrice[i - 1].price.toDouble() >= byPrice[i].price.toDouble());
    for (const auto &p : site.listing("/free/list?category=0104&status=0"))
        QCOMPARE(p.category, QString("0104"));
}

void TstSim::login_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    // Passwords come from the demo accounts themselves, so these rows track whatever special
    // characters those accounts use.
    QTest::addRow("quotes") << "demo01" << passwordOf("demo01") << true;
    QTest::addRow("backslashes") << "demo02" << passwordOf("demo02") << true;
    QTest::addRow("non-ASCII") << "测试账号" << passwordOf("测试账号") << true;
    // A real account with a password holding an apostrophe that does not match.
    QTest::addRow("wrong password") << "demo01"
                                    << "it's" << false;
    QTest::addRow("unknown account") << "nobody"
                                     << "x" << false;
}

void TstSim::login()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QNetworkAccessManager nam;
    // The login page is loaded through a web view first, which checks the serialised form and
    // shares nam with the POST below.
    const QString form = pageHtml(&nam, site.loginUrl());
    QVERIFY(form.contains("=\"index-list-title\">账户登录"));
    QVERIFY(form.contains("id=\"account\"") && form.contains("id=\"password\"") &&
            form.contains("type=\"submit\""));

    // The leading :: is needed because the local variable form above hides the helper function.
    const Answer a =
        send(nam, root + "/user/dologin", ::form({{"account", account}, {"password", password}}));
    // A rejected login answers 200 with the login form, without the page title marker and without
    // a cookie.
    if (!accepted) {
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.contains("login_submit"));
        QVERIFY(!a.body.contains("index-list-title"));
        QVERIFY(a.setCookie.isEmpty());
        return;
    }
    // An accepted login redirects to / and sets an HttpOnly VSESS cookie for the whole site.
    QCOMPARE(a.status, 302);
    QCOMPARE(a.location, QByteArray("/"));
    QVERIFY(a.setCookie.startsWith("VSESS="));
    QVERIFY(a.setCookie.contains("HttpOnly") && a.setCookie.contains("Path=/"));
    // The home page, loaded with only the cookie from the login, shows a logout link and the
    // account name.
    const QString home = pageHtml(&nam, root + "/");
    QVERIFY(home.contains("退出</a>"));
    QVERIFY(home.contains("class=\"active\">首页"));
    QVERIFY(home.contains(account));
}

void TstSim::listing_data()
{
    QTest::addColumn<QString>("target");
    // kind picks the markers used to cut items: 0 and 1 for the two product-list styles, 2 for
    // boutique, 3 for reward pages.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("paged");
    QTest::addRow("try") << "/index6?try" << 0 << 2 << "/index6?try&pg=2";
    QTest::addRow("list") << "/free/list" << 1 << 3 << "/free/list?pg=3";
    // The same address as the list row, but parsed with the kind 0 item marker.
    QTest::addRow("list by try markers") << "/free/list" << 0 << 1 << "/free/list?pg=1";
    QTest::addRow("category") << "/free/list?category=0104&status=0" << 1 << 1
                              << "/free/list?category=0104&status=0&pg=1";
    QTest::addRow("sorted") << "/free/list?sf=4&st=1" << 1 << 2 << "/free/list?sf=4&st=1&pg=2";
    QTest::addRow("keyword") << "/free/list?keywords=ACME" << 1 << 1 << "/free/list?keywords=ACME&pg=1";
    // The non-ASCII keyword must come back unchanged as the logged request target compared in
    // listing.
    QTest::addRow("Chinese keyword") << "/free/list?keywords=试用装" << 1 << 1
                                     << "/free/list?keywords=试用装&pg=1";
    QTest::addRow("newest") << "/index6?shouye" << 1 << 2 << "/index6?shouye&pg=2";
    QTest::addRow("boutique") << "/free/boutique" << 2 << 2 << "/free/boutique?pg=2";
    QTest::addRow("reward") << "/free/rewardfree" << 3 << 2 << "/free/rewardfree?pg=2";
}

void TstSim::listing()
{
    QFETCH(QString, target);
    QFETCH(int, kind);
    QFETCH(int, page);
    QFETCH(QString, paged);
    QNetworkAccessManager nam;

    // Page count: the last page-number link of the listing's own address.
    const QString first = pageHtml(&nam, root + target);
    // The last page-number link holds the page count. 13 is the length of class="page">, so with
    // class="page">5</a> the number read is 5.
    const int at = first.lastIndexOf("class=\"page\">");
    QVERIFY(at > 0);
    const int end = first.indexOf("</a>", at);
    QCOMPARE(first.mid(at + 13, end - at - 13).toInt(), site.pageCount(target));

    // Cleared so that entry 0 is the paged request and its target can be compared exactly.
    site.clearRequestLog();
    const QString html = pageHtml(&nam, root + paged);
    QCOMPARE(site.requestLog().value(0).target, paged);
    const QString begin = kind == 2   ? "精品试用专区"
                          : kind == 3 ? "class=\"prize-list-box"
                                      : "SDtry_product_list\">";
    // The style of the page decides which end comment closes the list: one blank or two blanks
    // after E.
    const bool oneBlank = site.listingStyle(paged, page).oneBlankEndMarker;
    const QString stop = kind == 2 || kind == 3 ? "class=\"try_cutPage\">"
                         : oneBlank             ? "<!-- E 产品列表 -->"
                                                : "<!-- E  产品列表 -->";
    const int b = html.indexOf(begin);
    QVERIFY(b > 0);
    QVERIFY(html.indexOf(stop, b) > b);
    // Double quotes go, as the program's text-between-markers drops them.
    const QString area = between(html, begin, stop);
    // Kind 1 pieces begin at the supplier attribute, and the id is then read from the detail link
    // inside the piece, up to the next blank. The other kinds start each piece with the id itself.
    const QString marker = kind == 1   ? "data-supplierid="
                           : kind == 0 ? "class=item data-productid="
                                       : "<a href=/free/product/detail/";
    QStringList pieces = area.split(marker);
    // Text before the first marker belongs to no item.
    pieces.removeFirst();
    QStringList ids;
    for (const QString &piece : pieces)
        ids << (kind == 1 ? between("x" + piece, "ef=/free/product/detail/", " ") : piece.left(6));

    QStringList expected;
    for (const auto &p : site.listingPage(target, page))
        expected << p.id;
    QVERIFY(!expected.isEmpty());
    // Both the ids and their order must match the site's own page.
    QCOMPARE(ids, expected);
}

// The listing pages as the site sends them, before any web view: ordinary
// markup, attributes quoted on some pages and bare on others, and both forms
// of the comment that ends the product list of kinds 0 and 1.
void TstSim::listingMarkupAsSent()
{
    QNetworkAccessManager nam;
    const QStringList targets{"/index6?try",
                              "/free/list",
                              "/free/list?category=0104&status=0",
                              "/free/list?keywords=ACME",
                              "/index6?shouye",
                              "/free/boutique",
                              "/free/rewardfree"};
    const QString twoBlanks = "<!-- E  产品列表 -->";
    const QString oneBlank = "<!-- E 产品列表 -->";
    QSet<QString> endForms;
    QSet<bool> quoting;
    for (const QString &target : targets) {
        const bool card = target.contains("boutique") || target.contains("reward");
        for (int page = 1; page <= site.pageCount(target); ++page) {
            // The page number is appended with & when the target already has a query and with ?
            // otherwise; /free/list page 2 becomes /free/list?pg=2.
            const QString paged = target + (target.contains('?') ? "&pg=" : "?pg=") + QString::number(page);
            const QString html = QString::fromUtf8(send(nam, root + paged).body);
            // Checked on the bytes exactly as sent, before any web view parses them.
            QVERIFY2(!html.contains("text/html") && !html.contains("<template"), qPrintable(paged));
            const sim::ListingStyle style = site.listingStyle(paged, page);
            for (const sim::Product &p : site.listingPage(target, page)) {
                const QString link = "/free/product/detail/" + p.id;
                // The expected markup per item follows the page's quoting style: a detail link for
                // card pages, or a list item with data-productid for the others.
                const QString item =
                    card ? (style.quotedAttributes ? "<a href=\"" + link + "\" target=\"_blank\">"
                                                   : "<a href=" + link + " target=_blank>")
                         : (style.quotedAttributes ? "<li class=\"item\" data-productid=\"" + p.id + "\""
                                                   : "<li class=item data-productid=" + p.id + " ");
                QVERIFY2(html.contains(item), qPrintable(paged + " " + item));
            }
            quoting << style.quotedAttributes;
            if (card) {
                // Card pages carry no product-list end comment at all.
                QVERIFY(!html.contains("产品列表"));
                continue;
            }
            // Exactly one of the two end-comment forms appears on a page, the one its style names.
            const QString end = style.oneBlankEndMarker ? oneBlank : twoBlanks;
            QVERIFY2(html.contains(end) && !html.contains(style.oneBlankEndMarker ? twoBlanks : oneBlank),
                     qPrintable(paged));
            endForms << end;
        }
    }
    // Across all the pages, both end forms and both quoting styles must occur at least once.
    QCOMPARE(endForms.size(), 2);
    QCOMPARE(quoting.size(), 2);
    // The first pages of 赚红包 and 人气试用 end their lists differently.
    QVERIFY(site.listingStyle("/index6?try", 1).oneBlankEndMarker !=
            site.listingStyle("/free/list", 1).oneBlankEndMarker);
}

void TstSim::failureMixAndSessionDrops()
{
    sim::FailureMix mix;
    // Half the answers fail, seed 7 picks which ones and how, and any answer taking 300 ms or more
    // is counted as slow.
    mix.fraction = 0.5;
    mix.seed = 7;
    mix.slowMs = 300;
    const sim::Account demo = sim::SimSite::demoAccounts().first();
    // One login, then 24 applications; per answer 0 slow, 1 empty, 2 server
    // error, 3 answered, 4 login needed.
    const auto run = [&](sim::SimSite &other) {
        QList<int> kinds;
        other.setFailureMix(mix);
        // Per the comment further down, the third application that reaches the site ends the
        // session.
        other.setSessionDrop(3);
        QNetworkAccessManager nam;
        // A failed login returns an empty list, which fails the size check on 24 below.
        if (logIn(nam, other.root(), demo.name, demo.password) != 302)
            return kinds;
        const QList<sim::Product> products = other.products(sim::Directory::List);
        for (int i = 0; i < 24; ++i) {
            const sim::Product &p = products.at(i);
            const Answer a = send(nam, other.root() + "/ajaxhandle/applyfreegain",
                                  ("productid=" + p.id + "&md=" + p.md +
                                   "&tbpkid=" + QString::number(demo.bindings.first().tbpkid))
                                      .toUtf8());
            // Checked in order: slowness first, then status 500, then an empty body, then the "-1"
            // code for login needed. Each answer is put into exactly one class, which is why the
            // counts can be compared one for one.
            kinds << (a.ms >= mix.slowMs          ? 0
                      : a.status == 500           ? 2
                      : a.body.isEmpty()          ? 1
                      : a.body.contains("\"-1\"") ? 4
                                                  : 3);
        }
        return kinds;
    };

    sim::SimSite first;
    QVERIFY(first.start() != 0);
    const QList<int> kinds = run(first);
    QCOMPARE(kinds.size(), 24);
    const sim::FailureCounts counts = first.failureCounts();
    QVERIFY(counts.slow > 0 && counts.empty > 0 && counts.serverError > 0);
    // The site's own counters must equal what the client saw, class by class.
    QCOMPARE(kinds.count(0), counts.slow);
    QCOMPARE(kinds.count(1), counts.empty);
    QCOMPARE(kinds.count(2), counts.serverError);
    // The third application that reached the site ended the session: every
    // later one that reached it needed a login.
    QCOMPARE(first.sessionDrops(), 1);
    const int firstLoginNeeded = kinds.indexOf(4);
    QVERIFY(firstLoginNeeded > 0);
    // Exactly three answers succeed before the first login-needed answer; faulty answers in
    // between do not count.
    QCOMPARE(kinds.mid(0, firstLoginNeeded).count(3), 3);
    QVERIFY(!kinds.mid(firstLoginNeeded).contains(3));
    // clearFaults resets both the failure counters and the session-drop count.
    first.clearFaults();
    QCOMPARE(first.failureCounts().slow, 0);
    QCOMPARE(first.sessionDrops(), 0);

    // The same seed fails the same requests the same way.
    sim::SimSite second;
    QVERIFY(second.start() != 0);
    // A second site with the same mix and seed must fail the same requests in the same way, so the
    // list is equal element by element.
    QCOMPARE(run(second), kinds);
}

void TstSim::detail_data()
{
    // A marker value of -1 means any product will do for that marker.
    QTest::addColumn<int>("titleMarker");
    QTest::addColumn<int>("copiesMarker");
    // When not empty, tbpkid is read from the data-tbbound entry whose tbaccount equals this name
    // instead of from the first tbpkid in the page.
    QTest::addColumn<QString>("member");
    QTest::addColumn<qint64>("tbpkid");
    QTest::addColumn<bool>("productIdLink"); // "detail?productId=" instead of "detail/"
    QTest::addRow("summary title") << int(sim::TitleMarker::Summary) << -1 << "" << qint64(7303) << false;
    QTest::addRow("shop link title") << int(sim::TitleMarker::ShopLink) << -1 << "" << qint64(7303) << false;
    QTest::addRow("nofollow title") << int(sim::TitleMarker::ShopLinkNofollow) << -1 << "淘宝小明"
                                    << qint64(7303) << false;
    QTest::addRow("provided copies") << -1 << int(sim::CopiesMarker::Provided) << "tb_carol" << qint64(7304)
                                     << true;
    QTest::addRow("strong copies") << -1 << int(sim::CopiesMarker::StrongText) << "tb_carol" << qint64(7304)
                                   << false;
    QTest::addRow("remaining copies")
        << -1 << int(sim::CopiesMarker::Remaining) << "" << qint64(7303) << false;
}

void TstSim::detail()
{
    QFETCH(int, titleMarker);
    QFETCH(int, copiesMarker);
    QFETCH(QString, member);
    QFETCH(qint64, tbpkid);
    QFETCH(bool, productIdLink);
    sim::Product product;
    // Takes the first product in the list directory whose markers match the row; the check below
    // fails when none does.
    for (const auto &p : site.products(sim::Directory::List)) {
        if ((titleMarker < 0 || int(p.titleMarker) == titleMarker) &&
            (copiesMarker < 0 || int(p.copiesMarker) == copiesMarker)) {
            product = p;
            break;
        }
    }
    QVERIFY(!product.id.isEmpty());

    QNetworkAccessManager nam;
    QCOMPARE(logIn(nam, root, "测试账号", passwordOf("测试账号")), 302);
    // Rows alternate between the query form of the detail address and the site's own product link.
    const QString link =
        productIdLink ? root + "/free/product/detail?productId=" + product.id : site.productLink(product.id);
    const QString html = pageHtml(&nam, link);
    QVERIFY(html.contains("退出</a>"));

    // The title is read from the summary heading when there is one. Otherwise it is read from the
    // shop link, with the shop address and its closing > removed, with or without rel=nofollow.
    // Quotes are already gone because between drops them.
    QString title = between(html, "summary-title\">", "</h1>").remove("<h1>", Qt::CaseInsensitive).trimmed();
    if (title.isEmpty()) {
        title = between(html, "get=\"_blank\" href=\"", "<i cla").remove(site.shopHome() + ">").trimmed();
        title = title.remove(site.shopHome() + " rel=nofollow>").trimmed();
    }
    QCOMPARE(title, product.title);
    // The three copies markers are tried in turn; exactly one of them is expected on a given page.
    QString copies = between(html, "n>提供份数 <em>", "</em>");
    if (copies.isEmpty())
        copies = between(html, "class=\"strong-text\">", "</strong>");
    if (copies.isEmpty())
        copies = between(html, "<span>剩余份数 <em>", "</em>");
    QCOMPARE(copies, QString::number(product.copies));
    QCOMPARE(between(html, "</b>人关注，<b>", "</b>"), QString::number(product.applicants));
    // Only the whole-yuan part of the price is compared, because the end marker is the decimal
    // point.
    QCOMPARE(between(html, "下单金额 ￥<em>", "."), product.price.section('.', 0, 0));
    QCOMPARE(between(html, "data-md=\"", "\" data"), product.md);

    QString pk = between(html, "tbpkid&quot;:", ",");
    if (!member.isEmpty()) {
        // The attribute as it stands, with &quot; turned back into quotes.
        const int b = html.indexOf("data-tbbound=\"") + 14;
        // The value is a JSON array written with &quot; entities. If several entries match the
        // member, the last one wins.
        const QString raw = html.mid(b, html.indexOf("\" dat", b) - b).replace("&quot;", "\"");
        for (const QJsonValue &v : QJsonDocument::fromJson(raw.toUtf8()).array()) {
            if (v.toObject().value("tbaccount").toString() == member)
                pk = QString::number(v.toObject().value("tbpkid").toVariant().toLongLong());
        }
    }
    QCOMPARE(pk, QString::number(tbpkid));
}

void TstSim::apply_data()
{
    // An earlier application of the same product by this account, if set, comes first, to produce
    // the repeat and shared-account answers.
    QTest::addColumn<QString>("earlier"); // account that applied before, if any
    QTest::addColumn<QString>("account"); // empty: no session
    QTest::addColumn<bool>("rightMd");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("errorcode");
    QTest::addRow("success") << ""
                             << "demo01" << true << true << "申请成功"
                             << "0";
    QTest::addRow("no session") << ""
                                << "" << true << false << "本次操作需要登录"
                                << "-1";
    QTest::addRow("repeat") << "demo01"
                            << "demo01" << true << false << "申请频繁"
                            << "-10";
    QTest::addRow("same shopping account") << "demo01"
                                           << "demo04" << true << false << ""
                                           << "-11";
    QTest::addRow("stale md") << ""
                              << "demo02" << false << false << "页面已过期"
                              << "-3";
    QTest::addRow("no binding") << ""
                                << "demo05" << true << false << "请先绑定淘宝账号"
                                << "-5";
}

void TstSim::apply()
{
    QFETCH(QString, earlier);
    QFETCH(QString, account);
    QFETCH(bool, rightMd);
    QFETCH(bool, success);
    QFETCH(QString, msg);
    QFETCH(QString, errorcode);
    // Static, so each data row applies for a different product from the try directory and earlier
    // rows cannot cause repeats.
    static int next = 0; // a product of its own for every row
    const sim::Product product = site.products(sim::Directory::Try).at(next++);
    // Gives an empty tbpkid for an empty name or an account without bindings, so tbpkid= is sent
    // bare.
    const auto tbpkidOf = [](const QString &name) {
        for (const auto &a : sim::SimSite::demoAccounts()) {
            if (a.name == name && !a.bindings.isEmpty())
                return QString::number(a.bindings.first().tbpkid);
        }
        return QString();
    };
    const auto body = [&](const QString &name, const QString &md) {
        return ("productid=" + product.id + "&md=" + md + "&tbpkid=" + tbpkidOf(name)).toUtf8();
    };
    // The earlier applicant uses its own manager, so its session never reaches the account tested
    // below.
    if (!earlier.isEmpty()) {
        QNetworkAccessManager first;
        QCOMPARE(logIn(first, root, earlier, passwordOf(earlier)), 302);
        QVERIFY(
            send(first, root + "/ajaxhandle/applyfreegain", body(earlier, product.md)).body.contains("true"));
    }

    QNetworkAccessManager nam;
    if (!account.isEmpty())
        QCOMPARE(logIn(nam, root, account, passwordOf(account)), 302);
    // Cleared after the logins so that entry 0 is the application POST.
    site.clearRequestLog();
    // A well-formed md that does not match the product, giving the stale-md answer.
    const QByteArray sent = body(account, rightMd ? product.md : "0123456789abcdef");
    const Answer a = send(nam, root + "/ajaxhandle/applyfreegain", sent);
    QCOMPARE(a.status, 200);
    const QJsonObject json = QJsonDocument::fromJson(a.body).object();
    QCOMPARE(json.value("success").toBool(), success);
    QVERIFY2(json.value("msg").toString().contains(msg), qPrintable(json.value("msg").toString()));
    QCOMPARE(json.value("errorcode").toString(), errorcode);

    // The log keeps the method, target, the account of the session (empty without one), the exact
    // body and the headers, which are looked up here in lower case.
    const sim::LogEntry entry = site.requestLog().value(0);
    QCOMPARE(entry.method, QString("POST"));
    QCOMPARE(entry.target, QString("/ajaxhandle/applyfreegain"));
    QCOMPARE(entry.account, account);
    QCOMPARE(entry.body, sent);
    QVERIFY(entry.header("content-type").startsWith("application/x-www-form-urlencoded"));
}

void TstSim::passedAndWaitList()
{
    const QString account = "demo02";
    QNetworkAccessManager nam;
    // Without a session the page redirects instead of answering.
    QCOMPARE(send(nam, root + "/user/freegain?s=1&tx=1").status, 302); // no session
    QCOMPARE(logIn(nam, root, account, passwordOf(account)), 302);
    const auto products = site.products(sim::Directory::Boutique);
    QStringList pending;
    // Applies for eight boutique products; each must answer success before the pages are checked.
    for (int i = 0; i < 8; ++i) {
        const QByteArray body =
            ("productid=" + products[i].id + "&md=" + products[i].md + "&tbpkid=7202").toUtf8();
        QVERIFY(send(nam, root + "/ajaxhandle/applyfreegain", body).body.contains("true"));
        pending << site.productLink(products[i].id);
    }

    // Nothing passed yet: the page leads to the wait list and holds no row
    // and no plain logout link.
    QString html = pageHtml(&nam, root + "/user/freegain?s=1&tx=1");
    QVERIFY(html.contains("试用通过券活动"));
    QVERIFY(!html.contains("<tr data-prod=") && !html.contains("退出</a>"));
    // The counter reads page 1 of 2.
    QCOMPARE(between(html, "当前&nbsp;<label>1</label>/", "&nbsp;页"), QString("2"));

    // Two ways to mark a product as passed: directly on the site, and by a form POST to
    // /admin/pass from a manager with no session.
    QVERIFY(site.markPassed(account, products[0].id));
    QNetworkAccessManager admin;
    const Answer marked =
        send(admin, root + "/admin/pass", form({{"account", account}, {"productid", products[1].id}}));
    QVERIFY(marked.body.contains("true"));
    // The first two products are now passed, so only the other six links should remain on the wait
    // list.
    pending = pending.mid(2);

    html = pageHtml(&nam, root + "/user/freegain?s=1&tx=1");
    // Each passed product is one table row, in the order the products were marked.
    QStringList rows = html.split("<tr data-prod=");
    rows.removeFirst();
    QCOMPARE(rows.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // "x" is prepended because between ignores a marker at index 0.
        QVERIFY(!between("x" + rows[i], "lass=\"fc-green bold\">", "</li>").isEmpty());
        QCOMPARE(root + between("x" + rows[i], "ank\" href=\"", "\">"), site.productLink(products[i].id));
        QCOMPARE(between("x" + rows[i], "title=\"", "\" wi"), products[i].title);
    }
    QCOMPARE(between(html, "当前&nbsp;<label>1</label>/", "&nbsp;页"), QString("2"));

    // Wait-list pages, fetched as plain GETs with the session cookie.
    QStringList links;
    // Two wait-list pages, whose addresses end in 00 and 10, read as plain GETs on the member
    // host.
    for (const char *page : {"00", "10"}) {
        const Answer a = send(nam, "http://" + site.memberHost() + "/buyer/join/wait_list//" + QString(page));
        const QString body = QString::fromUtf8(a.body);
        QCOMPARE(between(body, "您好！<span>", "</span>"), account);
        QStringList pieces = body.split("comment-info");
        pieces.removeFirst();
        for (const QString &piece : pieces)
            links << between("x" + piece, "<a href=\"", "\" tar");
    }
    // The wait-list links, in page order, must equal the six products not yet passed.
    QCOMPARE(links, pending);
}

void TstSim::qqLogin()
{
    QNetworkAccessManager nam;
    // The OAuth show address as a client builds it, with the site's client id and a redirect back
    // to /qq/login.
    const QString address = root + "/oauth/show?which=Login&display=pc&client_id=" + site.qqClientId() +
                            "&response_type=code&redirect_uri=" + root +
                            "/qq/login?&window=1&refhost=127.0.0.1" +
                            "&scope=get_user_info,get_info,get_other_info";
    const Answer page = send(nam, address);
    QVERIFY(page.body.contains("id=\"qqaccount\""));
    const QString redirect = root + "/qq/login?&window=1&refhost=127.0.0.1";
    // Authorising redirects to the given redirect_uri with &code= appended.
    const Answer code =
        send(nam, root + "/oauth/authorize", form({{"account", "demo01"}, {"redirect_uri", redirect}}));
    QCOMPARE(code.status, 302);
    QVERIFY(code.location.startsWith(redirect.toUtf8() + "&code="));

    // Following the redirect logs the session in and answers with a script that points the opener
    // window at /user/LoginWindows; the case of that path is not checked.
    const Answer back = send(nam, QString::fromUtf8(code.location));
    QVERIFY(back.setCookie.startsWith("VSESS="));
    QVERIFY(QString::fromUtf8(back.body).contains("opener.location.href='" + root + "/user/LoginWindows",
                                                  Qt::CaseInsensitive));
    QVERIFY(send(nam, root + "/").body.contains("退出</a>"));
    // A second use of the same code is refused with 400.
    QCOMPARE(send(nam, QString::fromUtf8(code.location)).status, 400); // a code works once
}

void TstSim::faults_data()
{
    QTest::addColumn<sim::Endpoint>("endpoint");
    QTest::addColumn<sim::Fault>("fault");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("post");
    QTest::addColumn<int>("status");
    // When empty, no marker check is made and the row relies on its status or timing checks.
    QTest::addColumn<QByteArray>("marker");  // tells the two answers apart
    QTest::addColumn<bool>("markerInFault"); // whether the faulty answer holds it

    // Builds a fault that applies to a single answer, with the row's own setting added through
    // set.
    const auto fault = [](auto set) {
        sim::Fault f;
        f.times = 1;
        set(f);
        return f;
    };
    const auto apply = sim::Endpoint::Apply;
    QTest::addRow("slow") << apply << fault([](sim::Fault &f) { f.delayMs = 400; })
                          << "/ajaxhandle/applyfreegain" << true << 200 << QByteArray() << false;
    QTest::addRow("empty body") << apply << fault([](sim::Fault &f) { f.emptyBody = true; })
                                << "/ajaxhandle/applyfreegain" << true << 200 << QByteArray("\"success\"")
                                << false;
    QTest::addRow("not JSON") << apply << fault([](sim::Fault &f) { f.notJson = true; })
                              << "/ajaxhandle/applyfreegain" << true << 200 << QByteArray("{\"") << false;
    // The replacement body holds the marker, while the normal answer does not.
    QTest::addRow("own body") << apply
                              << fault([](sim::Fault &f) { f.body = "{\"success\":false,\"msg\":\"\"}"; })
                              << "/ajaxhandle/applyfreegain" << true << 200 << QByteArray("\"msg\":\"\"")
                              << true;
    QTest::addRow("HTTP error") << sim::Endpoint::Detail << fault([](sim::Fault &f) { f.httpStatus = 502; })
                                << "/free/product/detail/ID" << false << 502 << QByteArray("data-md=\"")
                                << false;
    QTest::addRow("marker missing") << sim::Endpoint::Detail
                                    << fault([](sim::Fault &f) { f.dropMarker = "data-md=\""; })
                                    << "/free/product/detail/ID" << false << 200 << QByteArray("data-md=\"")
                                    << false;
    QTest::addRow("no page count") << sim::Endpoint::Listing
                                   << fault([](sim::Fault &f) { f.noPageCount = true; }) << "/free/list"
                                   << false << 200 << QByteArray("class=\"page\">") << false;
    QTest::addRow("login box error")
        << sim::Endpoint::LoginSubmit << fault([](sim::Fault &f) { f.loginBoxError = true; })
        << "/user/dologin" << true << 200
        << QByteArray("<div class=\"login-box-wrap\" data-returl=\"\"><div class=\"login-box\"") << true;
    QTest::addRow("empty login box") << sim::Endpoint::Home << fault([](sim::Fault &f) {
        f.emptyLoginBox = true;
    }) << "/" << false << 200 << QByteArray("<div class=\"login-box-wrap\" data-returl=\"\">\r\n</div>")
                                     << true;
}

void TstSim::faults()
{
    QFETCH(sim::Endpoint, endpoint);
    QFETCH(sim::Fault, fault);
    QFETCH(QString, path);
    QFETCH(bool, post);
    QFETCH(int, status);
    QFETCH(QByteArray, marker);
    QFETCH(bool, markerInFault);
    // The last reward product gives the detail rows a real id and the apply rows a real productid.
    const sim::Product product = site.products(sim::Directory::Reward).last();
    path.replace("ID", product.id);
    QNetworkAccessManager nam;
    // md=x is never right, so apply answers are error JSON but still status 200.
    const QByteArray body = path.contains("dologin")
                                ? form({{"account", "demo04"}, {"password", "plain1234"}})
                                : ("productid=" + product.id + "&md=x&tbpkid=1").toUtf8();
    site.setFault(endpoint, fault);

    const Answer faulty = send(nam, root + path, post ? body : QByteArray());
    QCOMPARE(faulty.status, status);
    // The fault had times = 1, so the next identical request is answered normally; a login answers
    // with a redirect, hence 302 is allowed.
    const Answer normal = send(nam, root + path, post ? body : QByteArray()); // the fault was for one answer
    QVERIFY(normal.status == 200 || normal.status == 302);
    // The marker must be in exactly one of the two answers, on the side markerInFault names.
    if (!marker.isEmpty()) {
        QCOMPARE(faulty.body.contains(marker), markerInFault);
        QCOMPARE(normal.body.contains(marker), !markerInFault);
    }
    if (fault.delayMs > 0) {
        // The delayed answer still carries its full JSON; only its timing changes, and the next
        // answer is quicker than the delay.
        QVERIFY(faulty.ms >= fault.delayMs);
        QVERIFY(faulty.body.contains("\"success\""));
        QVERIFY(normal.ms < fault.delayMs);
    }
    if (fault.emptyBody)
        QVERIFY(faulty.body.isEmpty());
}

void TstSim::webViewLogin()
{
    const QStringList names{"demo01", "测试账号"};
    QList<QWebView *> views;
    for (const QString &name : names) {
        // Each view keeps its own cookies, which the two distinct cookies checked below bear out;
        // the views are deleted at the end.
        auto *view = new QWebView;
        views << view;
        QSignalSpy loaded(view, &QWebView::loadFinished);
        view->load(QUrl(site.loginUrl()));
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 15000);
        QWebFrame *frame = view->page()->mainFrame();
        QVERIFY(frame->toHtml().contains("=\"index-list-title\">账户登录"));
        // Fields are filled by script, with jsQuoted escaping the name and password for the
        // single-quoted literal.
        frame->evaluateJavaScript(
            QString("document.getElementById('account').value = '%1';").arg(jsQuoted(name)));
        frame->evaluateJavaScript(
            QString("document.getElementById('password').value = '%1';").arg(jsQuoted(passwordOf(name))));
        // Every submit input on the page is clicked.
        for (QWebElement submit : frame->findAllElements("input[type=submit]"))
            submit.evaluateJavaScript("this.click();");
        // Login is done once the page the view lands on shows a logout link.
        QTRY_VERIFY_WITH_TIMEOUT(frame->toHtml().contains("退出</a>"), 15000);
    }

    // A later page still knows each account by its cookie alone.
    site.clearRequestLog();
    for (int i = 0; i < views.size(); ++i) {
        QSignalSpy loaded(views[i], &QWebView::loadFinished);
        views[i]->load(QUrl(root + "/free/list"));
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 15000);
        const QString html = views[i]->page()->mainFrame()->toHtml();
        QVERIFY(html.contains("退出</a>") && html.contains(names[i]));
    }
    QStringList accounts;
    QSet<QByteArray> cookies;
    for (const sim::LogEntry &e : site.requestLog()) {
        // Only the list requests are counted; the views may request other addresses too.
        if (e.target == "/free/list") {
            accounts << e.account;
            cookies << e.header("Cookie");
            QVERIFY(e.header("Cookie").startsWith("VSESS="));
        }
    }
    // The loads run one after another, so the logged accounts follow the order of the views.
    QCOMPARE(accounts, names);
    QCOMPARE(cookies.size(), 2);
    qDeleteAll(views);
}

void TstSim::stopEndsDelays()
{
    sim::SimSite other;
    const quint16 port = other.start();
    QVERIFY(port > 0);
    sim::Fault slow;
    // A delay far longer than the test may take, so a stop that waited for it would fail the 2 s
    // check.
    slow.delayMs = 60000;
    other.setFault(sim::Endpoint::Apply, slow);
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(other.root() + "/ajaxhandle/applyfreegain"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply *reply = nam.post(request, QByteArray("productid=1"));
    // Waiting until the request is logged ensures the site is holding the delayed answer when stop
    // is called.
    QTRY_COMPARE_WITH_TIMEOUT(other.requestLog().size(), 1, 10000);
    QElapsedTimer clock;
    clock.start();
    other.stop();
    QVERIFY(clock.elapsed() < 2000);
    // The reply is aborted only after the stop has been timed.
    reply->abort();
    reply->deleteLater();
}

void TstSim::standalone()
{
    // The standalone server is looked for beside the staged application directory; the test is
    // skipped when it is missing.
    const QString program = testutil::stagedAppDir() + "/../sim/kestrov-sim";
    if (!QFileInfo::exists(program))
        QSKIP("kestrov-sim is not built");
    QTemporaryDir dir;
    const QString defaults = dir.filePath("defaults.xdv");
    {
        QSettings d(defaults, QSettings::IniFormat);
        d.setIniCodec("UTF8");
        d.setValue("show/title", "Tarnwick自动试用软件V2.8");
        d.setValue("site/root", "http://try.example");
    }
    const QString settingsPath = dir.filePath("kestrov.xdv");
    QProcess process;
    process.start(program, {"--settings", settingsPath, "--defaults", defaults});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 10000);
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    QVERIFY2(line.startsWith("listening on http://127.0.0.1:"), qPrintable(line));
    const QString address = line.mid(13);

    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setIniCodec("UTF8");
    QCOMPARE(settings.value("site/root").toString(), address);
    QCOMPARE(settings.value("weburl/loginurl").toString(), address + "/user/login");
    QCOMPARE(settings.value("site/memberhost").toString(), address.mid(7));
    // Values not tied to the address, such as the title, come over from the defaults file.
    QCOMPARE(settings.value("show/title").toString(), QString("Tarnwick自动试用软件V2.8"));

    QNetworkAccessManager nam;
    QVERIFY(send(nam, address + "/user/login").body.contains("=\"index-list-title\">账户登录"));
    // A terminate request must end the server normally with exit code 0 within 5 s.
    process.terminate(); // SIGTERM
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

KESTROV_TEST_MAIN(TstSim)
#include "tst_sim.moc"
