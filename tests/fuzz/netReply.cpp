// Server reply check fuzz target.
#include "serverResponse.h"

#include "log.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        Engine::setLogSink([](std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    std::vector<char> body(data, data + size);
    rapidjson::Document doc;
    // The order matters: HasMember needs an object, and the lookup by name needs a member that
    // exists.
    if (Engine::isValidServerResponse(body, doc) && doc.IsObject() && doc.HasMember("name") && doc["name"].IsString())
        (void)doc["name"].GetStringLength();
    // Whatever the verdict, the check must leave the length of the body unchanged.
    if (body.size() != size)
        __builtin_trap();
    return 0;
}
