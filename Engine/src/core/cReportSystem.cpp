/*
 * Passes each report on to every delegate registered by name, and keeps the process-wide instance
 * of that dispatcher. Reports with variable arguments go through broadcast, which takes the
 * delegate's method as a member pointer; the others loop over the delegates directly. The
 * constructor registers a log delegate, so reports reach the log without further setup.
 */
#include "cReportSystem.h"

#include <memory>

#include "cLogReportDelegate.h"

namespace Engine {
namespace {
const char* const kLogDelegateName = "log_report_delegate";
cReportSystem* g_reportSystem = nullptr;
} // namespace

cReportSystem::cReportSystem()
{
    auto logDelegate = std::make_unique<cLogReportDelegate>("report_log");
    addDelegate(kLogDelegateName, logDelegate.release());
}

cReportSystem::~cReportSystem()
{
    // Only the log delegate is ours; whoever removed it owns it now.
    const auto it = m_delegates.find(kLogDelegateName);
    // Ownership goes by name: whatever delegate is registered under the log name at this point is
    // deleted, while the others are only forgotten.
    if (it != m_delegates.end())
        delete it->second;
    m_delegates.clear();
}

void cReportSystem::addDelegate(const std::string& name, iReportDelegate* delegate)
{
    // emplace does not overwrite, so a delegate already registered under this name stays.
    m_delegates.emplace(name, delegate);
}

void cReportSystem::addDelegate(const char* name, iReportDelegate* delegate)
{
    addDelegate(std::string(name ? name : ""), delegate);
}

iReportDelegate* cReportSystem::getDelegate(const std::string& name) const
{
    const auto it = m_delegates.find(name);
    return it == m_delegates.end() ? nullptr : it->second;
}

// The explicit std::string selects the other overload; passing the pointer on would call this one
// again. Null and "" mean the same entry.
iReportDelegate* cReportSystem::getDelegate(const char* name) const { return getDelegate(std::string(name ? name : "")); }

iReportDelegate* cReportSystem::removeDelegate(const std::string& name)
{
    const auto it = m_delegates.find(name);
    if (it == m_delegates.end())
        return nullptr;
    // The pointer is copied out first because erase invalidates the iterator. The delegate itself
    // is not deleted.
    iReportDelegate* delegate = it->second;
    m_delegates.erase(it);
    return delegate;
}

iReportDelegate* cReportSystem::removeDelegate(const char* name) { return removeDelegate(std::string(name ? name : "")); }

// Every delegate gets its own cursor at the first argument, so one that
// reads the list leaves it whole for the next.
void cReportSystem::broadcast(ListReport report, const char* name, va_list args)
{
    // A handler must not remove its own delegate during the call, since that would invalidate this
    // loop's iterator.
    for (const auto& entry : m_delegates) {
        // A local va_list is needed for its address: where va_list is an array type, the parameter
        // `args` has decayed to a pointer and `&args` would have the wrong type.
        va_list cursor;
        va_copy(cursor, args);
        (entry.second->*report)(name, &cursor);
        va_end(cursor);
    }
}

void cReportSystem::logEvent(const char* name)
{
    for (const auto& entry : m_delegates)
        entry.second->logEvent(name);
}

// The format travels in the name slot and is not expanded here; each delegate receives it with the
// raw arguments.
void cReportSystem::logNumberedEvent(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    broadcast(&iReportDelegate::logNumberedEvent, format, args);
    va_end(args);
}

void cReportSystem::logEventWithParams(const char* name, ...)
{
    va_list args;
    va_start(args, name);
    broadcast(&iReportDelegate::logEventWithParams, name, args);
    va_end(args);
}

void cReportSystem::endTimedEvent(const char* name)
{
    for (const auto& entry : m_delegates)
        entry.second->endTimedEvent(name);
}

void cReportSystem::startTimedEvent(const char* name, ...)
{
    va_list args;
    va_start(args, name);
    broadcast(&iReportDelegate::startTimedEvent, name, args);
    va_end(args);
}

void cReportSystem::startTimedEventNoParams(const char* name)
{
    for (const auto& entry : m_delegates)
        entry.second->startTimedEventNoParams(name);
}

void cReportSystem::endTimedEventWithParams(const char* name, ...)
{
    va_list args;
    va_start(args, name);
    broadcast(&iReportDelegate::endTimedEventWithParams, name, args);
    va_end(args);
}

void cReportSystem::sendSystemCommand1()
{
    for (const auto& entry : m_delegates)
        entry.second->onSystemCommand1();
}

void cReportSystem::sendSystemCommand2()
{
    for (const auto& entry : m_delegates)
        entry.second->onSystemCommand2();
}

// Null until setReportSystem has been given an instance.
cReportSystem* getReportSystem() { return g_reportSystem; }

// Takes ownership: the instance must come from `new`, and the next different one, or null, deletes
// it.
void setReportSystem(cReportSystem* system)
{
    // Without this test, setting the current instance again would delete it while it stays
    // installed.
    if (system == g_reportSystem)
        return;
    cReportSystem* previous = g_reportSystem;
    g_reportSystem = system;
    delete previous;
}

} // namespace Engine
