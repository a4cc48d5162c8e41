/*
 * Tests how the in-app store turns feature statuses into delegate calls, keeps its feature records
 * and reports through the log. Each test adds features to a local dummy store, drives it through
 * setStatusFeature or the buy calls, and compares the record, the delegate's notes and the
 * captured log lines. The delegate's answer becomes the result of the call, so tests flip it to
 * play a refusal. The last test covers the global store pointer and its ownership.
 */
#include "cDummyInAppPurchase.h"
#include "log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

class cDelegate : public iInAppPurchaseDelegate {
public:
    bool onFeaturePurchased(const std::string& name) override { return note(1, name); }
    bool onFeatureStatus2(const std::string& name) override { return note(2, name); }
    bool onFeatureStatus4(const std::string& name) override { return note(4, name); }
    bool onFeatureStatus3(const std::string& name) override { return note(3, name); }
    bool onFeatureStatus5(const std::string& name) override { return note(5, name); }

    // Every delegate operation ends here with its status number, so a test can see which one was
    // reached, in what order, and can choose the reply through answer.
    bool note(int operation, const std::string& name)
    {
        calls.push_back(operation);
        names.push_back(name);
        // Remembers how often the quantity hook had run when the purchase was reported. 0 means
        // the delegate was told before the hook; -1 means no purchase was reported at all.
        if (operation == 1)
            hookCallsAtPurchase = hookCalls;
        return answer;
    }

    bool answer = true;
    std::vector<int> calls;
    std::vector<std::string> names;
    int hookCallsAtPurchase = -1;
    // Static because the quantity hook is a plain function with no object to write to. The values
    // outlive a test, so SetUp resets them.
    static inline int hookCalls = 0;
    static inline int lastQuantity = 0;
};

void quantityHook(int quantity)
{
    ++cDelegate::hookCalls;
    cDelegate::lastQuantity = quantity;
}

class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        cDelegate::hookCalls = 0;
        cDelegate::lastQuantity = 0;
        m_previous = setLogSink([this](std::string_view, std::string_view line) { m_log.emplace_back(line); });
    }
    void TearDown() override { setLogSink(m_previous); }

    // Compares whole lines, so the expected text has to match a message exactly, prefix included.
    bool logged(const std::string& text) const
    {
        for (const auto& line : m_log)
            if (line == text)
                return true;
        return false;
    }

    LogSink m_previous;
    std::vector<std::string> m_log;
};

} // namespace

TEST_F(Store, StatusesReachTheirDelegateOperations)
{
    struct sCase {
        int status;
        int operation; // 0: none
        bool answer;
    };
    // Statuses 3 and 4 reach the operations declared fourth and third.
    const sCase cases[] = {{0, 0, true}, {1, 1, true}, {2, 2, true}, {3, 3, true},
                           {4, 4, true}, {5, 5, true}, {6, 0, false}, {-1, 0, false}};
    // A new store and delegate for each case, so calls and values do not carry over. Status 0
    // succeeds without a delegate call, while 6 and -1 fail without one.
    for (const auto& c : cases) {
        cDummyInAppPurchase store;
        cDelegate delegate;
        store.setCallback(&delegate);
        store.addFeature("gold");
        EXPECT_EQ(store.setStatusFeature("gold", c.status, 9, -1), c.answer) << c.status;
        // The status is stored even for the values that no delegate operation handles.
        EXPECT_EQ(store.getFeature("gold")->m_status, c.status);
        if (c.operation) {
            ASSERT_EQ(delegate.calls.size(), 1u) << c.status;
            EXPECT_EQ(delegate.calls[0], c.operation);
            EXPECT_EQ(delegate.names[0], "gold");
        } else {
            EXPECT_TRUE(delegate.calls.empty()) << c.status;
        }
        // The value 9 is passed in every case but kept only for status 1, a purchase; the others
        // leave the initial 0.
        EXPECT_EQ(store.getFeature("gold")->m_value, c.status == 1 ? 9 : 0);
    }
}

