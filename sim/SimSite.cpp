/*
 * SimSite owns the site's state and the HTTP server that serves it, and almost every call is a
 * direct pass-through to SiteState. The exceptions are start and stop, which go to SiteServer; the
 * address helpers, which build URLs from the state's Links; and the listing calls, which first
 * parse a target with ListingQuery::fromTarget and fall back to an empty result when the target is
 * no listing. Faults, failure mixes, session drops and the request log are all configured and read
 * through this class.
 */
#include "SimSite.h"

#include "Pages.h"
#include "SiteHandlers.h"
#include "SiteServer.h"
#include "SiteState.h"

#include <QSettings>

namespace sim {

// The header declares m_state before m_server, so the state exists before SiteServer takes a
// reference to it. In reverse order, the server is destroyed before the state.
SimSite::SimSite(const Options &options)
    : m_state(std::make_unique<SiteState>(options)), m_server(std::make_unique<SiteServer>(*m_state))
{
    // Demo accounts go through addAccount, so a later account with the same name replaces the demo
    // one.
    if (options.demoAccounts) {
        for (const Account &account : demoAccounts())
            m_state->addAccount(account);
    }
}

SimSite::~SimSite()
{
    // Stopping here, before the members are destroyed, ends serving while the state the server
    // refers to still exists.
    stop();
}

quint16 SimSite::start(quint16 port)
{
    return m_server->start(port);
}

void SimSite::stop()
{
    m_server->stop();
}

quint16 SimSite::port() const
{
    return m_state->port();
}

QString SimSite::root() const
{
    return m_state->links().root;
}

QString SimSite::memberHost() const
{
    return m_state->links().memberHost;
}

QString SimSite::shopHome() const
{
    return m_state->links().shopHome;
}

QString SimSite::loginUrl() const
{
    return root() + QStringLiteral("/user/login");
}

QString SimSite::qqClientId()
{
    return SiteState::qqClientId();
}

QString SimSite::supportContact()
{
    return QStringLiteral("800012345");
}

QString SimSite::sessionCookieName()
{
    return QString::fromLatin1(SiteHandlers::kSessionCookie);
}

QString SimSite::productLink(const QString &id) const
{
    // The id is appended as given. Only six-digit ids match the detail route in SiteHandlers;
    // other ids get its 404 page.
    return root() + QStringLiteral("/free/product/detail/") + id;
}

bool SimSite::writeSettings(const QString &path) const
{
    QSettings settings(path, QSettings::IniFormat);
    // The codec makes non-ASCII values such as accounts or paths stay readable UTF-8 in the INI
    // file.
    settings.setIniCodec("UTF8");
    settings.setValue(QStringLiteral("site/root"), root());
    // The single loopback root stands in for the main, registration and QQ OAuth hosts, so all
    // four keys point at this one server.
    settings.setValue(QStringLiteral("site/mainroot"), root());
    settings.setValue(QStringLiteral("site/regroot"), root());
    settings.setValue(QStringLiteral("site/memberhost"), memberHost());
    settings.setValue(QStringLiteral("site/qqoauth"), root());
    settings.setValue(QStringLiteral("site/qqclientid"), qqClientId());
    settings.setValue(QStringLiteral("site/shophome"), shopHome());
    settings.setValue(QStringLiteral("site/support"), supportContact());
    settings.setValue(QStringLiteral("weburl/loginurl"), loginUrl());
    // sync forces the write now, so status() reflects whether the file could actually be written.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QList<Account> SimSite::demoAccounts()
{
    // The set includes passwords with quotes, backslashes and non-ASCII text, a member name bound
    // to two accounts (tb_alice, 7101), an account with two bindings and one with none.
    return {
        {QStringLiteral("demo01"), QStringLiteral("it's \"quoted\""), {{QStringLiteral("tb_alice"), 7101}}},
        {QStringLiteral("demo02"), QStringLiteral("back\\slash\\n\\"), {{QStringLiteral("tb_bob"), 7202}}},
        {QStringLiteral("测试账号"),
         QStringLiteral("密码Ünï☃3"),
         {{QStringLiteral("淘宝小明"), 7303}, {QStringLiteral("tb_carol"), 7304}}},
        {QStringLiteral("demo04"), QStringLiteral("plain1234"), {{QStringLiteral("tb_alice"), 7101}}},
        {QStringLiteral("demo05"), QStringLiteral("nobind55"), {}},
    };
}

void SimSite::addAccount(const Account &account)
{
    m_state->addAccount(account);
}

QList<Account> SimSite::accounts() const
{
    return m_state->accounts();
}

int SimSite::pageSize() const
{
    return m_state->pageSize();
}

QList<Product> SimSite::products(Directory dir) const
{
    return m_state->products(dir);
}

Product SimSite::product(const QString &id) const
{
    return m_state->product(id);
}

bool SimSite::updateProduct(const Product &product)
{
    return m_state->updateProduct(product);
}

QList<Product> SimSite::listing(const QString &target) const
{
    const auto query = ListingQuery::fromTarget(target);
    // A target that fromTarget rejects yields an empty list rather than an error.
    return query ? m_state->listing(*query) : QList<Product>();
}

QList<Product> SimSite::listingPage(const QString &target, int page) const
{
    const auto query = ListingQuery::fromTarget(target);
    return query ? m_state->listingPage(*query, page) : QList<Product>();
}

ListingStyle SimSite::listingStyle(const QString &target, int page) const
{
    const std::optional<ListingQuery> query = ListingQuery::fromTarget(target);
    // The style is computed by the page layer from the query and page, not read from the state.
    return query ? pages::listingStyle(*query, page) : ListingStyle();
}

int SimSite::pageCount(const QString &target) const
{
    const auto query = ListingQuery::fromTarget(target);
    // 0 here means the target was not a listing, as the header states.
    return query ? m_state->pageCount(*query) : 0;
}

QList<Application> SimSite::applications() const
{
    return m_state->applications();
}

bool SimSite::markPassed(const QString &account, const QString &productId)
{
    return m_state->markPassed(account, productId);
}

void SimSite::setFault(Endpoint endpoint, const Fault &fault)
{
    m_state->setFault(endpoint, fault);
}

void SimSite::clearFaults()
{
    m_state->clearFaults();
}

void SimSite::setFailureMix(const FailureMix &mix)
{
    m_state->setFailureMix(mix);
}

FailureCounts SimSite::failureCounts() const
{
    return m_state->failureCounts();
}

void SimSite::setSessionDrop(int everyApplications)
{
    m_state->setSessionDrop(everyApplications);
}

int SimSite::sessionDrops() const
{
    return m_state->sessionDrops();
}

QList<LogEntry> SimSite::requestLog() const
{
    return m_state->requestLog();
}

void SimSite::clearRequestLog()
{
    m_state->clearRequestLog();
}

} // namespace sim
