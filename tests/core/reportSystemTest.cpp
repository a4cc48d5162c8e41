/*
 * Checks how a report hub passes calls to its registered delegates and how its own log delegate
 * formats parameter lists. A recording delegate turns calls into text in a journal shared between
 * delegates, so one vector shows both content and call order. LogCapture does the same for the log
 * by swapping the global sink. Delegates and captures are declared before the hub, so the hub is
 * destroyed first and cannot meet a dead object.
 */
#include "cLogReportDelegate.h"
#include "cReportSystem.h"
#include "log.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Records every call; list reports read the whole key/value list.
class cRecordingDelegate : public iReportDelegate {
public:
    // The journal and the optional deleted flag are borrowed and must outlive the delegate, since
    // the destructor writes to the flag.
    cRecordingDelegate(std::string name, std::vector<std::string>* journal, bool* deleted = nullptr)
        : m_name(std::move(name)), m_journal(journal), m_deleted(deleted)
    {
    }
    ~cRecordingDelegate() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    bool init() override { return true; }
    void onSystemCommand1() override { add("cmd1"); }
    void onSystemCommand2() override { add("cmd2"); }
    void logEvent(const char* name) override { add(std::string("event ") + name); }
    // The format is expanded here, so "tap_money%d_convert" with 3 is recorded as
    // "tap_money3_convert". vsnprintf cuts longer results at 63 characters plus the terminator.
    void logNumberedEvent(const char* format, va_list* args) override
    {
        char buffer[64];
        vsnprintf(buffer, sizeof buffer, format, *args);
        add(std::string("numbered ") + buffer);
    }
    void logEventWithParams(const char* name, va_list* args) override { add(readList("params ", name, args)); }
    void endTimedEvent(const char* name) override { add(std::string("end ") + name); }
    void startTimedEvent(const char* name, va_list* args) override { add(readList("start ", name, args)); }
    void startTimedEventNoParams(const char* name) override { add(std::string("startNoParams ") + name); }
    void endTimedEventWithParams(const char* name, va_list* args) override { add(readList("endParams ", name, args)); }

private:
    // Reads key and value pairs until a null key. Reading moves the caller's va_list forward,
    // because it arrives by pointer.
    std::string readList(const char* kind, const char* name, va_list* args)
    {
        std::string text = std::string(kind) + name;
        while (const char* key = va_arg(*args, const char*)) {
            const char* value = va_arg(*args, const char*);
            // A null value ends the list as well, since nothing after it can be trusted to be a
            // pair.
            if (!value)
                break;
            text += std::string(" ") + key + "=" + value;
        }
        return text;
    }
    void add(const std::string& text) { m_journal->push_back(m_name + ": " + text); }

    std::string m_name;
    std::vector<std::string>* m_journal;
    bool* m_deleted;
};

// Collects channel and line of log output for its lifetime and then puts the earlier sink back.
// The installed lambda holds this, so the object must stay where it was built. Nested captures
// have to end in reverse order, which scopes give by themselves.
struct LogCapture {
    std::vector<std::pair<std::string, std::string>> lines;
    LogSink previous;
    LogCapture()
    {
        previous = setLogSink([this](std::string_view channel, std::string_view line) {
            // Both views are copied into strings because the text behind them need not outlive the
            // call.
            lines.emplace_back(std::string(channel), std::string(line));
        });
    }
    ~LogCapture() { setLogSink(previous); }
};

} // namespace

// "b" is added first, yet "A" is called first: byte 0x41 sorts before 0x62. The order therefore
// comes from the names and not from registration, and upper case precedes lower case.
TEST(ReportSystem, DelegatesAreCalledInByteOrderOfTheirNames)
{
    std::vector<std::string> journal;
    cRecordingDelegate lower("b", &journal), upper("A", &journal);
    LogCapture capture;
    cReportSystem hub;
    hub.addDelegate("b", &lower);
    hub.addDelegate(std::string("A"), &upper);
    hub.logEvent("start_mission");
    hub.logNumberedEvent("tap_money%d_convert", 3);
    hub.endTimedEvent("m1");
    hub.startTimedEventNoParams("m2");
    hub.sendSystemCommand1();
    hub.sendSystemCommand2();
    EXPECT_EQ(journal, (std::vector<std::string>{"A: event start_mission", "b: event start_mission",
                                                 "A: numbered tap_money3_convert", "b: numbered tap_money3_convert",
                                                 "A: end m1", "b: end m1", "A: startNoParams m2",
                                                 "b: startNoParams m2", "A: cmd1", "b: cmd1", "A: cmd2", "b: cmd2"}));
    EXPECT_TRUE(capture.lines.empty()); // the log delegate ignores these
    hub.removeDelegate("A");
    hub.removeDelegate("b");
}

