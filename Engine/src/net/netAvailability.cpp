/*
 * Reports whether the network is available, asking an installed query first and the platform when
 * none is set.
 */
#include "netAvailability.h"

#include "platform/network.h"

namespace Engine {

namespace {
tNetworkQuery g_query = nullptr;
}

bool isNetworkAvailable()
{
    return g_query ? g_query() : platform::isNetworkAvailable();
}

// Returns the replaced query so the caller can put it back later; null restores the platform's
// answer.
tNetworkQuery setNetworkQuery(tNetworkQuery query)
{
    tNetworkQuery previous = g_query;
    g_query = query;
    return previous;
}

} // namespace Engine