TEST_F(Store, StatusIsStoredEvenWhenTheCallFails)
{
    cDummyInAppPurchase store;
    store.addFeature("gold");
    // No delegate is set yet, so the call fails, but the record already holds the new status. A
    // false result therefore does not mean that nothing changed.
    EXPECT_FALSE(store.setStatusFeature("gold", 2, 0, -1));
    EXPECT_EQ(store.getFeature("gold")->m_status, 2);
    EXPECT_TRUE(logged("[InAppPurchase] setStatusFeature, ERROR: m_callback == NULL"));

    cDelegate delegate;
    delegate.answer = false;
    store.setCallback(&delegate);
    EXPECT_FALSE(store.setStatusFeature("gold", 5, 0, -1));
    EXPECT_EQ(store.getFeature("gold")->m_status, 5);

    // An unknown name is refused and does not create a record as a side effect.
    EXPECT_FALSE(store.setStatusFeature("silver", 1, 1, 1));
    EXPECT_TRUE(logged("[InAppPurchase] Not set status feature silver, because not exist"));
    EXPECT_EQ(store.getFeature("silver"), nullptr);
}

TEST_F(Store, QuantityHookOnlyAfterAnAcceptedPurchase)
{
    cDummyInAppPurchase store;
    cDelegate delegate;
    store.setCallback(&delegate);
    store.setQuantityHook(quantityHook);
    store.addFeature("pack");

    EXPECT_TRUE(store.setStatusFeature("pack", 1, 1, 5));
    EXPECT_EQ(cDelegate::hookCalls, 1);
    EXPECT_EQ(cDelegate::lastQuantity, 5);
    EXPECT_EQ(delegate.hookCallsAtPurchase, 0); // the delegate came first

    // A quantity of -1 leaves the hook out, while the 0 below is passed on like any other number.
    // The count goes from 1 to 1 and then to 2.
    EXPECT_TRUE(store.setStatusFeature("pack", 1, 1, -1));
    EXPECT_EQ(cDelegate::hookCalls, 1);
    EXPECT_TRUE(store.setStatusFeature("pack", 1, 1, 0));
    EXPECT_EQ(cDelegate::hookCalls, 2);

    // A purchase the delegate turns down must not reach the hook, although its quantity of 5 would
    // otherwise qualify.
    delegate.answer = false;
    EXPECT_FALSE(store.setStatusFeature("pack", 1, 1, 5));
    EXPECT_EQ(cDelegate::hookCalls, 2);
}

TEST_F(Store, AddFeatureKeepsTheFirstRecord)
{
    cDummyInAppPurchase store;
    store.addFeature("gold");
    sInAppFeature* record = store.getFeature("gold");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_status, 0);
    EXPECT_EQ(record->m_value, 0);
    EXPECT_TRUE(record->m_firstText.empty());
    EXPECT_EQ(record->m_number, 0.0);
    EXPECT_EQ(record->m_wideText, L"unknow");
    // A mark on the record: were the second addFeature to replace or reset it, this text would be
    // lost.
    record->m_firstText = "kept";
    store.addFeature("gold");
    EXPECT_EQ(store.getFeature("gold"), record);
    EXPECT_EQ(record->m_firstText, "kept");
    EXPECT_TRUE(logged("[InAppPurchase] Add feature gold"));
    EXPECT_TRUE(logged("[InAppPurchase] Not added feature gold, because there"));
}

