/*
 * Looks for a network interface that is both up and running, without sending traffic.
 */
#include "platform/network.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace platform {

bool isNetworkAvailable()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool available = false;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING)) {
            available = true;
            break;
        }
    }
    // getifaddrs allocated the list, so the loop breaks rather than returns.
    freeifaddrs(list);
    return available;
}

} // namespace platform
