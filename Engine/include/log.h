#pragma once

#include <functional>
#include <string>
#include <string_view>

// Engine log. Two error levels are used throughout the engine:
//   recoverable - log a line beginning "(EE) " or "(WW) ", keep the default, go on;
//   fatal       - the fatal-error sequence (Engine::fatalError).
// Nothing depends on the log: lines go to the sink, stderr by default.
namespace Engine {

using LogSink = std::function<void(std::string_view channel, std::string_view line)>;

// printf-style line on the default channel ("").
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logString(const char* text);
void logToChannel(const char* channel, std::string_view line);

// Replaces the sink; an empty function restores stderr. Returns the previous one.
LogSink setLogSink(LogSink sink);

// The process-wide last-error text that error paths overwrite.
std::string& getLastError();

} // namespace Engine
