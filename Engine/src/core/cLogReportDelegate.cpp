/*
 * Turns a named event and its parameters into one line on a fixed log channel. The handlers all
 * pass to logLine, which reads the arguments as pairs of C strings, so a caller must end the list
 * with a null pointer.
 */
#include "cLogReportDelegate.h"

#include <map>
#include <string>

#include "log.h"

namespace Engine {

cLogReportDelegate::cLogReportDelegate(const char* channel) : m_channel(channel) {}

void cLogReportDelegate::logEventWithParams(const char* name, va_list* args) { logLine(name, args); }

void cLogReportDelegate::startTimedEvent(const char* name, va_list* args) { logLine(name, args); }

void cLogReportDelegate::endTimedEventWithParams(const char* name, va_list* args) { logLine(name, args); }

void cLogReportDelegate::logLine(const char* name, va_list* args)
{
    // The map sorts the parameters by key, so the line does not follow the order of the call.
    std::map<std::string, std::string> params;
    if (args) {
        for (;;) {
            const char* key = va_arg(*args, const char*);
            if (!key)
                break;
            const char* value = va_arg(*args, const char*);
            // A key whose value is null is dropped and ends the list.
            if (!value)
                break;
            params.emplace(key, value); // a repeated key keeps its first value
        }
    }
    std::string line = name ? name : "";
    for (const auto& [key, value] : params) {
        line += ' ';
        line += key;
        line += " = ";
        line += value;
    }
    logToChannel(m_channel, line);
}

} // namespace Engine