// A va_list can be read only once. If the hub handed the same one to both delegates, "b" would
// start where "a" stopped, so equal lines show that each delegate gets the list from its
// beginning.
TEST(ReportSystem, EveryDelegateReadsTheWholeList)
{
    std::vector<std::string> journal;
    cRecordingDelegate first("a", &journal), second("b", &journal);
    LogCapture capture;
    cReportSystem hub;
    hub.addDelegate("a", &first);
    hub.addDelegate("b", &second);
    // The closing nullptr is required: a variadic call carries no count, and readList would run
    // past the last argument without it.
    hub.logEventWithParams("buy_supply", "supply", "repair", "from", "shop", nullptr);
    hub.startTimedEvent("level", "map_id", "3", nullptr);
    hub.endTimedEventWithParams("level", "reason", "go_mainmenu", nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "a: params buy_supply supply=repair from=shop", "b: params buy_supply supply=repair from=shop",
                           "a: start level map_id=3", "b: start level map_id=3",
                           "a: endParams level reason=go_mainmenu", "b: endParams level reason=go_mainmenu"}));
    hub.removeDelegate("a");
    hub.removeDelegate("b");
}

// A second delegate under a used name is ignored, so the journal holds a single line from "first".
// Neither object is deleted by the hub, whether it was registered or refused, and the test frees
// both.
TEST(ReportSystem, FirstRegistrationWinsAndForeignDelegatesAreNotDeleted)
{
    std::vector<std::string> journal;
    bool firstDeleted = false, secondDeleted = false;
    auto* first = new cRecordingDelegate("first", &journal, &firstDeleted);
    auto* second = new cRecordingDelegate("second", &journal, &secondDeleted);
    {
        cReportSystem hub;
        hub.addDelegate("x", first);
        hub.addDelegate("x", second);
        EXPECT_EQ(hub.getDelegate("x"), first);
        hub.logEvent("e");
        EXPECT_EQ(hub.getDelegate("missing"), nullptr);
        EXPECT_EQ(hub.removeDelegate("missing"), nullptr);
        // The hub registers this delegate by itself; the test never adds it.
        EXPECT_NE(hub.getDelegate("log_report_delegate"), nullptr);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"first: event e"}));
    EXPECT_FALSE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    delete first;
    delete second;
}

// Removing the built-in delegate hands over its ownership. The hub's destructor then leaves it
// alone, and the caller has to delete it.
TEST(ReportSystem, RemovedLogDelegateBelongsToTheCaller)
{
    iReportDelegate* logDelegate = nullptr;
    {
        cReportSystem hub;
        logDelegate = hub.removeDelegate("log_report_delegate");
        // ASSERT stops the test here, since the call through this pointer further down needs a
        // real object.
        ASSERT_NE(logDelegate, nullptr);
        EXPECT_EQ(hub.getDelegate("log_report_delegate"), nullptr);
    }
    EXPECT_TRUE(logDelegate->init()); // still alive after the hub
    delete logDelegate;
}

// The global setter owns what it is given: a new pointer deletes the old hub, and null deletes it
// and leaves none. The first check also requires that no earlier test left a hub installed.
TEST(ReportSystem, GlobalPointerReplacesAndDeletes)
{
    EXPECT_EQ(getReportSystem(), nullptr);
    setReportSystem(new cReportSystem);
    EXPECT_NE(getReportSystem(), nullptr);
    setReportSystem(new cReportSystem); // the first one is deleted (LeakSanitizer checks)
    setReportSystem(nullptr);
    EXPECT_EQ(getReportSystem(), nullptr);
}

TEST(LogReportDelegate, LineFormat)
{
    LogCapture capture;
    cReportSystem hub;
    // Keys are printed in sorted order, so waves comes last although it is passed first.
    hub.startTimedEvent("tournament_length", "waves", "12", "map_id", "4", "reason", "won", nullptr);
    // When a key is repeated, its first value is kept.
    hub.logEventWithParams("twice", "k", "first", "k", "second", nullptr);
    // The null value of b ends the list: a = 1 is printed, while b and the pair c = 3 are dropped.
    hub.endTimedEventWithParams("cut", "a", "1", "b", nullptr, "c", "3", nullptr);
    hub.logEventWithParams("bare", nullptr);
    // These four calls carry no parameter list and the log delegate writes nothing for them,
    // unlike "bare", whose empty list still gives a line with the name.
    hub.logEvent("silent");
    hub.logNumberedEvent("silent%d", 1);
    hub.endTimedEvent("silent");
    hub.startTimedEventNoParams("silent");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"report_log", "tournament_length map_id = 4 reason = won waves = 12"},
        {"report_log", "twice k = first"},
        {"report_log", "cut a = 1"},
        {"report_log", "bare"},
    };
    EXPECT_EQ(capture.lines, expected);
    cLogReportDelegate own("mine");
    EXPECT_TRUE(own.init());
}
