/*
 * A stream for the HTTP library over one socket, with a read buffer of its own. At the start of a
 * request, read fills the buffer up to the first newline and rewrites the request line so that
 * every '?' after the first in the target is percent-encoded before the library parses it. Reads
 * are served from the buffer, which recv refills after a poll with the read timeout. Writes poll
 * with the write timeout and then send.
 */
#include "SiteStream.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace sim {

namespace {

// Past this many buffered bytes without a newline, the line is passed on unchanged.
constexpr std::size_t kMaxRequestLine = 16384;

void addressOf(const sockaddr_storage &addr, std::string &ip, int &port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(&addr);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(&addr);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port = ntohs(in6->sin6_port);
    }
    ip = text;
}

} // namespace

SiteStream::SiteStream(socket_t sock, int readTimeoutMs, int writeTimeoutMs)
    : m_sock(sock), m_readMs(readTimeoutMs), m_writeMs(writeTimeoutMs)
{
}

bool SiteStream::poll(short events, int ms) const
{
    pollfd fd{m_sock, events, 0};
    int n;
    do {
        n = ::poll(&fd, 1, ms);
    } while (n < 0 && errno == EINTR);
    // Hangup and error count as ready, so the recv or send that follows reports the failure
    // instead of waiting out the timeout.
    return n > 0 && (fd.revents & (events | POLLHUP | POLLERR));
}

bool SiteStream::waitReadable(int ms) const
{
    // Bytes already buffered do not make the socket readable, so without this check a request that
    // arrived together with the previous one could wait for nothing.
    return buffered() || poll(POLLIN, ms);
}

bool SiteStream::is_readable() const
{
    return waitReadable(m_readMs);
}

bool SiteStream::is_writable() const
{
    return poll(POLLOUT, m_writeMs);
}

bool SiteStream::fill()
{
    if (!poll(POLLIN, m_readMs))
        return false;
    char chunk[4096];
    ssize_t n;
    do {
        n = ::recv(m_sock, chunk, sizeof chunk, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    // The buffer is emptied only when fully read, so unread bytes are kept.
    if (m_pos == m_buf.size()) {
        m_buf.clear();
        m_pos = 0;
    }
    m_buf.append(chunk, std::size_t(n));
    return true;
}

void SiteStream::fixRequestLine()
{
    std::size_t eol;
    while ((eol = m_buf.find('\n', m_pos)) == std::string::npos) {
        if (m_buf.size() - m_pos > kMaxRequestLine || !fill())
            return; // the library rejects what it gets
    }
    const std::string line = m_buf.substr(m_pos, eol + 1 - m_pos);
    // The replacement may be longer; m_pos stays at its start, so the library reads the rewritten
    // line.
    m_buf.replace(m_pos, line.size(), acceptableRequestLine(line));
}

ssize_t SiteStream::read(char *ptr, size_t size)
{
    if (m_atRequestStart) {
        // The flag is cleared first, so each request line is rewritten only once.
        m_atRequestStart = false;
        fixRequestLine();
    }
    if (!buffered() && !fill())
        return -1;
    const std::size_t n = std::min(size, m_buf.size() - m_pos);
    std::memcpy(ptr, m_buf.data() + m_pos, n);
    m_pos += n;
    return ssize_t(n);
}

ssize_t SiteStream::write(const char *ptr, size_t size)
{
    if (!is_writable())
        return -1;
    ssize_t n;
    do {
        // MSG_NOSIGNAL makes a closed peer give -1 instead of raising SIGPIPE.
        n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
}

void SiteStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getpeername(m_sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        addressOf(addr, ip, port);
}

void SiteStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(m_sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        addressOf(addr, ip, port);
}

std::string SiteStream::acceptableRequestLine(const std::string &line)
{
    const std::size_t first = line.find(' ');
    const std::size_t last = line.rfind(' ');
    const std::size_t query = first == std::string::npos ? first : line.find('?', first);
    // A line with no '?' in the target, fewer than two spaces, or its first '?' past the last
    // space stays as it is. "GET /a?x=1?y=2 HTTP/1.1" becomes "GET /a?x=1%3Fy=2 HTTP/1.1".
    if (query == std::string::npos || last <= first || query > last)
        return line;
    std::string out = line.substr(0, query + 1);
    for (std::size_t i = query + 1; i < last; ++i)
        out += line[i] == '?' ? std::string("%3F") : std::string(1, line[i]);
    return out + line.substr(last);
}

} // namespace sim
