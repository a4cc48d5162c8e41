/*
 * Checks the global profiler record and the text report printed from it. The tests write counters
 * straight into the record that getProfiler returns, and the report test also supplies table sizes
 * through a callback and captures the log. Record, callback and log sink are global, so that test
 * puts them back before it compares.
 */
#include "profiler.h"
#include "log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

TEST(Profiler, ResetClearsAndCountersWrap)
{
    sProfiler& p = getProfiler();
    // 0xFFFFFFFF + 2 leaves 1 because the unsigned counter wraps modulo 2^32.
    p.readSize = 0xFFFFFFFFu;
    p.readSize += 2;
    EXPECT_EQ(p.readSize, 1u);
    p.openCount = 7;
    resetProfiler();
    EXPECT_EQ(getProfiler().readSize, 0u);
    EXPECT_EQ(getProfiler().openCount, 0u);
}

TEST(Profiler, SummaryLines)
{
    resetProfiler();
    sProfiler& p = getProfiler();
    // Different numbers in neighbouring fields make a swapped pair visible in the expected lines.
    p.openTime = 1;
    p.openCount = 2;
    p.readTime = 3;
    p.readCount = 4;
    p.readSize = 5;
    p.xmlTime = 6;
    p.xmlCount = 7;
    p.textureTime = 8;
    p.textureCount = 9;
    p.fileManagerTime = 10;
    setProfilerSizesProvider([](sProfilerTableSizes& s) {
        s.resources = 1;
        s.resourceNames = 2;
        s.graphResources = 3;
        s.renderViews = 4;
        s.updateViews = 5;
        s.renderRemovals = 6;
        s.updateRemovals = 7;
        s.fadingViews = 8;
    });
    std::vector<std::string> lines;
    const LogSink previous = setLogSink([&](std::string_view, std::string_view line) { lines.emplace_back(line); });
    printProfilerInfo();
    // The sink captures lines by reference, so it must be gone before that vector goes out of
    // scope.
    setLogSink(previous);
    setProfilerSizesProvider(nullptr);
    resetProfiler();
    const std::vector<std::string> expected = {
        "Profiler info:",
        "Open - T: 1 ms C: 2",
        "Read - T: 3 ms C: 4 S: 5",
        "XML - T: 6 ms C: 7",
        "getResource - T: 8 ms C: 9",
        "new FileManager - T: 10 ms",
        "load MainMenu - T: 0 ms",
        "load Map - T: 0 ms",
        "load GameLevel - T: 0 ms",
        "Resource - r: 1, rn: 2, gr: 3",
        "UI - e: 4, ae: 5, d: 6, ad: 7, t: 8",
        "Sizeof views: 160",
    };
    EXPECT_EQ(lines, expected);
}
