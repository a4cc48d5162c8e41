/*
 * Takes a purchase from request to result. buy() marks the key as in progress and asks the store;
 * the store's status callbacks move the key through finish() into a queue of results, and a
 * quantity report may then change the units of the newest success. deliver() empties that queue to
 * the waiting delegates. Every status callback checks the in-progress list, so a key has to be
 * entered there before the store hears of it.
 */
#include "cPurchaseDispatcher.h"

#include "cTransactionDelegate.h"
#include "cTransactions.h"

#include "cInAppPurchase.h"
#include "log.h"

#include <algorithm>

cPurchaseDispatcher::cPurchaseDispatcher(Engine::cInAppPurchase* store)
    : m_store(store), m_transactions(std::make_unique<cTransactions>())
{
    if (m_store) {
        m_store->setCallback(this);
        m_store->setQuantityHook(&cPurchaseDispatcher::onQuantity);
    }
}

cPurchaseDispatcher::~cPurchaseDispatcher()
{
    // The store is touched only while the engine still returns the same pointer, so one already
    // replaced is not called through m_store.
    if (m_store && Engine::getInAppPurchase() == m_store) {
        m_store->setCallback(nullptr);
        m_store->setQuantityHook(nullptr);
    }
}

void cPurchaseDispatcher::declare(const std::string& key)
{
    if (m_store && !key.empty())
        m_store->addFeature(key);
}

void cPurchaseDispatcher::addDelegate(cTransactionDelegate* delegate)
{
    if (delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

void cPurchaseDispatcher::removeDelegate(cTransactionDelegate* delegate)
{
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
}

bool cPurchaseDispatcher::isInProgress(const std::string& key) const
{
    return std::find(m_inProgress.begin(), m_inProgress.end(), key) != m_inProgress.end();
}

bool cPurchaseDispatcher::buy(const std::string& key)
{
    if (!m_store) {
        Engine::log("(WW) No store: the purchase of %s is not started.", key.c_str());
        return false;
    }
    if (isInProgress(key)) {
        Engine::log("(WW) The purchase of %s is already in progress.", key.c_str());
        return false;
    }
    // Entered before buyFeature, because a store may report from inside that call and finish()
    // refuses a key that is not listed.
    m_inProgress.push_back(key);
    Engine::log("(II) Purchase of %s started.", key.c_str());
    m_transactions->onTransactionState(key, 2, 0);
    const bool taken = m_store->buyFeature(key);
    // If the store already reported this key during the call, finish() has removed it and no
    // second result is queued.
    if (!taken && isInProgress(key))
        finish(key, ERROR_FAILED, "refused by the store");
    deliver();
    return taken;
}

bool cPurchaseDispatcher::finish(const std::string& name, int error, const char* what)
{
    const auto it = std::find(m_inProgress.begin(), m_inProgress.end(), name);
    if (it == m_inProgress.end()) {
        Engine::log("(WW) A store result (%s) for %s with no purchase of it in progress: nothing is given.", what,
            name.c_str());
        return false;
    }
    m_inProgress.erase(it);
    m_finished.push_back({name, error, 1});
    // Index of the result just queued: a success queued second gives 1. Other outcomes give -1, so
    // a quantity is not credited to a failed or restored purchase.
    m_awaitingUnits = error == ERROR_NONE ? int(m_finished.size()) - 1 : -1;
    return true;
}

void cPurchaseDispatcher::onQuantity(int quantity)
{
    // The hook is static and has no object, so the singleton supplies one. A quantity with no
    // success waiting is dropped.
    cPurchaseDispatcher* self = getInstance();
    if (!self || self->m_awaitingUnits < 0 || size_t(self->m_awaitingUnits) >= self->m_finished.size())
        return;
    // A success counts at least the one unit it reports.
    self->m_finished[size_t(self->m_awaitingUnits)].units = std::max(1, quantity);
    // One quantity per success: a second report finds -1 and changes nothing.
    self->m_awaitingUnits = -1;
}

void cPurchaseDispatcher::deliver()
{
    if (m_finished.empty())
        return;
    // Swapping the queue out first lets a delegate call buy() from its handler: the new result
    // goes into the emptied m_finished, not into the vector being looped over.
    std::vector<sResult> results;
    results.swap(m_finished);
    // The index pointed into the queue just taken, so a quantity that comes later no longer
    // applies.
    m_awaitingUnits = -1;
    for (const sResult& result : results) {
        Engine::log("(II) Purchase of %s finished: error %d, %d unit(s).", result.key.c_str(), result.error,
            result.units);
        m_transactions->showResult(result.error);
        // A delegate may leave (or another arrive) while it handles the result.
        const std::vector<cTransactionDelegate*> delegates = m_delegates;
        for (cTransactionDelegate* delegate : delegates) {
            if (std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
                continue;
            if (delegate->waitsFor(result.key))
                delegate->onTransactionFinished(result.key, result.error, result.units);
        }
    }
}

bool cPurchaseDispatcher::updateDialog(float dt)
{
    if (!m_transactions->isVisible())
        return false;
    if (!m_transactions->isLoaded()) {
        // Without its layout it could never be closed: it must not hold the game.
        m_transactions->show(false);
        return false;
    }
    m_transactions->update(dt);
    return true;
}

void cPurchaseDispatcher::drawDialog()
{
    m_transactions->draw();
}

bool cPurchaseDispatcher::onFeaturePurchased(const std::string& name)
{
    return finish(name, ERROR_NONE, "bought");
}

bool cPurchaseDispatcher::onFeatureStatus2(const std::string& name)
{
    if (!isInProgress(name)) {
        Engine::log("(WW) The store reports %s in progress, which the game did not start.", name.c_str());
        return false;
    }
    m_transactions->onTransactionState(name, 2, 0);
    return true;
}

bool cPurchaseDispatcher::onFeatureStatus3(const std::string& name)
{
    return finish(name, ERROR_FAILED, "failed");
}

bool cPurchaseDispatcher::onFeatureStatus4(const std::string& name)
{
    return finish(name, ERROR_RESTORED, "restored");
}

bool cPurchaseDispatcher::onFeatureStatus5(const std::string& name)
{
    return finish(name, ERROR_CANCELLED, "cancelled");
}
