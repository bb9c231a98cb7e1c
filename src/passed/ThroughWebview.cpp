/*
 * Each fetcher drives one hidden QWebView and one QObject timer. Construction arms the timer for a
 * full period, and slotStartWebview loads the login page. Every finished load is classified in
 * slotFinishWeb, which reports the first sign of a login, fills the login form, hands over a
 * passed list or scans the wait-list pages. The timer, fetchNow and setPeriodSeconds all re-arm
 * through armTimer, and each period goes through beginPeriod, which resets the hand-over flag and
 * the login tries.
 */
#include "passed/ThroughWebview.h"

#include "account/LoginRules.h"
#include "account/MyCookieJar.h"
#include "config/ConfigSk.h"
#include "passed/FetcherRules.h"
#include "state/AppState.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QTime>
#include <QTimerEvent>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

namespace {

const int kSecondClickMs = 500;

// The switch is read anew for each period and each finished page, so the page's fetch box reaches
// fetchers through the stored setting alone.
bool fetchingOn()
{
    return ConfigSk::instance()->switchOn(ConfigSk::RunDlqNum);
}

} // namespace

ThroughWebview::ThroughWebview(QObject *parent, QString username, QString passwd)
    : QObject(parent), username(std::move(username)), passwd(std::move(passwd))
{
    view = new QWebView(nullptr);
    connect(view, &QWebView::loadFinished, this, &ThroughWebview::slotFinishWeb);
    QWebSettings *settings = view->settings();
    settings->setAttribute(QWebSettings::JavascriptCanOpenWindows, true);
    settings->setAttribute(QWebSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebSettings::PluginsEnabled, false);
    m_periodMs = passed::periodMs(ConfigSk::instance()->intValue(ConfigSk::RunSeconds));
    m_periodClock.start();
    armTimer(m_periodMs);
}

ThroughWebview::~ThroughWebview()
{
    view->stop();
    view->deleteLater();
}

void ThroughWebview::slotStartWebview()
{
    view->load(QUrl(ConfigSk::instance()->text(ConfigSk::WeburlLoginurl)));
}

void ThroughWebview::armTimer(int delayMs)
{
    // Killing the old timer keeps one timer per fetcher. m_timerDelayMs keeps the delay so that
    // timerEvent can tell a shortened wait from a full period.
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerDelayMs = delayMs;
    m_timerId = startTimer(delayMs, Qt::CoarseTimer);
    m_nextFetch = QDateTime::currentDateTime().addMSecs(delayMs);
    emit sigFetchTimesChanged();
}

void ThroughWebview::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId)
        return;
    // E.g. a period of 90 s set 20 s into the current period arms the timer for 70 s. When it
    // fires, that delay differs from the period, so the timer is re-armed for 90 s; a full-period
    // timer keeps repeating and only the next time moves on.
    ++m_periods;
    // After a shortened first wait (a changed period) the timer runs on
    // with the whole period again.
    if (m_timerDelayMs != m_periodMs)
        armTimer(m_periodMs);
    else {
        m_nextFetch = QDateTime::currentDateTime().addMSecs(m_periodMs);
        emit sigFetchTimesChanged();
    }
    beginPeriod();
}

void ThroughWebview::fetchNow()
{
    armTimer(m_periodMs);
    beginPeriod();
}

void ThroughWebview::setPeriodSeconds(int seconds)
{
    m_periodMs = passed::periodMs(seconds);
    armTimer(passed::delayAfterPeriodChange(m_periodClock.elapsed(), m_periodMs));
}

void ThroughWebview::beginPeriod()
{
    // The clock and the login tries reset even with fetching off, so periods keep their rhythm and
    // a refused login is tried again each period.
    m_periodClock.restart();
    // A login form that kept coming back is tried again from this period on.
    m_loginTries = 0;
    if (!fetchingOn())
        return;
    // Reset only when this period loads the list; until then a passed list reached by other
    // navigation is not handed over again.
    sourceSent = false;
    qDebug() << "load_pass_list";
    m_lastFetch = QDateTime::currentDateTime();
    emit sigFetchTimesChanged();
    view->load(QUrl(passed::passedListAddress(ConfigSk::instance()->siteRoot())));
}

void ThroughWebview::slotFinishWeb(bool isFinish)
{
    if (!isFinish) {
        qDebug().noquote() << QStringLiteral("页面加载未完成退出");
        return;
    }
    const QString html = view->page()->mainFrame()->toHtml();
    const passed::FetchedPage page = passed::classifyFetchedPage(html);
    // Tested before the switch, so a passed list or the coupon box proves the login just as the
    // logout link does.
    if (passed::showsLogin(page) && !loginReported) {
        loginReported = true;
        emit sigLoginSucess(username, passwd);
    }
    switch (page) {
    case passed::FetchedPage::LoginForm:
        submitLoginForm();
        break;
    case passed::FetchedPage::PassedList:
        if (sourceSent)
            break;
        sourceSent = true;
        // The flag is set even when fetching was switched off meanwhile, so the page is dropped
        // rather than kept for later.
        if (fetchingOn())
            emit sigSucessThroughSource(username, html);
        break;
    case passed::FetchedPage::LoggedIn: // reported above
        break;
    case passed::FetchedPage::WaitList:
        scanWaitList(html);
        break;
    case passed::FetchedPage::None:
        break;
    }
}

void ThroughWebview::submitLoginForm()
{
    // A form that keeps coming back (a wrong password, a site that refuses
    // the login) is not submitted again before the next period.
    if (m_loginTries >= passed::kLoginTriesPerPeriod) {
        qDebug().noquote() << QStringLiteral("login_form_again_wait_period") << username;
        return;
    }
    ++m_loginTries;
    QWebFrame *frame = view->page()->mainFrame();
    frame->evaluateJavaScript(account::accountFillScript(username));
    frame->evaluateJavaScript(account::passwordFillScript(passwd));
    // After both fields are filled by script, each submit button is clicked twice, half a second
    // apart.
    const QWebElementCollection submits = frame->findAllElements(QStringLiteral("input[type=submit]"));
    for (QWebElement element : submits) {
        element.evaluateJavaScript(QStringLiteral("this.click();"));
        ConfigSk::waitMs(kSecondClickMs);
        element.evaluateJavaScript(QStringLiteral("this.click();"));
    }
}

void ThroughWebview::scanWaitList(const QString &html)
{
    const int count = passed::waitListPageCount(html);
    qDebug() << "throupageNum" << count;
    qDebug() << "enum_daishenpi_start_" << QTime::currentTime().toString();
    // A count of 1, also what missing text gives, fetches index 0 only; a negative count fetches
    // nothing.
    for (int i = 0; i < count; ++i) {
        const QString address = passed::waitListAddress(ConfigSk::instance()->siteMemberHost(), i);
        // The view may have moved on while an earlier page was fetched.
        const QUrl current = view->url();
        // For each page the cookies are read anew for the view's current address and copied into a
        // separate jar for the plain HTTP request.
        MyCookieJar *jar = passed::copyCookies(*view->page()->networkAccessManager()->cookieJar(), current);
        const QString body = ConfigSk::httpGet(address, jar);
        const QString member = passed::waitListMember(body);
        passed::appendWaitListEntries(state::appliedList(), member, passed::waitListLinks(body));
    }
    qDebug() << "enum_daishenpi_end_" << QTime::currentTime().toString();
}
