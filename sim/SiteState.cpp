/*
 * Keeps the simulated site's memory behind one mutex. Each public function locks it for its whole
 * body, and the *Locked helpers run inside a caller's lock because the mutex is not recursive.
 * begin restarts the clock that times applications and log entries. Request threads call
 * takeFault, accountOf, apply and log while the test's thread sets accounts, faults and products.
 * sleepFor and setStopping share a condition variable, so stopping ends injected delays early.
 */
#include "SiteState.h"

#include <QRandomGenerator>

namespace sim {

namespace {

// At the limit one entry is removed before each append, so the log stays at 50000 entries.
constexpr int kLogLimit = 50000; // oldest entries go first beyond this

QString randomToken()
{
    // Four 32-bit words from the system generator, printed as 32 hex digits, serve as session
    // tokens and one-time codes.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::asprintf("%08x%08x%08x%08x", words[0], words[1], words[2], words[3]);
}

} // namespace

SiteState::SiteState(const Options &options) : m_start(std::chrono::steady_clock::now()), m_catalogue(options)
{
}

QString SiteState::qqClientId()
{
    return QStringLiteral("101276584");
}

void SiteState::begin(quint16 port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_port = port;
    m_stopping = false;
    // Restarting the clock and clearing stopping lets a server started again log from zero and
    // wait out its delays.
    m_start = std::chrono::steady_clock::now();
}

qint64 SiteState::elapsedMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return msLocked();
}

qint64 SiteState::msLocked() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start)
        .count();
}

quint16 SiteState::port() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_port;
}

pages::Links SiteState::links() const
{
    // port() takes the lock itself, so this must not be called with the lock held.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(port());
    return {QStringLiteral("http://") + host, host,
            QStringLiteral("http://") + host + QStringLiteral("/shop/")};
}

void SiteState::addAccount(const Account &account)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // insert replaces an account with the same name, its bindings included.
    m_accounts.insert(account.name, account);
}

QList<Account> SiteState::accounts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accounts.values();
}

std::optional<Account> SiteState::account(const QString &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_accounts.constFind(name);
    return it == m_accounts.constEnd() ? std::nullopt : std::optional<Account>(*it);
}

QString SiteState::login(const QString &name, const QString &password)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_accounts.constFind(name);
        // An unknown name and a wrong password both give an empty token.
        if (it == m_accounts.constEnd() || it->password != password)
            return QString();
    }
    // The lock is released before this call, since openSession takes the same non-recursive mutex.
    return openSession(name);
}

QString SiteState::openSession(const QString &name)
{
    const QString token = randomToken();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessions.insert(token, name);
    return token;
}

void SiteState::closeSession(const QString &token)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessions.remove(token);
}

QString SiteState::accountOf(const QString &token) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessions.value(token);
}

QString SiteState::issueQqCode(const QString &name)
{
    const QString code = randomToken();
    std::lock_guard<std::mutex> lock(m_mutex);
    // For an unknown account the code drawn above is dropped and nothing is stored.
    if (!m_accounts.contains(name))
        return QString();
    m_qqCodes.insert(code, name);
    return code;
}

QString SiteState::redeemQqCode(const QString &code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // take removes the code, so redeeming it again gives an empty account, as an unknown code
    // does.
    return m_qqCodes.take(code);
}

int SiteState::pageSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_catalogue.pageSize();
}

QList<Product> SiteState::products(Directory dir) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_catalogue.products(dir);
}

Product SiteState::product(const QString &id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_catalogue.product(id);
}

bool SiteState::updateProduct(const Product &product)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_catalogue.update(product);
}

QList<Product> SiteState::listing(const ListingQuery &query) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_catalogue.listing(query);
}

QList<Product> SiteState::listingPage(const ListingQuery &query, int page) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_catalogue.page(query, page);
}

int SiteState::pageCount(const ListingQuery &query) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_catalogue.pageCount(query);
}

ApplyAnswer SiteState::apply(const QString &account, const QString &productId, const QString &md,
                             const QString &tbpkid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const ApplyAnswer answer = applyLocked(account, productId, md, tbpkid);
    // Every call with an account counts, failed ones too: with m_dropEvery 3, the third, sixth and
    // later applications of an account remove all its sessions, however they were opened.
    if (m_dropEvery > 0 && !account.isEmpty() && ++m_sinceDrop[account] >= m_dropEvery) {
        // The site forgets the account's login; the answer above still holds.
        m_sinceDrop.remove(account);
        ++m_drops;
        for (auto it = m_sessions.begin(); it != m_sessions.end();)
            it = it.value() == account ? m_sessions.erase(it) : std::next(it);
    }
    return answer;
}

