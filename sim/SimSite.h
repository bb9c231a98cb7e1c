#pragma once
// The simulated trial site on loopback. Tests start it in-process on a free
// port; the stand-alone kestrov-sim runs the same thing for the demo.
//
//   sim::SimSite site;
//   const quint16 port = site.start();  // serves from its own thread
//   site.writeSettings(appDir + "/kestrov.xdv");
//   ...
//   site.stop();
//
// Every member function may be called from any thread while the site runs.

#include "ListingQuery.h"
#include "SimTypes.h"

#include <QList>
#include <QString>
#include <memory>

namespace sim {

class SiteServer;
class SiteState;

class SimSite
{
public:
    explicit SimSite(const Options &options = Options());
    ~SimSite(); // stops
    SimSite(const SimSite &) = delete;
    SimSite &operator=(const SimSite &) = delete;

    // Port 0 lets the system pick a free one. Returns the port, 0 on failure.
    quint16 start(quint16 port = 0);
    void stop();
    quint16 port() const;

    // Addresses, as the program's settings name them.
    QString root() const;               // site/root, site/mainroot, site/regroot, site/qqoauth
    QString memberHost() const;         // site/memberhost
    QString shopHome() const;           // site/shophome
    QString loginUrl() const;           // weburl/loginurl
    static QString qqClientId();        // site/qqclientid
    static QString supportContact();    // site/support
    static QString sessionCookieName(); // "VSESS"
    QString productLink(const QString &id) const;
    // Writes or updates the site/ keys and weburl/loginurl of an INI file
    // (UTF-8), leaving every other key as it is. False when it cannot write.
    bool writeSettings(const QString &path) const;

    // Accounts.
    static QList<Account> demoAccounts();
    void addAccount(const Account &account); // replaces one with the same name
    QList<Account> accounts() const;

    // Catalogue. A listing target is a path with query, e.g. "/free/list?sf=4&st=1"
    // or a full address; "pg" in it is ignored.
    int pageSize() const;
    QList<Product> products(Directory dir) const;
    Product product(const QString &id) const; // empty id when unknown
    bool updateProduct(const Product &product);
    QList<Product> listing(const QString &target) const;
    QList<Product> listingPage(const QString &target, int page) const;
    int pageCount(const QString &target) const; // 0 when the target is no listing
    // How a page of the listing is written; the default style when the
    // target is no listing.
    ListingStyle listingStyle(const QString &target, int page) const;

    // Applications and passed products.
    QList<Application> applications() const;
    bool markPassed(const QString &account, const QString &productId);

    // Faults, per endpoint; setting a fault replaces the endpoint's last one.
    // clearFaults() also ends the failure mix and the session drops.
    void setFault(Endpoint endpoint, const Fault &fault);
    void clearFaults();
    // A seeded share of an endpoint's answers fails (slow, empty, HTTP 500)
    // wherever no fault is set for that endpoint.
    void setFailureMix(const FailureMix &mix);
    FailureCounts failureCounts() const;
    // Each account's login ends after every everyApplications of its
    // applications (0: never); sessionDrops() counts the ends so far.
    void setSessionDrop(int everyApplications);
    int sessionDrops() const;

    // Request log.
    QList<LogEntry> requestLog() const;
    void clearRequestLog();

private:
    std::unique_ptr<SiteState> m_state;
    std::unique_ptr<SiteServer> m_server;
};

} // namespace sim
