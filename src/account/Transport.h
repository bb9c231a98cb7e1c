#pragma once
// How one request of an account web client ended.

namespace account {

enum class Transport {
    Answered, // the site answered within the limit, without an HTTP or connection error
    TimedOut, // no complete answer within the limit
    Failed    // an HTTP error status or a connection error
};

} // namespace account
