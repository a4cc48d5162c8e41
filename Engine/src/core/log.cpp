/*
 * Delivers finished log lines to one process-wide sink, or to stderr while no sink is set. The
 * formatting, plain-text and channel entry points all end in emit, where an empty channel name
 * means an untagged line.
 */
#include "log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace Engine {
namespace {

LogSink& sink()
{
    static LogSink s;
    return s;
}

void emit(std::string_view channel, std::string_view line)
{
    if (const LogSink& s = sink()) {
        s(channel, line);
        return;
    }
    if (channel.empty())
        std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    else
        std::fprintf(stderr, "[%.*s] %.*s\n", int(channel.size()), channel.data(), int(line.size()), line.data());
}

} // namespace

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // A vsnprintf pass uses up its va_list, so the measuring pass gets a copy and args stays valid
    // for the pass that writes.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n >= 0) {
        // The measured length leaves out the terminating NUL, hence one extra byte.
        std::vector<char> buffer(size_t(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        emit("", std::string_view(buffer.data(), size_t(n)));
    }
    va_end(args);
}

void logString(const char* text)
{
    if (text)
        emit("", text);
}

void logToChannel(const char* channel, std::string_view line)
{
    emit(channel ? channel : "", line);
}

// Hands back the replaced sink so the caller can restore it later.
LogSink setLogSink(LogSink s)
{
    LogSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

std::string& getLastError()
{
    static std::string text;
    return text;
}

} // namespace Engine
