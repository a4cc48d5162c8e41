#pragma once

namespace Engine {

// The one place the HTTP transports and the web image downloader ask whether
// the network is up. The platform's answer by default; tests install their
// own query to simulate a lost network.
using tNetworkQuery = bool (*)();

bool isNetworkAvailable();

// Installs a query (null restores the platform's); returns the previous one.
tNetworkQuery setNetworkQuery(tNetworkQuery query);

} // namespace Engine
