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

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class CQWebView;
class QNetworkAccessManager;

class CPostWeb : public QObject
{
    Q_OBJECT
public:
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
    // A product's detail page as this account sees it: loadUrlHtml, but ""
    // when the load neither finished nor replaced the page shown before (the
    // page may still show the previous product, whose fields and md must not
    // be read for this link).
    QString loadDetailPage(const QString &link);
    // Posts one trial application and returns what the answer delivered
    // within 6000 ms (empty on time-out or failure).
    void postApply(QString productid, QString md, QString tbpkid, QByteArray &result);

    QString userName() const { return username; }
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

    bool loginReported = false;
    QNetworkAccessManager *m_manager = nullptr;
    QString username;
    QString passwd;
    CQWebView *view = nullptr;
};
