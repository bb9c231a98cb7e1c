#pragma once
// The apply run of the trial page. A run (start → runApply) applies for the
// products of a listing, of keyword searches, of the detect-newest loop or
// of the imported links. Every product goes through startPost: each
// logged-in account in key order reads the detail page (through its web
// client), the page's filters run, the application is posted and a success
// becomes a result row. Everything runs on the GUI thread; page loads,
// requests and waits run nested event loops, so the user's clicks and edits
// are handled in the middle of a run and are read afresh where they are used.
//
// The run owns the run modes, the product step, the interval wait and the
// state of the start and pause buttons (setRunning / setIdle); it reads and
// writes its page only through ApplyRunPage.

#include "engine/ApplyRules.h"
#include "engine/CollectorHost.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class CPostWeb;
class QElapsedTimer;
struct ResultRow;

namespace engine {

struct ClientKey;
struct ProductDetail;

// What the run needs from its page: the filters, the run choices, the page
// range, the result rows, the labels and the message boxes.
class ApplyRunPage
{
public:
    virtual ~ApplyRunPage() = default;

    // The filters, each reading its fields now.
    virtual bool idExcluded(const QString &link) const = 0;
    virtual bool appliedListOn() const = 0;
    virtual bool alreadyApplied(const QString &link, const QString &account) const = 0;
    virtual bool priceAllowed(const QString &price) const = 0;
    virtual bool titleExcluded(const QString &title) const = 0;
    virtual bool titleWanted(const QString &title) const = 0;
    virtual bool copiesAllowed(const QString &fenshu) const = 0;
    virtual bool applicantsAllowed(const QString &renshu) const = 0;
    // The page count of a listing page under the page limit ("只采集前").
    virtual int parsePageCount(const QString &html) const = 0;

    // The run's choices: listing address, search keywords, detect boxes.
    virtual QString listingAddress() const = 0;
    virtual QString keywordText() const = 0;
    virtual bool detectOnlyNew() const = 0;
    virtual bool detectAfterAll() const = 0;

    // The page range fields and the page limit.
    virtual QString fromPageText() const = 0;
    virtual QString toPageText() const = 0;
    virtual bool pageLimitOn() const = 0;
    virtual QString pageLimitText() const = 0;

    virtual int resultCount() const = 0;
    virtual void appendResult(const ResultRow &row) = 0;

    virtual void setPageTotalText(const QString &text) = 0;
    virtual void setCurrentPageText(const QString &text) = 0;
    virtual void setCurrentProductText(const QString &text) = 0;
    virtual void setApplyStatusText(const QString &text) = 0;
    virtual void setTimeText(const QString &text) = 0;

    // A modal message box over the page.
    virtual void showMessage(const QString &caption, const QString &text) = 0;
};

class ApplyRun : public QObject, public CollectorHost
{
    Q_OBJECT
public:
    ApplyRun(ApplyRunPage &page, QObject *parent);

    // Adds (or replaces) logged-in clients by client-map key.
    void addClients(const QMap<QString, CPostWeb *> &clients);
    const QMap<QString, CPostWeb *> &clients() const { return m_clients; }
    bool active() const { return m_active; }

    // The start button: one run in the mode the settings and page choose.
    // A run that ends by itself (its range or its imported links done, not
    // paused, not refused) shows its end with its counts, enables start and
    // disables pause.
    void start();
    // The user confirmed a pause.
    void pause();
    // The counts of the current run, or of the last one once it ended.
    const RunTally &tally() const { return m_tally; }

    // The run modes.
    void runApply();
    // Page collection of one listing address; true when the run must stop.
    bool applyAllGoods(const QString &address);
    // The products of one listing area; true when a stop request ended it.
    bool processListPage(const QString &area);
    // The detect-newest loop; returns after a pause.
    void applyNewGoods();
    // Applies for the imported links only.
    void applyExcelLinks();

    // The product step: every account in key order.
    void startPost(const QString &link) override;
    QString postAndReadResult(CPostWeb *client, const QString &link, const QString &shangid,
                              const QString &md, const QString &tbpkid);
    void writeResultRow(const QString &title, const QString &link, const QString &fenshu,
                        const QString &renshu, const QString &status, const QString &account);
    void showApplyTime(const QElapsedTimer &timer);

    // The two button states: running (pause enabled, start disabled) and
    // idle (start enabled, pause disabled, the reason shown as apply status
    // unless empty).
    void setRunning();
    void setIdle(const QString &reason = QString());

signals:
    // One application of one account has its status: account name, product
    // id, status text and what it came to. Failures are not in the
    // already-applied list, so a later pass tries them again.
    void applicationResult(const QString &account, const QString &productId, const QString &status,
                           engine::ApplyOutcome outcome);
    // The already-applied list skipped a product for an account: nothing was
    // loaded or sent.
    void skippedAsApplied(const QString &account, const QString &productId);

private:
    // The product step for one account; false when a filter ended the product.
    bool applyWithAccount(const QString &link, const QString &shangid, const QString &key, CPostWeb *client);
    // One try of that step: the detail page, the filters, the application.
    // The status, or nothing when a filter ended the product. timer restarts
    // just before the application.
    std::optional<QString> tryApplication(CPostWeb *client, const QString &link, const QString &shangid,
                                          const ClientKey &names, ProductDetail &detail,
                                          QElapsedTimer &timer);
    // A run that ended by itself: its end and counts, start on, pause off.
    void showRunEnd();
    bool passesFilters(const QString &price, const QString &title, const QString &fenshu,
                       const QString &renshu) const;

    // CollectorHost
    QString fetchListingPage(const QString &url, bool logged) override;
    int parsePageCount(const QString &html) const override;
    QString fromPageText() const override;
    QString toPageText() const override;
    bool pageLimitOn() const override;
    QString pageLimitText() const override;
    void setPageTotalText(const QString &text) override;
    void setCurrentPageText(const QString &text) override;
    void setCurrentProductText(const QString &text) override;
    void setApplyStatusText(const QString &text) override;
    void setStartEnabled(bool enabled) override;
    void setPauseEnabled(bool enabled) override;
    bool stopRequested() const override;
    void clearStopRequest() override;
    bool resultsTableEmpty() const override;
    void showMessage(const QString &caption, const QString &text) override;
    void showInformation(const QString &caption, const QString &text, const QStringList &buttons) override;

    ApplyRunPage &m_page;
    QMap<QString, CPostWeb *> m_clients;
    bool m_active = false;
    // This run: its counts, whether the user paused it or it was refused
    // (a wrong page range, no imported links), and the words of its end.
    RunTally m_tally;
    bool m_paused = false;
    bool m_refused = false;
    QString m_endWords;
};

} // namespace engine
