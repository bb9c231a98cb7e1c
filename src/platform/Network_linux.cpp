/*
 * Finds this process's own TCP connections to one peer port by walking its open descriptors under
 * /proc/self/fd and switches Nagle's algorithm off on each. disableNagleOnConnections turns each
 * entry name into a descriptor number, and isTcpConnectionTo accepts only a socket of stream type
 * that has a connected IPv4 or IPv6 peer on that port.
 */
#include "platform/Platform.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace platform {
namespace {

bool isTcpConnectionTo(int fd, quint16 peerPort)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
        return false;
    int type = 0;
    socklen_t length = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
        return false;
    sockaddr_storage peer{};
    length = sizeof peer;
    // getpeername fails on listening or unconnected sockets, so those are skipped.
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return false;
    if (peer.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in *>(&peer)->sin_port) == peerPort;
    if (peer.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(&peer)->sin6_port) == peerPort;
    return false;
}

} // namespace

int disableNagleOnConnections(quint16 peerPort)
{
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return 0;
    // The directory stream's own descriptor shows up in the listing and is no connection.
    const int own = ::dirfd(folder);
    int set = 0;
    while (const dirent *entry = ::readdir(folder)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Entries such as "." and ".." fail the full-number parse, because strtol then leaves end
        // at the start of the name.
        if (end == entry->d_name || *end != '\0' || fd == own || !isTcpConnectionTo(int(fd), peerPort))
            continue;
        const int on = 1;
        if (::setsockopt(int(fd), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0)
            ++set;
    }
    ::closedir(folder);
    // Counts only the descriptors where setsockopt succeeded.
    return set;
}

} // namespace platform
