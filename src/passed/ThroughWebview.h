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

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QWebView;

class ThroughWebview : public QObject
{
    Q_OBJECT
public:
    // Stores the account, creates the page and starts the period timer with
    // run/seconds; setPeriodSeconds changes the period later.
    ThroughWebview(QObject *parent, QString username, QString passwd);
    // Only for owners that do release a fetcher (the program never does).
    ~ThroughWebview() override;

    QString userName() const { return username; }
    QWebView *webView() const { return view; }
    bool loggedIn() const { return loginReported; }

    // When the passed list was last loaded (invalid before the first load),
    // and when the next period begins.
    QDateTime lastFetch() const { return m_lastFetch; }
    QDateTime nextFetch() const { return m_nextFetch; }
    int periodMs() const { return m_periodMs; }

    // Begins a new period now: with fetching on, the passed list loads at
    // once, and the next load follows one period later.
    void fetchNow();
    // A new period in seconds for a fetcher that already runs: the next
    // fetch comes one new period after the current period began, at once
    // when that time has passed.
    void setPeriodSeconds(int seconds);
    // The periods that have ended since construction.
    int periodsElapsed() const { return m_periods; }

signals:
    void sigSucessThroughSource(QString username, QString source);
    void sigLoginSucess(QString username, QString passwd);
    // The last or next fetch time has changed.
    void sigFetchTimesChanged();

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
    void beginPeriod();
    void armTimer(int delayMs);

    bool sourceSent = false;
    bool loginReported = false;
    QString username;
    QString passwd;
    QWebView *view = nullptr;
    int m_timerId = 0;
    int m_periodMs = 0;          // the period between two fetches
    int m_timerDelayMs = 0;      // what the running timer was started with
    QElapsedTimer m_periodClock; // since the current period began
    QDateTime m_lastFetch;
    QDateTime m_nextFetch;
    int m_periods = 0;
    int m_loginTries = 0; // login forms submitted in this period
};
