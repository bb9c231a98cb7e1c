// The small routines of the settings holder that many pages share.

#include "config/ConfigSk.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextStream>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

namespace {

const int kGetTimeoutMs = 5000;
const int kViewTimeoutMs = 6000;

void logStep(const char *word)
{
    qDebug() << word;
}

// Loads url in a hidden view and returns the main frame's HTML once the load
// has finished or the time limit has passed. With logSteps the progress
// words go to the log and the view is released through the event loop.
QString fetchInHiddenView(const QString &url, bool logSteps)
{
    if (logSteps)
        logStep("web_n111");
    auto *view = new QWebView(nullptr);
    QEventLoop loop;
    bool finished = false;
    // Connected before the load starts, so that a load that finishes at once
    // is not missed.
    QObject::connect(view, &QWebView::loadFinished, &loop, [&finished, &loop](bool) {
        finished = true;
        loop.quit();
    });
    view->setUrl(QUrl(url));
    if (logSteps) {
        logStep("web_n222");
        logStep("web_n333");
    }
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(kViewTimeoutMs);
    if (logSteps)
        logStep("web_n444");
    if (!finished)
        loop.exec();
    if (logSteps)
        logStep("web_n555");
    QWebFrame *frame = view->page()->mainFrame();
    if (logSteps)
        logStep("web_n666");
    const QString html = frame->toHtml();
    if (logSteps)
        logStep("web_n777");
    view->stop();
    if (logSteps)
        view->deleteLater();
    else
        delete view;
    return html;
}

} // namespace

void ConfigSk::waitMs(int ms)
{
    if (ms <= 0)
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    // The timer only wakes the event dispatcher at the deadline, so the wait
    // sleeps between events instead of spinning.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (qint64 left = ms; left > 0; left = ms - elapsed.elapsed()) {
        wake.start(int(left));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

QString ConfigSk::httpGet(const QString &url, QNetworkCookieJar *jar)
{
    QNetworkAccessManager manager;
    if (jar)
        manager.setCookieJar(jar); // the manager owns and destroys the jar
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kGetTimeoutMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const QString body = QString::fromUtf8(reply->readAll());
    reply->abort();
    delete reply;
    return body;
}

QString ConfigSk::fetchWithView(const QString &url)
{
    return fetchInHiddenView(url, false);
}

QString ConfigSk::fetchWithViewLogged(const QString &url)
{
    return fetchInHiddenView(url, true);
}

void ConfigSk::writeTextFile(const QString &path, const QString &text)
{
    // Readable by this user only, and never written through a symbolic link
    // planted at the name.
    const int fd = platform::openPrivateFile(path, false);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        qDebug().noquote() << QStringLiteral("Cannot open the file: ") + path;
        return;
    }
    QTextStream out(&file); // the locale's codec
    out << text << '\n';
}
