/*
 * Checks signals that call member functions of listeners, with zero to three arguments plus a user
 * value, and the variant that holds a single listener. Listeners write to a shared journal, so
 * tests compare the exact sequence of calls. Much of the work goes into signals that are changed
 * or destroyed by a slot while emit is still running. Signals hold plain object pointers here, so
 * the listeners are declared before the signals and outlive them.
 */
#include "signals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The target of the connections. The last parameter of its slots is the user value fixed at
// connect time, and the ones before it come from emit. The journal has to be set before the first
// call.
struct Listener {
    std::vector<std::string>* journal = nullptr;
    std::string name;

    // The user pointer is printed as a number, so user(3) on listener "a" gives "a.f3" and an
    // omitted user value gives "a.f0".
    void f(void* user) { journal->push_back(name + ".f" + std::to_string(reinterpret_cast<intptr_t>(user))); }
    void g(void*) { journal->push_back(name + ".g"); }
    void two(int a, const std::string& b, void*) { journal->push_back(name + ":" + std::to_string(a) + b); }
    // Takes its user value as long instead of void*, which shows that the type is up to the slot.
    // With 1, 2.0 and 42 it writes "b+3/42".
    void three(bool ok, int a, float b, long user)
    {
        journal->push_back(name + (ok ? "+" : "-") + std::to_string(a + int(b)) + "/" + std::to_string(user));
    }
    void one(int v, void*) { journal->push_back(name + "#" + std::to_string(v)); }
};

// Packs a small number into a pointer. The result is a label to compare and print and must not be
// dereferenced.
void* user(intptr_t v) { return reinterpret_cast<void*>(v); }

} // namespace

TEST(Signals, ConnectingTheSameThingTwiceKeepsOneSlot)
{
    std::vector<std::string> journal;
    Listener a{&journal, "a"};
    cSignal0 signal;
    signal.connect(&a, &Listener::f);
    signal.connect(&a, &Listener::f);
    signal.emit();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.f0"}));
}

// The same object and method with two user values make two slots, and disconnecting one of them
// leaves the other connected.
TEST(Signals, UserValueIsPartOfTheConnection)
{
    std::vector<std::string> journal;
    Listener a{&journal, "a"};
    cSignal0 signal;
    signal.connect(&a, &Listener::f, user(0));
    signal.connect(&a, &Listener::f, user(1));
    EXPECT_EQ(signal.getSlotCount(), 2u);
    signal.emit();
    // Sorted because this test claims only which calls happen, not their order.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (std::vector<std::string>{"a.f0", "a.f1"}));

    journal.clear();
    // Disconnecting something that was never connected has no effect.
    signal.disconnect(&a, &Listener::g); // never connected
    signal.disconnect(&a, &Listener::f, user(1));
    signal.emit();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.f0"}));
}

// The order b, a, c matches neither the names nor the declarations, so a container sorted by key
// or by address would not reliably pass.
TEST(Signals, EmissionFollowsConnectionOrder)
{
    std::vector<std::string> journal;
    Listener a{&journal, "a"}, b{&journal, "b"}, c{&journal, "c"};
    cSignal0 signal;
    signal.connect(&b, &Listener::f);
    signal.connect(&a, &Listener::f);
    signal.connect(&c, &Listener::f);
    signal.emit();
    EXPECT_EQ(journal, (std::vector<std::string>{"b.f0", "a.f0", "c.f0"}));
}

namespace {

// Changes its own signal while it is being called.
struct Meddler {
    cSignal0* signal = nullptr;
    std::vector<std::string>* journal = nullptr;
    Listener* victim = nullptr;
    Listener* newcomer = nullptr;
    std::unique_ptr<cSignal0>* owner = nullptr;

    void connectAnother(void*)
    {
        journal->push_back("meddler");
        signal->connect(newcomer, &Listener::f);
    }
    void disconnectVictim(void*)
    {
        journal->push_back("meddler");
        signal->disconnect(victim, &Listener::f);
    }
    void disconnectSelf(void*)
    {
        journal->push_back("meddler");
        signal->disconnect(this, &Meddler::disconnectSelf);
    }
    // Deletes the signal whose emit is still on the stack. Only the Meddler's own fields are used
    // here, and emit must not touch its members once this returns.
    void destroySignal(void*)
    {
        journal->push_back("meddler");
        owner->reset();
    }
};

} // namespace

// The slot added in the first round is called from the second round on. That round connects it
// again, which still gives a single "late.f0".
TEST(Signals, SlotConnectedDuringEmissionWaitsForTheNext)
{
    std::vector<std::string> journal;
    Listener late{&journal, "late"};
    cSignal0 signal;
    Meddler m{&signal, &journal, nullptr, &late};
    signal.connect(&m, &Meddler::connectAnother);
    signal.emit();
    EXPECT_EQ(journal, (std::vector<std::string>{"meddler"}));
    journal.clear();
    signal.emit();
    EXPECT_EQ(journal, (std::vector<std::string>{"meddler", "late.f0"}));
}

