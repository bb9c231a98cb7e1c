/*
 * Drives one apply run on the GUI thread. start resets the run's counts and flags, and runApply
 * picks the mode: imported links, detect-newest, one listing, or each keyword search url. Every
 * product link reaches startPost, which walks the clients in key order. For each client,
 * applyWithAccount checks the already-applied list, tryApplication loads and parses the detail
 * page and runs the filters, and postAndReadResult posts the application. The status then feeds
 * the tally, the applicationResult signal, the already-applied list and the result row.
 * PageCollector handles the listing pages and talks back through the CollectorHost overrides; two
 * of these set m_endWords and m_refused, which decide how start ends.
 */
#include "engine/ApplyRun.h"

#include "account/CPostWeb.h"
#include "app/Layout.h"
#include "config/ConfigSk.h"
#include "engine/AppliedList.h"
#include "engine/ApplyRules.h"
#include "engine/ApplyTexts.h"
#include "engine/DetailPageParser.h"
#include "engine/EngineTexts.h"
#include "engine/ListingRules.h"
#include "engine/PageCollector.h"
#include "engine/PageScraper.h"
#include "engine/ResultsTable.h"
#include "extras/ExcelLinkStore.h"
#include "state/AppState.h"
#include "ui/MessageDialogs.h"

#include <QDebug>
#include <QElapsedTimer>

