#pragma once

namespace platform {

// True when at least one network interface is up and running. The loopback
// interface counts, so a machine with no other network still reaches local
// servers.
bool isNetworkAvailable();

} // namespace platform