// The victim is removed before its turn comes, and the slot behind it must be neither skipped nor
// called twice. The count drops from three to two.
TEST(Signals, SlotDisconnectedDuringEmissionIsNotCalled)
{
    std::vector<std::string> journal;
    Listener victim{&journal, "victim"}, other{&journal, "other"};
    cSignal0 signal;
    Meddler m{&signal, &journal, &victim};
    signal.connect(&m, &Meddler::disconnectVictim);
    signal.connect(&victim, &Listener::f);
    signal.connect(&other, &Listener::f);
    signal.emit();
    EXPECT_EQ(journal, (std::vector<std::string>{"meddler", "other.f0"}));
    EXPECT_EQ(signal.getSlotCount(), 2u);
}

// The running slot removes its own entry, so the first emit records both listeners and the second
// only "after".
TEST(Signals, SlotMayDisconnectItselfWhileRunning)
{
    std::vector<std::string> journal;
    Listener after{&journal, "after"};
    cSignal0 signal;
    Meddler m{&signal, &journal};
    signal.connect(&m, &Meddler::disconnectSelf);
    signal.connect(&after, &Listener::f);
    signal.emit();
    signal.emit();
    EXPECT_EQ(journal, (std::vector<std::string>{"meddler", "after.f0", "after.f0"}));
}

// The loop in emit has to notice that its signal is gone and stop, so "after" is never reached.
TEST(Signals, SignalDestroyedDuringEmissionCallsNothingMore)
{
    std::vector<std::string> journal;
    Listener after{&journal, "after"};
    auto signal = std::make_unique<cSignal0>();
    Meddler m{signal.get(), &journal};
    // Set separately because the owner is the last field, behind two that stay null.
    m.owner = &signal;
    signal->connect(&m, &Meddler::destroySignal);
    signal->connect(&after, &Listener::f);
    signal->emit();
    EXPECT_EQ(signal, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"meddler"}));
}

TEST(Signals, ArgumentSignalsKeepTheFirstOfTwoEqualConnections)
{
    std::vector<std::string> journal;
    Listener a{&journal, "a"}, b{&journal, "b"};
    cSignal2<int, const std::string&> signal;
    signal.connect(&a, &Listener::two);
    signal.connect(&b, &Listener::two);
    signal.connect(&a, &Listener::two); // stays first, not moved
    EXPECT_EQ(signal.getSlotCount(), 2u);
    signal.emit(4, "x");
    EXPECT_EQ(journal, (std::vector<std::string>{"a:4x", "b:4x"}));

    journal.clear();
    // With the first slot gone, only b is called.
    signal.disconnect(&a, &Listener::two);
    signal.emit(5, "y");
    EXPECT_EQ(journal, (std::vector<std::string>{"b:5y"}));

    cSignal1<int> one;
    one.connect(&a, &Listener::one);
    one.emit(7);
    cSignal3<bool, int, float> three;
    three.connect(&b, &Listener::three, 42L);
    three.emit(true, 1, 2.0f);
    // "b:5y" is still there because the journal was not cleared after the previous check.
    EXPECT_EQ(journal, (std::vector<std::string>{"b:5y", "a#7", "b+3/42"}));
}

// Emitting without a listener is allowed and does nothing.
TEST(Signals, SingleSignal)
{
    std::vector<std::string> journal;
    Listener a{&journal, "a"};
    cSingleSignal0 signal;
    signal.emit(); // no listener: nothing
    EXPECT_FALSE(signal.hasListener());
    signal.setListener(&a, &Listener::f, user(3));
    signal.emit();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.f3"}));
}

#ifndef NDEBUG
// Each statement runs in a child process that has to die with the given text in its error output.
// The asserts vanish when NDEBUG is defined, hence the surrounding condition. The casts give the
// null pointer a member function type, which the templates need for deduction.
TEST(SignalsDeathTest, AssertionsNameTheirCondition)
{
    std::vector<std::string> journal;
    Listener a{&journal, "a"};
    EXPECT_DEATH(
        {
            cSignal0 s;
            s.connect(&a, static_cast<void (Listener::*)(void*)>(nullptr));
        },
        "mf != 0");
    EXPECT_DEATH(
        {
            cSignal1<int> s;
            s.connect(&a, static_cast<void (Listener::*)(int, void*)>(nullptr));
        },
        "_mf != 0");
    // A single signal refuses a second listener even for the same object, so setListener expects
    // an empty signal.
    EXPECT_DEATH(
        {
            cSingleSignal0 s;
            s.setListener(&a, &Listener::f);
            s.setListener(&a, &Listener::g);
        },
        "m_listener == 0");
}
#endif

namespace {
// Owns the signal that calls it. The counter lives outside the signal, so it can still be read
// after the reset.
struct SelfDestroyer {
    std::unique_ptr<cSingleSignal0> signal;
    int calls = 0;
    void fire(void*)
    {
        ++calls;
        signal.reset();
    }
};
} // namespace

// The signal is deleted inside its own emit, so emit may not use its members after the listener
// returns.
TEST(Signals, SingleSignalDestroyedByItsListener)
{
    SelfDestroyer d;
    d.signal = std::make_unique<cSingleSignal0>();
    d.signal->setListener(&d, &SelfDestroyer::fire);
    d.signal->emit();
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.signal, nullptr);
}