TEST_F(Store, ModifyFeatureCopiesAllButTheValue)
{
    cDummyInAppPurchase store;
    cDelegate delegate;
    store.setCallback(&delegate);
    store.addFeature("gold");
    // Gives the record a value of 4 through a purchase, so the 99 in the source below would show
    // if modifyFeature copied it.
    store.setStatusFeature("gold", 1, 4, -1);
    sInAppFeature source;
    source.m_status = 3;
    source.m_firstText = "a";
    source.m_secondText = "b";
    source.m_number = 2.5;
    source.m_wideText = L"w";
    source.m_value = 99;
    EXPECT_TRUE(store.modifyFeature("gold", source));
    const sInAppFeature* record = store.getFeature("gold");
    EXPECT_EQ(record->m_status, 3);
    EXPECT_EQ(record->m_firstText, "a");
    EXPECT_EQ(record->m_secondText, "b");
    EXPECT_EQ(record->m_number, 2.5);
    EXPECT_EQ(record->m_wideText, L"w");
    EXPECT_EQ(record->m_value, 4);
    EXPECT_FALSE(store.modifyFeature("none", source));
    EXPECT_TRUE(logged("[InAppPurchase] Not modified feature none, because not exist"));
}

TEST_F(Store, DummyPurchasesAnswerWhetherTheyWereReported)
{
    {
        // The block ends the store's life before the log is checked, since one of the expected
        // lines comes from its destructor.
        cDummyInAppPurchase store;
        cDelegate delegate;
        store.setCallback(&delegate);
        store.addFeature("gold");
        EXPECT_TRUE(store.buyFeature("gold"));
        EXPECT_TRUE(store.buyFeatureWithMultiplier("gold", 3));
        EXPECT_EQ(delegate.calls, (std::vector<int>{1, 1}));
        // A multiplier of 3 does not change the stored value: both ways of buying record 1.
        EXPECT_EQ(store.getFeature("gold")->m_value, 1);
        EXPECT_EQ(cDelegate::hookCalls, 0);

        // This name was never added, so the purchase fails before the delegate's answer matters.
        EXPECT_FALSE(store.buyFeature("undeclared"));
        delegate.answer = false;
        EXPECT_FALSE(store.buyFeature("gold"));
        EXPECT_FALSE(store.buyFeatureWithMultiplier("gold", 3));

        EXPECT_TRUE(store.isAvailable());
        // The qualified name bypasses the override and calls the base version, which answers false
        // where the dummy answers true.
        EXPECT_FALSE(store.cInAppPurchase::isAvailable());
        store.requestProductData();
        store.restoreTransactions();
        store.update();
    }
    EXPECT_TRUE(logged("(cDummyInAppPurchase::cDummyInAppPurchase) Instance of type 'cDummyInAppPurchase' was created."));
    EXPECT_TRUE(logged("(cDummyInAppPurchase::~cDummyInAppPurchase) Instance of type 'cDummyInAppPurchase' was removed."));
    EXPECT_TRUE(logged("(cDummyInAppPurchase::buyFeature)"));
    EXPECT_TRUE(logged("(cDummyInAppPurchase::buyFeatureWithMultiplier)"));
    EXPECT_TRUE(logged("(cDummyInAppPurchase::requestProductData)"));
    EXPECT_TRUE(logged("(cDummyInAppPurchase::restoreTransactions)"));
    EXPECT_TRUE(logged("(cDummyInAppPurchase::isAvailable)"));
}

namespace {
// Counts its own destructions in a variable of the test, which must outlive the store because it
// is held by reference.
struct CountedStore : Engine::cDummyInAppPurchase {
    explicit CountedStore(int& deaths) : m_deaths(deaths) {}
    ~CountedStore() override { ++m_deaths; }
    int& m_deaths;
};
} // namespace

TEST(StorePointer, ReplacingTheStoreDeletesTheOldOneAndNullLeavesNone)
{
    int deaths = 0;
    auto* first = new CountedStore(deaths);
    Engine::setInAppPurchase(first);
    EXPECT_EQ(Engine::getInAppPurchase(), first);
    auto* second = new CountedStore(deaths);
    // Setting a store hands over ownership: the previous one is deleted here, so first may no
    // longer be used.
    Engine::setInAppPurchase(second);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Engine::getInAppPurchase(), second);
    // Null deletes the current store too and leaves the global pointer empty for whatever runs
    // next.
    Engine::setInAppPurchase(nullptr);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(Engine::getInAppPurchase(), nullptr);
}
