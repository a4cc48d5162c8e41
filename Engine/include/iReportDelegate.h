#pragma once

#include <cstdarg>

namespace Engine {

// One analytics back end behind the report hub. `args` points at the
// caller's argument list just after the event name (or format): C-string key
// and value pairs closed by a null pointer, or the format's values. The hub
// positions a fresh cursor for every delegate, so a delegate may consume it.
class iReportDelegate {
public:
    virtual ~iReportDelegate() = default;
    virtual bool init() = 0;
    virtual void onCommand() {}
    virtual void onSystemCommand1() = 0;
    virtual void onSystemCommand2() = 0;
    virtual void logEvent(const char* name) = 0;
    virtual void logNumberedEvent(const char* format, va_list* args) = 0;
    virtual void logEventWithParams(const char* name, va_list* args) = 0;
    virtual void endTimedEvent(const char* name) = 0;
    virtual void startTimedEvent(const char* name, va_list* args) = 0;
    virtual void startTimedEventNoParams(const char* name) = 0;
    virtual void endTimedEventWithParams(const char* name, va_list* args) = 0;
};

} // namespace Engine
