#pragma once
// The answers of the simulated site, one handler per address, free of any
// HTTP library: a request comes in as plain Qt values, the answer goes out
// the same way.

#include "SimTypes.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace sim {

class SiteState;

struct Incoming
{
    QString method;
    QString path;                 // decoded
    QMap<QString, QString> query; // decoded
    QByteArray body;
    QString token;   // session cookie value
    QString account; // account of that session, empty without one
};

struct Reply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/html; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers;

    static Reply html(const QString &page, int status = 200);
    static Reply json(const QByteArray &text);
    static Reply redirect(const QString &location);
};

class SiteHandlers
{
public:
    static constexpr const char *kSessionCookie = "VSESS";

    explicit SiteHandlers(SiteState &state) : m_state(state) {}

    static Endpoint endpointOf(const QString &method, const QString &path);
    // "a=1&b=x+y" -> {a: "1", b: "x y"}; also for query strings.
    static QMap<QString, QString> parseForm(const QByteArray &text);

    // The normal answer; noPageCount leaves the page links off listings.
    Reply handle(Endpoint endpoint, const Incoming &in, bool noPageCount);
    // The answer that a fault puts in place of the normal one, if any.
    static bool replacesAnswer(const Fault &fault);
    static Reply faultReply(Endpoint endpoint, const Fault &fault);

private:
    Reply loginSubmit(const Incoming &in);
    Reply logout(const Incoming &in);
    Reply listing(const Incoming &in, bool noPageCount);
    Reply detail(const Incoming &in);
    Reply apply(const Incoming &in);
    Reply passedList(const Incoming &in);
    Reply waitList(const Incoming &in);
    Reply qqShow(const Incoming &in);
    Reply qqAuthorize(const Incoming &in);
    Reply qqReturn(const Incoming &in);
    Reply adminPass(const Incoming &in);

    SiteState &m_state;
};

} // namespace sim
