/*
 * Supplies the platform's name as a string literal callers needn't free.
 */
#include "platform/platformInfo.h"

namespace platform {

const char* platformName() { return "linux"; }

} // namespace platform
