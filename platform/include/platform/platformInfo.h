#pragma once

namespace platform {

// The platform's short name, as the options screen shows it.
const char* platformName();

} // namespace platform
