/*
 * Keeps load-time counters in one shared object and prints them together with table sizes that a
 * registered callback fills in. Callers update the object that getProfiler returns, and printing
 * reads it without resetting it.
 */
#include "profiler.h"

#include "log.h"
#include "platformHelpers.h"

namespace Engine {
namespace {
std::function<void(sProfilerTableSizes&)>& sizesProvider()
{
    static std::function<void(sProfilerTableSizes&)> provider;
    return provider;
}
} // namespace

sProfiler& getProfiler()
{
    static sProfiler profiler;
    return profiler;
}

// Assigns over the existing object, so references from getProfiler stay valid and see the cleared
// values.
void resetProfiler() { getProfiler() = sProfiler(); }

// Wraps about every 49.7 days. Unsigned subtraction still spans one wrap: from 0xFFFFFFF0 to 0x10
// is 32 ms.
uint32_t profilerClock() { return uint32_t(getTickCount()); }

void setProfilerSizesProvider(std::function<void(sProfilerTableSizes&)> provider)
{
    sizesProvider() = std::move(provider);
}

void printProfilerInfo()
{
    const sProfiler& p = getProfiler();
    sProfilerTableSizes sizes;
    // Calling an empty std::function throws, so without a provider the sizes are printed as
    // constructed.
    if (sizesProvider())
        sizesProvider()(sizes);
    // %lu needs an unsigned long, whose width can differ from that of uint32_t.
    const auto ul = [](uint32_t v) { return (unsigned long)v; };
    log("Profiler info:");
    log("Open - T: %lu ms C: %lu", ul(p.openTime), ul(p.openCount));
    log("Read - T: %lu ms C: %lu S: %lu", ul(p.readTime), ul(p.readCount), ul(p.readSize));
    log("XML - T: %lu ms C: %lu", ul(p.xmlTime), ul(p.xmlCount));
    log("getResource - T: %lu ms C: %lu", ul(p.textureTime), ul(p.textureCount));
    log("new FileManager - T: %lu ms", ul(p.fileManagerTime));
    log("load MainMenu - T: %lu ms", ul(p.mainMenuLoadTime));
    log("load Map - T: %lu ms", ul(p.mapLoadTime));
    log("load GameLevel - T: %lu ms", ul(p.levelLoadTime));
    log("Resource - r: %d, rn: %d, gr: %d", sizes.resources, sizes.resourceNames, sizes.graphResources);
    log("UI - e: %d, ae: %d, d: %d, ad: %d, t: %d", sizes.renderViews, sizes.updateViews, sizes.renderRemovals,
        sizes.updateRemovals, sizes.fadingViews);
    log("Sizeof views: %lu", (unsigned long)(40u * uint32_t(sizes.renderViews)));
}

} // namespace Engine
