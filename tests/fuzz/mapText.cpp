// A text of the string table used as a number format, and a level file
// summed up for the map, both from arbitrary bytes.
#include "map/mapLevels.h"
#include "map/mapText.h"

#include "cXML.h"
#include "log.h"

#include <cstdint>
#include <string>

namespace {

volatile size_t g_sink;

bool setUp()
{
    Engine::setLogSink([](std::string_view, std::string_view) {});
    Engine::cXML::setFileReader([](const std::string&, std::string&) { return false; });
    Engine::cXML::setDocumentSource([](const std::string&) -> Engine::iXML* { return nullptr; });
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    std::wstring format;
    for (size_t i = 0; i + 1 < size; i += 2)
        format.push_back(wchar_t(data[i] | (data[i + 1] << 8)));
    g_sink = formatInts(format, {int(size), -7, 2147483647}).size();

    Engine::cXML level(reinterpret_cast<const char*>(data), size);
    const sLevelSummary summary = summarizeLevel(level);
    g_sink = size_t(summary.missions) + size_t(summary.maxStars);
    return 0;
}
