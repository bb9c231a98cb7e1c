#pragma once
// Plain data of the simulated trial site: accounts, products, injected
// faults, request-log entries and applications.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

namespace sim {

// Listing directories; the values are the program's directory kinds.
enum class Directory { Try = 0, List = 1, Boutique = 2, Reward = 3 };

// Groups of addresses that faults can be injected into.
enum class Endpoint {
    LoginPage,   // GET /user/login
    LoginSubmit, // POST /user/dologin
    Home,        // GET /, /user/LoginWindows
    Listing,     // GET /index6, /free/list, /free/boutique, /free/rewardfree
    Detail,      // GET /free/product/detail/<id>, /free/product/detail?productId=<id>
    Apply,       // POST /ajaxhandle/applyfreegain
    PassedList,  // GET /user/freegain
    WaitList,    // GET /buyer/join/wait_list//<n>0
    QqLogin,     // GET /oauth/show, POST /oauth/authorize
    QqReturn,    // GET /qq/login
    Other        // logout, shop home, /admin pages, unknown paths
};

// Which markup a detail page uses for the title and for the copies.
enum class TitleMarker { Summary, ShopLink, ShopLinkNofollow };
enum class CopiesMarker { Provided, StrongText, Remaining };

// A shopping-site account bound to a site account.
struct Binding
{
    QString memberName;
    qint64 tbpkid = 0;
};

struct Account
{
    QString name;
    QString password;
    QList<Binding> bindings; // the first one is the default binding
};

struct Product
{
    QString id; // six digits
    Directory dir = Directory::List;
    QString category; // "0101" ... "0108"
    QString title;
    int copies = 0;
    int applicants = 0;
    int followers = 0;
    QString price; // order amount with two decimals, e.g. "39.90"
    QString md;    // token the application must carry
    int supplierId = 0;
    int listedAt = 0; // larger is newer
    TitleMarker titleMarker = TitleMarker::Summary;
    CopiesMarker copiesMarker = CopiesMarker::Provided;
};

// What goes wrong with the answers of one endpoint. Faults that replace the
// answer (status, empty, not JSON, body, login box pages) skip the normal
// handling, so they have no side effect on the site's state.
struct Fault
{
    int delayMs = 0;            // the answer leaves this much later
    int httpStatus = 0;         // answer with this status and an error page
    bool emptyBody = false;     // answer 200 with no body
    bool notJson = false;       // answer 200 with an HTML error page
    QByteArray body;            // answer 200 with exactly this body
    QString dropMarker;         // every occurrence removed from the answer
    bool noPageCount = false;   // listing pages carry no page-number links
    bool loginBoxError = false; // the login-box error page
    bool emptyLoginBox = false; // the empty login-box page
    int times = -1;             // answers affected; -1 until cleared
};

// A share of one endpoint's answers failing on their own: slow (the answer
// leaves slowMs later), empty (200 without a body) or an HTTP 500 error
// page, the three alike often. The failures are drawn from a generator
// seeded with seed, so the same requests in the same order fail the same way.
struct FailureMix
{
    Endpoint endpoint = Endpoint::Apply;
    double fraction = 0; // 0 .. 1 of the answers
    quint32 seed = 1;
    int slowMs = 6500;
};

// How often the failures of a mix have struck so far.
struct FailureCounts
{
    int slow = 0;
    int empty = 0;
    int serverError = 0;
};

struct LogEntry
{
    qint64 ms = 0;   // since the site started
    QString method;  // "GET", "POST"
    QString target;  // path and query, percent-decoded
    QString account; // from the session cookie; empty without a session
    QByteArray body;
    // Microseconds between the end of a post's headers and the end of its
    // body at the server; -1 for requests other than posts.
    qint64 bodyWaitUs = -1;
    QList<QPair<QByteArray, QByteArray>> headers;
    int status = 0;

    // First value of a header, name compared without case; empty if absent.
    QByteArray header(const QByteArray &name) const;
};

struct Application
{
    QString account;
    QString productId;
    qint64 tbpkid = 0;
    qint64 ms = 0;
    bool passed = false;
};

// How one listing page is written: its items with quoted attributes or
// without quotes, and which form of the product-list comment ends the list
// (directories 0 and 1; the others end at their page links).
struct ListingStyle
{
    bool quotedAttributes = true;
    bool oneBlankEndMarker = false;
};

struct Options
{
    quint32 seed = 20240611;
    int pageSize = 10;
    int tryPages = 3;
    int listPages = 5;
    int boutiquePages = 3;
    int rewardPages = 2;
    bool demoAccounts = true; // start with the demo account set
};

} // namespace sim
