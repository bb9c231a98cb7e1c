#pragma once
// The watcher of one account's passed applications. It owns a web page that
// is never shown, logs the account in there with the site's login form, and
// from then on reloads the account's passed list every period while
// fetching is on. Every page that finishes loading is classified: the login
// form is filled and submitted, a passed list is handed over (at most once
// per period), and the coupon box without passed rows starts a scan of the
// member wait-list pages, whose products go into the already-applied list.
// The logout link, a passed list or the coupon box (pages the site serves
// only to a logged-in account) report the login, once.
//
// A fetcher and its page live until the process ends; nothing deletes one.
// GUI thread only.

#include <QObject>
#include <QString>

class QWebView;

class ThroughWebview : public QObject
{
    Q_OBJECT
public:
    // Stores the account, creates the page and starts the period timer with
    // run/seconds, read once here.
    ThroughWebview(QObject *parent, QString username, QString passwd);
    // Only for owners that do release a fetcher (the program never does).
    ~ThroughWebview() override;

    QString userName() const { return username; }
    QWebView *webView() const { return view; }
    // The periods that have ended since construction.
    int periodsElapsed() const { return m_periods; }

signals:
    void sigSucessThroughSource(QString username, QString source);
    void sigLoginSucess(QString username, QString passwd);

public slots:
    // Loads the login page.
    void slotStartWebview();
    // Classifies a finished load of the page.
    void slotFinishWeb(bool isFinish);

protected:
    // Every period: with fetching on, loads the passed list.
    void timerEvent(QTimerEvent *event) override;

private:
    void submitLoginForm();
    void scanWaitList(const QString &html);

    bool sourceSent = false;
    bool loginReported = false;
    QString username;
    QString passwd;
    QWebView *view = nullptr;
    int m_timerId = 0;
    int m_periods = 0;
    int m_loginTries = 0; // login forms submitted in this period
};
