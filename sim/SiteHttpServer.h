#pragma once
// The HTTP library's server with its connections read through SiteStream,
// so that request lines the library would refuse reach the site.

#include <httplib.h>

namespace sim {

class SiteHttpServer : public httplib::Server
{
private:
    bool process_and_close_socket(socket_t sock) override;
    // Waits for the next request of a kept-alive connection.
    bool waitForRequest(class SiteStream &stream) const;
};

} // namespace sim
