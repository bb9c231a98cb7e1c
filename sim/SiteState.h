#pragma once
// Everything the simulated site remembers: catalogue, accounts, sessions,
// applications, injected faults and the request log. Request threads and
// the test's thread share it; every member function takes the one lock.

#include "Catalogue.h"
#include "Pages.h"
#include "SimTypes.h"

#include <QHash>
#include <QMap>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <random>

namespace sim {

// The answer to one application, as the site sends it in JSON.
struct ApplyAnswer
{
    bool success = false;
    QString msg;
    QString errorcode;
};

class SiteState
{
public:
    explicit SiteState(const Options &options);

    static QString qqClientId();

    // Clock and addresses.
    void begin(quint16 port); // the clock starts, stopping is cleared
    qint64 elapsedMs() const;
    quint16 port() const;
    pages::Links links() const;

    // Accounts and sessions. A session token names exactly one account.
    void addAccount(const Account &account); // replaces one with the same name
    QList<Account> accounts() const;
    std::optional<Account> account(const QString &name) const;
    QString login(const QString &name, const QString &password); // token; empty when refused
    QString openSession(const QString &name);
    void closeSession(const QString &token);
    QString accountOf(const QString &token) const;
    QString issueQqCode(const QString &name);  // empty for an unknown account
    QString redeemQqCode(const QString &code); // account; empty when unknown or used

    // Catalogue.
    int pageSize() const;
    QList<Product> products(Directory dir) const;
    Product product(const QString &id) const;
    bool updateProduct(const Product &product);
    QList<Product> listing(const ListingQuery &query) const;
    QList<Product> listingPage(const ListingQuery &query, int page) const;
    int pageCount(const ListingQuery &query) const;

    // Applications.
    ApplyAnswer apply(const QString &account, const QString &productId, const QString &md,
                      const QString &tbpkid);
    QList<Application> applications() const;
    bool markPassed(const QString &account, const QString &productId);

    // Faults: take() hands out the fault for one answer and counts it down;
    // without a set fault, the failure mix may strike. clearFaults() also
    // ends the failure mix and the session drops.
    void setFault(Endpoint endpoint, const Fault &fault);
    void clearFaults();
    Fault takeFault(Endpoint endpoint);
    void setFailureMix(const FailureMix &mix);
    FailureCounts failureCounts() const;
    // Every account's sessions end after each everyApplications applications
    // of that account (0: never).
    void setSessionDrop(int everyApplications);
    int sessionDrops() const;

    // Request log.
    void log(const LogEntry &entry);
    QList<LogEntry> requestLog() const;
    void clearRequestLog();

    // Waits for an injected delay; returns early once stopping is set.
    void sleepFor(int ms);
    void setStopping();

private:
    // The caller holds the lock.
    qint64 msLocked() const; // elapsed time
    ApplyAnswer applyLocked(const QString &account, const QString &productId, const QString &md,
                            const QString &tbpkid);
    Fault mixFaultLocked(Endpoint endpoint);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::chrono::steady_clock::time_point m_start;
    quint16 m_port = 0;
    Catalogue m_catalogue;
    QMap<QString, Account> m_accounts;
    QHash<QString, QString> m_sessions; // token -> account
    QHash<QString, QString> m_qqCodes;  // one-time code -> account
    QList<Application> m_applications;
    QMap<Endpoint, Fault> m_faults;
    std::optional<FailureMix> m_mix;
    std::mt19937 m_mixDraws;
    FailureCounts m_mixCounts;
    int m_dropEvery = 0;
    int m_drops = 0;
    QHash<QString, int> m_sinceDrop; // account -> applications since its last drop
    QList<LogEntry> m_log;
};

} // namespace sim
