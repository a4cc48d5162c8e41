#pragma once

#include "sStarOffers.h"

#include "cSingleton.h"
#include "iInAppPurchase.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class cInAppPurchase;
}
class cTransactionDelegate;
class cTransactions;

// The store's result delegate: it starts the purchases the game asks for,
// remembers each one in progress by product key, and hands every finished
// purchase once to the delegates that wait for its key.
//
// A store result carries only the key (and, through the quantity hook, the
// units bought), no transaction id: a result for a key with no purchase of
// it in progress is refused and logged "(WW)", so a result reported twice
// counts once. Results are handed on by deliver(), which buy() runs before
// it returns and the application runs every frame; the units arrive after
// the result itself, so nothing is handed on from inside the report.
//
// Store statuses: 1 bought, 2 in progress (the purchase dialog opens),
// 3 failed, 4 restored (an earlier purchase, which gives nothing again),
// 5 cancelled.
//
// One exists while the game runs with a store (the application makes it
// for --offline-store); the quantity hook reaches it through getInstance.
class cPurchaseDispatcher : public Engine::iInAppPurchaseDelegate, public Engine::cSingleton<cPurchaseDispatcher> {
public:
    enum eError : int { ERROR_NONE = 0, ERROR_FAILED = 1, ERROR_RESTORED = 2, ERROR_CANCELLED = 3 };
    using tOffersSource = std::function<sStarOffers()>;

    // Installs itself as the store's delegate and quantity hook; without a
    // store every purchase is refused.
    explicit cPurchaseDispatcher(Engine::cInAppPurchase* store);
    ~cPurchaseDispatcher() override;

    // Declares the product to the store.
    void declare(const std::string& key);
    // Not owned; a delegate leaves by itself when it is deleted.
    void addDelegate(cTransactionDelegate* delegate);
    void removeDelegate(cTransactionDelegate* delegate);

    // Starts a purchase: false when the key is already being bought, there is
    // no store, or the store did not take it (a purchase the store refused
    // is handed on as failed).
    bool buy(const std::string& key);
    bool isInProgress(const std::string& key) const;
    // Hands the finished purchases to their delegates, each once.
    void deliver();

    // The purchase dialog: updated while it shows, which holds the screen
    // under it (true); drawn over everything.
    bool updateDialog(float dt);
    void drawDialog();
    cTransactions* getTransactions() const { return m_transactions.get(); }

    // The running timed offers the star shop adds to its packages; none
    // until the application gives a source.
    void setOffersSource(tOffersSource source) { m_offers = std::move(source); }
    sStarOffers getOffers() const { return m_offers ? m_offers() : sStarOffers(); }

    // Engine::iInAppPurchaseDelegate
    bool onFeaturePurchased(const std::string& name) override;
    bool onFeatureStatus2(const std::string& name) override;
    bool onFeatureStatus4(const std::string& name) override;
    bool onFeatureStatus3(const std::string& name) override;
    bool onFeatureStatus5(const std::string& name) override;

private:
    struct sResult {
        std::string key;
        int error = ERROR_NONE;
        int units = 1;
    };
    static void onQuantity(int quantity);
    // Moves the purchase of the key from in progress to finished; false (and
    // a warning) when none was in progress.
    bool finish(const std::string& name, int error, const char* what);

    Engine::cInAppPurchase* m_store = nullptr;
    std::vector<std::string> m_inProgress;
    std::vector<sResult> m_finished;
    // The success the next quantity report belongs to; -1 for none.
    int m_awaitingUnits = -1;
    std::vector<cTransactionDelegate*> m_delegates;
    std::unique_ptr<cTransactions> m_transactions;
    tOffersSource m_offers;
};