namespace engine {
namespace {

// The pause between detect-newest cycles, which keeps the loop from fetching the newest listing
// back to back.
constexpr int kNewestCycleWaitMs = 200;

} // namespace

ApplyRun::ApplyRun(ApplyRunPage &page, QObject *parent) : QObject(parent), m_page(page) {}

void ApplyRun::addClients(const QMap<QString, CPostWeb *> &clients)
{
    // insert replaces the client of an existing key, so the logged-in count is the map's size
    // after merging, and a re-added account is not counted twice.
    for (auto it = clients.constBegin(); it != clients.constEnd(); ++it)
        m_clients.insert(it.key(), it.value());
    state::setLoggedInAccounts(m_clients.size());
}

// ---- start, pause and the button states -----------------------------------------

void ApplyRun::start()
{
    // The flags are reset before runApply because pause, showMessage and the excel refusals set
    // them during the run; m_active lets a pause made now count as a pause of this run.
    m_active = true;
    m_tally = RunTally();
    m_paused = false;
    m_refused = false;
    m_endWords = texts::endRun();
    state::setRunActive(true);
    // runApply returns only when the run is over. Clicks handled in the meantime may have set
    // m_paused or m_refused, and either one suppresses the run end, so the pause text or the error
    // box stays.
    runApply();
    state::setRunActive(false);
    m_active = false;
    if (!m_paused && !m_refused)
        showRunEnd();
}

void ApplyRun::pause()
{
    // A pause while no run is active leaves m_paused unchanged; the stop request and the idle
    // buttons are set in any case.
    m_paused = m_paused || m_active;
    state::setStopRequest(true);
    setIdle(texts::paused());
}

void ApplyRun::showRunEnd()
{
    qDebug().noquote() << QStringLiteral("run_end") << m_tally.successes << m_tally.skipped << m_tally.failed;
    setIdle(runEndText(m_endWords, m_tally));
}

void ApplyRun::setRunning()
{
    setPauseEnabled(true);
    setStartEnabled(false);
}

void ApplyRun::setIdle(const QString &reason)
{
    setStartEnabled(true);
    setPauseEnabled(false);
    if (!reason.isEmpty())
        setApplyStatusText(reason);
}

// ---- run modes -------------------------------------------------------------------

void ApplyRun::runApply()
{
    // A pause belongs to the run during which it was made.
    state::setStopRequest(false);
    // Imported-links mode needs both switches; it calls setRunning itself, and only after its
    // checks pass.
    if (state::settings()->switchOn(ConfigSk::DaoruExcel) &&
        state::settings()->switchOn(ConfigSk::DaoruExcelZhi)) {
        qDebug().noquote() << QStringLiteral("只申请导入的excel链接");
        applyExcelLinks();
        return;
    }
    const QString address = m_page.listingAddress();
    setRunning();
    for (CPostWeb *client : qAsConst(m_clients)) {
        if (client)
            client->hideWebView();
    }

    const QString keywords = m_page.keywordText();
    // Without keyword search only one listing is collected; detect-after-all moves on into the
    // newest loop only when applyAllGoods did not ask to stop.
    if (!keywordSearchOn(state::settings()->intValue(ConfigSk::ShowKeywordZhi), keywords,
                         state::settings()->dirType())) {
        if (m_page.detectOnlyNew()) {
            qDebug().noquote() << QStringLiteral("只检测最新商品");
            applyNewGoods();
            return;
        }
        if (applyAllGoods(address))
            return;
        if (m_page.detectAfterAll()) {
            qDebug().noquote() << QStringLiteral("申请完所有商品_自动进入检测商品模块");
            applyNewGoods();
        }
        return;
    }
    const QStringList urls = keywordSearchUrls(state::settings()->siteRoot(), keywords);
    for (const QString &url : urls) {
        qDebug().noquote() << QStringLiteral("searchUrl") << url;
        setRunning();
        // The first url whose collection asks to stop ends the whole search with the paused text;
        // otherwise every url is collected in turn.
        if (applyAllGoods(url)) {
            qDebug().noquote() << QStringLiteral("停止所有操作222");
            setIdle(texts::paused());
            return;
        }
    }
}

bool ApplyRun::applyAllGoods(const QString &address)
{
    // A PageCollector is built for each call and talks back to this run through its CollectorHost
    // overrides.
    return PageCollector(*this).applyAllGoods(address);
}

bool ApplyRun::processListPage(const QString &area)
{
    return PageCollector(*this).processListPage(area);
}

void ApplyRun::applyNewGoods()
{
    const QString root = state::settings()->siteRoot();
    qDebug().noquote() << QStringLiteral("开始自动检测商品");
    // Runs until a stop request. Each cycle waits, then reads the dir type afresh, so a change
    // takes effect on the next cycle, fetches the newest listing through the logged fetch and
    // processes its area.
    while (!stopRequested()) {
        ConfigSk::waitMs(kNewestCycleWaitMs);
        const int dirType = state::settings()->dirType();
        const QString url = newestListingUrl(root, dirType);
        qDebug().noquote() << QStringLiteral("applyNewGoods_url") << url;
        const QString html = fetchListingPage(url, true);
        processListPage(listingArea(html, dirType));
        qDebug().noquote() << QStringLiteral("开始自动检测商品");
    }
    // The stop request that ended the loop is cleared here so it does not stop a later mode; no
    // reason is passed, so the apply status keeps its last text.
    setIdle();
    clearStopRequest();
}

void ApplyRun::applyExcelLinks()
{
    const int count = PageCollector(*this).fetchPageCount(
        state::settings()->siteRoot() + QStringLiteral("/free/list"), QStringLiteral("excel"));
    const QStringList okButton{texts::ok()};
    // A page count of 0 refuses the run, and m_refused keeps start from showing a run end over the
    // error box.
    if (count == 0) {
        m_refused = true;
        msg::showChoice(msg::Icon::Critical, texts::error(), texts::parameterError(), okButton);
        return;
    }
    qDebug().noquote() << QStringLiteral("excel_number_%1").arg(count);
    const std::optional<QStringList> stored = excel_store::storedLinks();
    // Having no stored links at all, as opposed to an empty list, also refuses the run.
    if (!stored) {
        m_refused = true;
        msg::showChoice(msg::Icon::Critical, texts::error(), texts::noImportedLinks(), okButton);
        return;
    }
    setRunning();
    qDebug().noquote() << QStringLiteral("excel_post_urllist") << *stored;
    // Every link is applied for; a pause made meanwhile ends with the run.
    for (const QString &link : *stored) {
        if (!link.isEmpty())
            startPost(link);
    }
    // Only start is enabled here; unless the run was paused, start then calls showRunEnd, which
    // disables pause and shows the all-applied end words set below.
    setStartEnabled(true);
    clearStopRequest();
    setApplyStatusText(texts::allApplied());
    m_endWords = texts::endAllApplied();
}

// ---- the product step ------------------------------------------------------------

void ApplyRun::startPost(const QString &link)
{
    // The id filter runs once per link, before any account loads anything; a link whose product id
    // reads empty is dropped the same way.
    if (m_page.idExcluded(link))
        return;
    const QString id = shangid(link);
    if (id.isEmpty()) {
        qDebug().noquote() << QStringLiteral("shangid_empty_soquit");
        return;
    }
    // The map may change while an account waits (a login adds clients), so
    // the next account is looked up after each one: clients added behind
    // the current key take part in this product.
    QString key;
    for (auto it = m_clients.begin(); it != m_clients.end(); it = m_clients.upperBound(key)) {
        key = it.key();
        // A false answer (a filter ended the product) stops the loop, so later accounts do not
        // load this product.
        if (!applyWithAccount(link, id, key, it.value()))
            return;
    }
}

bool ApplyRun::applyWithAccount(const QString &link, const QString &shangid, const QString &key,
                                CPostWeb *client)
{
    const ClientKey names = splitClientKey(key);
    // A key without a client is passed over without counting anything.
    if (!client)
        return true;
    // An already-applied pair counts as the applied status, which is a skipped outcome, and
    // nothing is loaded or posted.
    if (m_page.alreadyApplied(link, names.account)) {
        m_tally.add(texts::statusApplied());
        emit skippedAsApplied(names.account, shangid);
        return true;
    }

    QElapsedTimer timer;
    timer.start();
    ProductDetail detail;
    std::optional<QString> status = tryApplication(client, link, shangid, names, detail, timer);
    // The site dropped the account's login: log in again and try this one
    // application once more.
    if (status && *status == texts::statusLoginNeeded() &&
        client->reLogin(shangid) == CPostWeb::ReLogin::LoggedIn) {
        qDebug().noquote() << QStringLiteral("retry_after_relogin") << names.account << shangid;
        // The detail is cleared so that a retry which fails before parsing leaves an empty title,
        // which falls back to the id below, rather than keeping the first try's fields.
        detail = ProductDetail();
        status = tryApplication(client, link, shangid, names, detail, timer);
    }
    // nullopt means the filters ended the product for every account; nothing is counted, recorded
    // or shown.
    if (!status)
        return false;
    qDebug().noquote() << QStringLiteral("startpost_state") << *status;

    const ApplyOutcome outcome = outcomeOf(*status);
    // Failures stay out of the already-applied list: a later pass retries them.
    if (m_page.appliedListOn() && outcome != ApplyOutcome::Failed)
        recordApplied(link, names.account);
    // Every status is counted, failures included, while only non-failures enter the
    // already-applied list above.
    m_tally.add(*status);
    emit applicationResult(names.account, shangid, *status, outcome);
    const QString title = detail.title.isEmpty() ? shangid : detail.title;
    writeResultRow(title, link, detail.fenshu, detail.renshu, *status, names.account);
    // The interval wait from the settings, given in seconds, runs after every counted application,
    // whatever its outcome.
    ConfigSk::waitMs(state::settings()->intValue(ConfigSk::MainWaitsec) * 1000);
    // The timer restarts in tryApplication just before the post, so the time shown covers the
    // post, the row and the interval wait; a page that failed to load is measured from the start
    // of applyWithAccount instead.
    showApplyTime(timer);
    return true;
}

std::optional<QString> ApplyRun::tryApplication(CPostWeb *client, const QString &link, const QString &shangid,
                                                const ClientKey &names, ProductDetail &detail,
                                                QElapsedTimer &timer)
{
    const CPostWeb::PageLoad load = client->loadPage(link);
    // Each loaded page is written to the page dump path, whatever its transport.
    ConfigSk::writeTextFile(app::pageDumpPath(app::layout()), load.html);
    // A detail page that never came, or came as another page, offers nothing
    // to read: the product is not applied for, whatever the page holds.
    if (load.transport != account::Transport::Answered) {
        qDebug().noquote() << QStringLiteral("detail_page_not_loaded") << link;
        return pageFailureStatus(load.transport);
    }
    // A login form yields the login status, which makes applyWithAccount log in again and retry
    // once.
    if (CPostWeb::showsLoginForm(load.html)) {
        qDebug().noquote() << QStringLiteral("detail_page_login_form") << link;
        return texts::statusLoginNeeded();
    }
    if (load.redirected || CPostWeb::showsHomePage(load.html)) {
        qDebug().noquote() << QStringLiteral("detail_page_elsewhere") << link;
        return texts::statusNetworkError();
    }
    detail = parseDetailPage(load.html, names.boundMember, state::settings()->siteShopHome());
    qDebug().noquote() << "startpost_title" << detail.title << "startpost_fenshu" << detail.fenshu
                       << "startpost_renshu" << detail.renshu << "startpost_price" << detail.price
                       << "startpost_md" << detail.md << "startpost_tbpkid" << detail.tbpkid;
    // Each filter reads its page field now, so an edit made while this page loaded already
    // applies.
    if (!passesFilters(detail.price, detail.title, detail.fenshu, detail.renshu))
        return std::nullopt;

    timer.restart();
    // Without the md value no post is made; the product reads as applied, a skipped outcome, and
    // enters the already-applied list when that list is on.
    if (detail.md.isEmpty()) {
        qDebug().noquote() << QStringLiteral("md_kong_contine");
        return texts::statusApplied();
    }
    return postAndReadResult(client, link, shangid, detail.md, detail.tbpkid);
}

bool ApplyRun::passesFilters(const QString &price, const QString &title, const QString &fenshu,
                             const QString &renshu) const
{
    // In this order; each filter writes its own log line when it ends the product.
    return m_page.priceAllowed(price) && !m_page.titleExcluded(title) && m_page.titleWanted(title) &&
           m_page.copiesAllowed(fenshu) && m_page.applicantsAllowed(renshu);
}

QString ApplyRun::postAndReadResult(CPostWeb *client, const QString &link, const QString &shangid,
                                    const QString &md, const QString &tbpkid)
{
    QByteArray body;
    const account::Transport transport = client->postApply(shangid, md, tbpkid, body);
    // The body is parsed even when the post failed; postStatus then lets the transport decide the
    // status.
    const ApplyAnswer answer = readApplyAnswer(body);
    qDebug().noquote() << QStringLiteral("json_data") << answer.msg << QStringLiteral("json_issuccess")
                       << answer.success << link;
    const QString status = postStatus(transport, answer);
    if (status == texts::statusSuccess())
        qDebug().noquote() << QStringLiteral("sucess_num") << state::countSuccess();
    return status;
}

void ApplyRun::writeResultRow(const QString &title, const QString &link, const QString &fenshu,
                              const QString &renshu, const QString &status, const QString &account)
{
    setApplyStatusText(applyingText(m_page.resultCount()));
    setCurrentProductText(productOutcomeText(title, status));
    // The status and product labels change for every outcome; only a success becomes a row.
    if (status != texts::statusSuccess()) {
        qDebug().noquote() << QStringLiteral("not_sucess_so_notwrite_database");
        return;
    }
    qDebug().noquote() << QStringLiteral("成功写入该商品信息到软件界面");
    // With the quick-login switch on, the row shows the quick-login user text instead of the
    // account name.
    const QString user =
        state::settings()->switchOn(ConfigSk::ShowKuaijielogin) ? texts::quickLoginUser() : account;
    m_page.appendResult({title, link, fenshu, renshu, status, user});
}

void ApplyRun::showApplyTime(const QElapsedTimer &timer)
{
    const qint64 elapsed = timer.elapsed();
    m_page.setTimeText(applyTimeText(elapsed));
    qDebug().noquote() << QStringLiteral("used_msec") << elapsed;
}

// ---- what page collection reads and sets -------------------------------------

QString ApplyRun::fetchListingPage(const QString &url, bool logged)
{
    // logged chooses between the two ConfigSk fetches; applyNewGoods always asks for the logged
    // one.
    return logged ? ConfigSk::fetchWithViewLogged(url) : ConfigSk::fetchWithView(url);
}

int ApplyRun::parsePageCount(const QString &html) const
{
    return m_page.parsePageCount(html);
}

QString ApplyRun::fromPageText() const
{
    return m_page.fromPageText();
}

QString ApplyRun::toPageText() const
{
    return m_page.toPageText();
}

bool ApplyRun::pageLimitOn() const
{
    return m_page.pageLimitOn();
}

QString ApplyRun::pageLimitText() const
{
    return m_page.pageLimitText();
}

void ApplyRun::setPageTotalText(const QString &text)
{
    m_page.setPageTotalText(text);
}

void ApplyRun::setCurrentPageText(const QString &text)
{
    m_page.setCurrentPageText(text);
}

void ApplyRun::setCurrentProductText(const QString &text)
{
    m_page.setCurrentProductText(text);
}

void ApplyRun::setApplyStatusText(const QString &text)
{
    // Page collection tells that the listing's last page is done.
    if (text == texts::allCollected())
        m_endWords = texts::endAllCollected();
    // The end words are switched before the text is shown, so a run that ends right after reports
    // the all-collected end.
    m_page.setApplyStatusText(text);
}

void ApplyRun::setStartEnabled(bool enabled)
{
    state::setStartEnabled(enabled);
}

void ApplyRun::setPauseEnabled(bool enabled)
{
    state::setPauseEnabled(enabled);
}

bool ApplyRun::stopRequested() const
{
    return state::stopRequested();
}

void ApplyRun::clearStopRequest()
{
    state::setStopRequest(false);
}

bool ApplyRun::resultsTableEmpty() const
{
    return m_page.resultCount() == 0;
}

void ApplyRun::showMessage(const QString &caption, const QString &text)
{
    // Page collection tells only of a page range it refuses.
    m_refused = true;
    // Because m_refused is set, start does not cover this message with a run end.
    m_page.showMessage(caption, text);
}

void ApplyRun::showInformation(const QString &caption, const QString &text, const QStringList &buttons)
{
    // Unlike showMessage, an information box does not mark the run as refused.
    msg::showChoice(msg::Icon::Information, caption, text, buttons);
}

} // namespace engine
