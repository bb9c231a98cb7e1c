/*
 * Serves each accepted connection through a SiteStream instead of the library's own socket stream.
 * Kept-alive requests are handled one after another until the count runs out, an idle wait
 * expires, the server stops, or a request fails or closes the connection.
 */
#include "SiteHttpServer.h"

#include "SiteStream.h"

#include <chrono>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

constexpr int kPollMs = 50; // how often a waiting connection looks for a stop

int toMs(time_t sec, time_t usec)
{
    return int(sec * 1000 + usec / 1000);
}

} // namespace

bool SiteHttpServer::waitForRequest(SiteStream &stream) const
{
    // Polls in kPollMs steps rather than once for the whole keep-alive timeout, so a listening
    // socket set to INVALID_SOCKET ends the wait within one step.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    while (svr_sock_ != INVALID_SOCKET) {
        if (stream.waitReadable(kPollMs))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
    return false;
}

bool SiteHttpServer::process_and_close_socket(socket_t sock)
{
    SiteStream stream(sock, toMs(read_timeout_sec_, read_timeout_usec_),
                      toMs(write_timeout_sec_, write_timeout_usec_));
    bool ok = false;
    for (std::size_t left = keep_alive_max_count_; left > 0 && waitForRequest(stream); --left) {
        stream.beginRequest();
        bool closed = false;
        // left == 1 marks the last request the count allows; with a count of 5, the fifth request
        // is the closing one.
        ok = process_request(stream, left == 1, closed, nullptr);
        if (!ok || closed)
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace sim
