#pragma once
// One client connection of the simulated site as the HTTP library reads it.
// It buffers like the library's own socket stream and, at the start of each
// request, makes the request line acceptable to the library: a question
// mark inside the query (the QQ login address carries "?&" in its
// redirect_uri value) is sent on as "%3F", which decodes back to the same
// query value.

#include <httplib.h>
#include <string>

namespace sim {

class SiteStream : public httplib::Stream
{
public:
    SiteStream(socket_t sock, int readTimeoutMs, int writeTimeoutMs);

    // The next read begins a request.
    void beginRequest() { m_atRequestStart = true; }
    // True when a byte can be read within ms (buffered bytes count at once).
    bool waitReadable(int ms) const;

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    socket_t socket() const override { return m_sock; }

    // "GET /a?b=c?d HTTP/1.1\r\n" -> "GET /a?b=c%3Fd HTTP/1.1\r\n".
    static std::string acceptableRequestLine(const std::string &line);

private:
    bool buffered() const { return m_pos < m_buf.size(); }
    bool poll(short events, int ms) const;
    bool fill(); // one receive into the buffer
    void fixRequestLine();

    socket_t m_sock;
    int m_readMs;
    int m_writeMs;
    std::string m_buf;
    std::size_t m_pos = 0;
    bool m_atRequestStart = false;
};

} // namespace sim
