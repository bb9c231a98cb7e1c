#pragma once
// The program's connection to the trial site for one site account: a web
// page of its own that logs the account in by filling the site's login form
// with script, recognises on every finished load whether the login succeeded
// or failed, and then serves as the account's channel to the site. Page
// loads and application requests go through the page's own network access
// manager, so every request carries this account's cookies only.
//
// A client and its page live until the process ends; the login pages never
// delete one. GUI thread only.

#include "account/Transport.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

class CQWebView;
class QNetworkAccessManager;

class QEventLoop;

class CPostWeb : public QObject
{
    Q_OBJECT
public:
    using Transport = account::Transport;

    // A page loaded with loadPage.
    struct PageLoad
    {
        QString html; // the main frame's HTML when the wait ended
        Transport transport = Transport::Failed;
        bool redirected = false; // the frame ended on another address than the one asked for
    };

    // What reLogin did.
    enum class ReLogin {
        LoggedIn,   // the site accepted the stored account and password again
        Failed,     // the site refused them, or gave no answer within the limit
        NotAllowed, // quick-login and manual-login clients never log in by themselves
        RateLimited // already tried for this product, or too often within the last hour
    };

    // Stores the account, creates the page and starts loading the login page
    // (or, with quick login, the QQ login page).
    CPostWeb(QObject *parent, QString username, QString passwd);
    // Only for owners that do release a client (the program never does).
    ~CPostWeb() override;

    // With show/shenqing 1: titles the page window after the account and
    // shows it. Otherwise nothing.
    void showWebView();
    void hideWebView();

    // Loads url and returns the main frame's HTML when the load has finished
    // or 8000 ms have passed, whichever comes first.
    QString loadUrlHtml(QString url);
    // The same, telling whether the page came within the limit, failed
    // (HTTP error, connection error) or ended up on another address.
    PageLoad loadPage(const QString &url);
    // Posts one trial application and puts what the answer delivered within
    // 6000 ms into result (empty on time-out or failure); tells how the
    // request ended.
    Transport postApply(QString productid, QString md, QString tbpkid, QByteArray &result);

    // Logs the account in again with its stored account and password after
    // the site has dropped its session, and waits for the outcome. Only for
    // clients that log in by form (not with quick or manual login), at most
    // once for a product and kMaxReloginsPerHour times within an hour; every
    // attempt and refusal is written to the debug log.
    ReLogin reLogin(const QString &productId);
    static constexpr int kMaxReloginsPerHour = 6;
    // Whether the page's HTML is the site's login form, or its home page.
    static bool showsLoginForm(const QString &html);
    static bool showsHomePage(const QString &html);

    QString userName() const { return username; }
    // Why the site refused the last login, as its failure page said; "" when
    // it said nothing the client knows.
    QString loginFailureReason() const { return m_failureReason; }
    CQWebView *webView() const { return view; }
    QNetworkAccessManager *pageManager() const { return m_manager; }

signals:
    void sigLoginSucess(QString username, QString passwd);
    void sigLoginFail(QString username);

public slots:
    void sltWebViewFinish(bool isfinish);
    void openUrlSlot(QUrl url);

private:
    void loadLoginPage();
    void fillLoginForm();
    // A login page step seen while reLogin waits.
    void reLoginStep(int step);

    QString m_failureReason;
    QEventLoop *m_reloginLoop = nullptr; // set while reLogin waits
    bool m_reloginAccepted = false;
    QSet<QString> m_reloginProducts; // products a re-login was made for
    QList<qint64> m_reloginTimes;    // steady clock (ms) of the re-logins of the last hour

    bool loginReported = false;
    QNetworkAccessManager *m_manager = nullptr;
    QString username;
    QString passwd;
    CQWebView *view = nullptr;
};