ApplyAnswer SiteState::applyLocked(const QString &account, const QString &productId, const QString &md,
                                   const QString &tbpkid)
{
    // Checks run in this order and the first failure answers: no login -1, unknown product -4,
    // stale md -3, no matching binding -5, same account again -10, same tbpkid again -11.
    if (account.isEmpty())
        return {false, QStringLiteral("本次操作需要登录，请先登录"), QStringLiteral("-1")};
    const Product product = m_catalogue.product(productId);
    if (product.id.isEmpty())
        return {false, QStringLiteral("该试用商品不存在或已下架"), QStringLiteral("-4")};
    if (md != product.md)
        return {false, QStringLiteral("页面已过期，请刷新页面后重新申请"), QStringLiteral("-3")};
    bool numeric = false;
    // A tbpkid that is not a number matches no binding, so it is refused with -5.
    const qint64 pk = tbpkid.toLongLong(&numeric);
    bool bound = false;
    for (const Binding &b : m_accounts.value(account).bindings)
        bound = bound || (numeric && b.tbpkid == pk);
    if (!bound)
        return {false, QStringLiteral("请先绑定淘宝账号后再申请"), QStringLiteral("-5")};
    for (const Application &a : qAsConst(m_applications)) {
        if (a.productId == productId && a.account == account)
            return {false, QStringLiteral("您的申请频繁，请勿重复申请"), QStringLiteral("-10")};
    }
    for (const Application &a : qAsConst(m_applications)) {
        if (a.productId == productId && a.tbpkid == pk)
            return {false, QStringLiteral("该淘宝账号已申请过此商品"), QStringLiteral("-11")};
    }
    // Applications keep arrival order, carry their time on the site's clock and start unpassed.
    m_applications.append({account, productId, pk, msLocked(), false});
    return {true, QStringLiteral("申请成功，请耐心等待审核"), QStringLiteral("0")};
}

QList<Application> SiteState::applications() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_applications;
}

bool SiteState::markPassed(const QString &account, const QString &productId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Unknown accounts or products are refused; otherwise the call succeeds.
    if (!m_accounts.contains(account) || !m_catalogue.contains(productId))
        return false;
    // Only the first application of that account for the product is marked.
    for (Application &a : m_applications) {
        if (a.account == account && a.productId == productId) {
            a.passed = true;
            return true;
        }
    }
    // Marking a product nobody applied for records the application as well.
    const QList<Binding> bindings = m_accounts.value(account).bindings;
    // The recorded tbpkid is the account's first binding, or 0 when it has none.
    m_applications.append(
        {account, productId, bindings.isEmpty() ? 0 : bindings.first().tbpkid, msLocked(), true});
    return true;
}

void SiteState::setFault(Endpoint endpoint, const Fault &fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // times 0 removes the endpoint's fault; any other value replaces it.
    if (fault.times == 0)
        m_faults.remove(endpoint);
    else
        m_faults.insert(endpoint, fault);
}

void SiteState::clearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
    m_mix.reset();
    m_mixCounts = FailureCounts();
    m_dropEvery = 0;
    m_drops = 0;
    m_sinceDrop.clear();
}

void SiteState::setFailureMix(const FailureMix &mix)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mix = mix;
    // Reseeding makes the same seed repeat the same draws for the same order of requests.
    m_mixDraws.seed(mix.seed);
    m_mixCounts = FailureCounts();
}

FailureCounts SiteState::failureCounts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mixCounts;
}

void SiteState::setSessionDrop(int everyApplications)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Negative values act as 0; the per-account counts start over, but the total of drops does
    // not.
    m_dropEvery = qMax(0, everyApplications);
    m_sinceDrop.clear();
}

int SiteState::sessionDrops() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_drops;
}

Fault SiteState::takeFault(Endpoint endpoint)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_faults.find(endpoint);
    if (it == m_faults.end())
        return mixFaultLocked(endpoint);
    const Fault fault = *it;
    // A positive count is used up: with times 2, two requests get the fault and the second take
    // removes it. A negative count never reaches zero here, so that fault stays until cleared.
    if (it->times > 0 && --it->times == 0)
        m_faults.erase(it);
    return fault;
}

Fault SiteState::mixFaultLocked(Endpoint endpoint)
{
    Fault fault;
    // The mix only strikes its own endpoint, and only when no set fault exists for it, since
    // takeFault checks that first.
    if (!m_mix || m_mix->endpoint != endpoint)
        return fault;
    std::uniform_real_distribution<double> share(0.0, 1.0);
    // A draw below fraction strikes: with fraction 0.25, about one request in four gets one of the
    // three faults, each equally likely.
    if (share(m_mixDraws) >= m_mix->fraction)
        return fault;
    switch (std::uniform_int_distribution<int>(0, 2)(m_mixDraws)) {
    case 0:
        fault.delayMs = m_mix->slowMs;
        ++m_mixCounts.slow;
        break;
    case 1:
        fault.emptyBody = true;
        ++m_mixCounts.empty;
        break;
    default:
        fault.httpStatus = 500;
        ++m_mixCounts.serverError;
        break;
    }
    return fault;
}

void SiteState::log(const LogEntry &entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_log.size() >= kLogLimit)
        m_log.removeFirst();
    m_log.append(entry);
}

QList<LogEntry> SiteState::requestLog() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

void SiteState::clearRequestLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.clear();
}

void SiteState::sleepFor(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // wait_for releases the lock while waiting and returns once ms pass or m_stopping is set; if
    // stopping is already set it returns at once.
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

void SiteState::setStopping()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    // Notifying after the lock is released lets woken sleepers take it without waiting.
    m_wake.notify_all();
}

} // namespace sim
