#pragma once
// The HTTP side of the simulated site: a server on 127.0.0.1 that runs in
// its own thread, logs every request, applies injected faults and passes
// the rest to the handlers.

#include "SiteHandlers.h"

#include <QtGlobal>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace sim {

class SiteState;

class SiteServer
{
public:
    explicit SiteServer(SiteState &state);
    ~SiteServer();
    SiteServer(const SiteServer &) = delete;
    SiteServer &operator=(const SiteServer &) = delete;

    // Port 0 lets the system choose. Returns the port, 0 when it cannot bind.
    quint16 start(quint16 port);
    // Ends delayed answers early, closes the server and joins its thread.
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

private:
    // body: the request's body; bodyWaitUs: how long it came after the
    // headers, -1 for a request read in one step.
    void serve(const httplib::Request &req, const std::string &body, qint64 bodyWaitUs,
               httplib::Response &res);

    SiteState &m_state;
    SiteHandlers m_handlers;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
};

} // namespace sim
