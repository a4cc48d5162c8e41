// Every test executable of this area that plays through OpenAL Soft uses its
// null back end unless the test itself chooses another, whatever the machine
// has: a device that plays in real time into nothing.
#include <cstdlib>

namespace {

const bool s_nullDriver = [] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}();

} // namespace
