#pragma once

#include <map>
#include <string>

#include "iReportDelegate.h"

namespace Engine {

// The single entry point for analytics events: passes each report to every
// registered delegate in byte order of the delegates' names. It owns only the
// log delegate it registers itself as "log_report_delegate"; other delegates
// stay their registrant's. Key/value lists end with a null pointer.
class cReportSystem {
public:
    cReportSystem();
    virtual ~cReportSystem();
    cReportSystem(const cReportSystem&) = delete;
    cReportSystem& operator=(const cReportSystem&) = delete;

    // A name already registered keeps its first delegate.
    void addDelegate(const std::string& name, iReportDelegate* delegate);
    void addDelegate(const char* name, iReportDelegate* delegate);
    iReportDelegate* getDelegate(const std::string& name) const;
    iReportDelegate* getDelegate(const char* name) const;
    // Hands the delegate back to the caller without deleting it; null when absent.
    iReportDelegate* removeDelegate(const std::string& name);
    iReportDelegate* removeDelegate(const char* name);

    void logEvent(const char* name);
    void logNumberedEvent(const char* format, ...);
    void logEventWithParams(const char* name, ...);
    void endTimedEvent(const char* name);
    void startTimedEvent(const char* name, ...);
    void startTimedEventNoParams(const char* name);
    void endTimedEventWithParams(const char* name, ...);
    void sendSystemCommand1();
    void sendSystemCommand2();

private:
    using ListReport = void (iReportDelegate::*)(const char*, va_list*);
    void broadcast(ListReport report, const char* name, va_list args);

    std::map<std::string, iReportDelegate*> m_delegates;
};

// The engine's report-hub pointer (not a singleton): null before start-up and
// after shutdown. Storing a new hub deletes the one held before.
cReportSystem* getReportSystem();
void setReportSystem(cReportSystem* system);

} // namespace Engine
