#include "SiteServer.h"

#include "SiteHttpServer.h"
#include "SiteState.h"

#include <QUrl>

#include <chrono>

namespace sim {

namespace {

constexpr int kWorkerThreads = 96; // every open keep-alive connection holds one

// Value of the session cookie in a Cookie header; empty when absent.
QString sessionToken(const std::string &cookieHeader)
{
    // The name carries its '=', so in "a=1; VSESS=abc" the item "VSESS=abc" gives "abc", while a
    // cookie such as "VSESSX=1" does not match; the first match wins.
    const QByteArray name = QByteArray(SiteHandlers::kSessionCookie) + '=';
    for (const QByteArray &part : QByteArray::fromStdString(cookieHeader).split(';')) {
        const QByteArray item = part.trimmed();
        if (item.startsWith(name))
            return QString::fromLatin1(item.mid(name.size()));
    }
    return QString();
}

bool isPseudoHeader(const std::string &name)
{
    // Header entries with these names are left out of the logged headers.
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

} // namespace

SiteServer::SiteServer(SiteState &state) : m_state(state), m_handlers(state) {}

SiteServer::~SiteServer()
{
    stop();
}

quint16 SiteServer::start(quint16 port)
{
    // A second start keeps the running server and reports its port.
    if (isRunning())
        return m_state.port();
    m_server = std::make_unique<SiteHttpServer>();
    m_server->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    m_server->set_keep_alive_timeout(2);
    m_server->Get(
        ".*", [this](const httplib::Request &req, httplib::Response &res) { serve(req, req.body, -1, res); });
    // Posts are read in two steps, so that the log shows how long the body
    // came after the headers (a client whose body waits for the server's
    // delayed acknowledgement shows some 40 ms here).
    m_server->Post(".*", [this](const httplib::Request &req, httplib::Response &res,
                                const httplib::ContentReader &content) {
        const auto headersIn = std::chrono::steady_clock::now();
        std::string body;
        content([&body](const char *data, std::size_t size) {
            body.append(data, size);
            return true;
        });
        const auto bodyIn = std::chrono::steady_clock::now();
        serve(req, body, std::chrono::duration_cast<std::chrono::microseconds>(bodyIn - headersIn).count(),
              res);
    });
    int bound = -1;
    if (port == 0)
        bound = m_server->bind_to_any_port("127.0.0.1");
    else if (m_server->bind_to_port("127.0.0.1", port))
        bound = port;
    // bind_to_any_port gives -1 on failure; the unbound server is dropped so isRunning stays false
    // and 0 is returned.
    if (bound <= 0) {
        m_server.reset();
        return 0;
    }
    // The clock restarts before the thread listens, so log times count from the bind.
    m_state.begin(quint16(bound));
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    return quint16(bound);
}

void SiteServer::stop()
{
    if (!isRunning())
        return;
    m_state.setStopping();
    m_server->stop();
    m_thread.join();
    m_server.reset();
}

void SiteServer::serve(const httplib::Request &req, const std::string &body, qint64 bodyWaitUs,
                       httplib::Response &res)
{
    LogEntry entry;
    entry.ms = m_state.elapsedMs();
    Incoming in;
    in.method = QString::fromStdString(req.method);
    in.path = QString::fromStdString(req.path);
    const std::size_t queryAt = req.target.find('?');
    if (queryAt != std::string::npos)
        in.query = SiteHandlers::parseForm(QByteArray::fromStdString(req.target.substr(queryAt + 1)));
    in.body = QByteArray::fromStdString(body);
    in.token = sessionToken(req.get_header_value("Cookie"));
    in.account = in.token.isEmpty() ? QString() : m_state.accountOf(in.token);

    const Endpoint endpoint = SiteHandlers::endpointOf(in.method, in.path);
    // Taken once per request, so a fault with a count is used up even when it only alters the
    // normal answer.
    const Fault fault = m_state.takeFault(endpoint);
    Reply reply = SiteHandlers::replacesAnswer(fault) ? SiteHandlers::faultReply(endpoint, fault)
                                                      : m_handlers.handle(endpoint, in, fault.noPageCount);
    if (!fault.dropMarker.isEmpty())
        reply.body.replace(fault.dropMarker.toUtf8(), QByteArray());

    entry.method = in.method;
    entry.target = QUrl::fromPercentEncoding(QByteArray::fromStdString(req.target));
    entry.account = in.account;
    entry.body = in.body;
    entry.bodyWaitUs = bodyWaitUs;
    for (const auto &h : req.headers) {
        if (!isPseudoHeader(h.first))
            entry.headers.append({QByteArray::fromStdString(h.first), QByteArray::fromStdString(h.second)});
    }
    entry.status = reply.status;
    m_state.log(entry);

    // The entry is already logged before this delay, so its status is recorded even if the client
    // stops waiting; stop() cuts the sleep short through the state.
    if (fault.delayMs > 0)
        m_state.sleepFor(fault.delayMs);
    res.status = reply.status;
    for (const auto &h : reply.headers)
        res.set_header(h.first.toStdString(), h.second.toStdString());
    res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
}

} // namespace sim
