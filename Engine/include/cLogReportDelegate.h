#pragma once

#include "iReportDelegate.h"

namespace Engine {

// Writes parameterised reports as one log line on its channel: the event
// name, then " key = value" per pair in byte order of the keys (the first
// value of a repeated key wins). Reports without parameters leave no line.
class cLogReportDelegate : public iReportDelegate {
public:
    // `channel` is not copied and must outlive the delegate.
    explicit cLogReportDelegate(const char* channel);
    ~cLogReportDelegate() override = default;

    bool init() override { return true; }
    void onCommand() override {}
    void onSystemCommand1() override {}
    void onSystemCommand2() override {}
    void logEvent(const char*) override {}
    void logNumberedEvent(const char*, va_list*) override {}
    void logEventWithParams(const char* name, va_list* args) override;
    void endTimedEvent(const char*) override {}
    void startTimedEvent(const char* name, va_list* args) override;
    void startTimedEventNoParams(const char*) override {}
    void endTimedEventWithParams(const char* name, va_list* args) override;

private:
    void logLine(const char* name, va_list* args);

    const char* m_channel;
};

} // namespace Engine
