#pragma once

#include "iInAppPurchase.h"

#include <map>
#include <string>

namespace Engine {

// The engine's entry point for in-app purchases: a table of features by
// name and the routing of a store's status reports to the purchase delegate.
// A platform store derives from it and implements the requests.
class cInAppPurchase {
public:
    using tQuantityHook = void (*)(int quantity);

    cInAppPurchase() = default;
    virtual ~cInAppPurchase();

    cInAppPurchase(const cInAppPurchase&) = delete;
    cInAppPurchase& operator=(const cInAppPurchase&) = delete;

    virtual void requestProductData() = 0;
    virtual void restoreTransactions() = 0;
    virtual void update() {}
    virtual bool buyFeature(const std::string& name) = 0;
    virtual bool buyFeatureWithMultiplier(const std::string& name, int multiplier) = 0;
    virtual bool isAvailable() { return m_available; }
    // A second declaration of a name keeps the first record.
    virtual void addFeature(const std::string& name);
    // Null for an undeclared name.
    virtual sInAppFeature* getFeature(const std::string& name);
    // Stores the status first, then reports it: 0 answers true and calls
    // nothing, 1 stores the value and asks onFeaturePurchased (then the
    // quantity hook for a quantity of 0 or more), 2 to 5 answer what the
    // delegate answers; any other status answers false.
    virtual bool setStatusFeature(const std::string& name, int status, int value, int quantity);
    // Copies everything but m_value.
    virtual bool modifyFeature(const std::string& name, const sInAppFeature& feature);

    void setCallback(iInAppPurchaseDelegate* callback) { m_callback = callback; }
    void setQuantityHook(tQuantityHook hook) { m_quantityHook = hook; }

protected:
    std::map<std::string, sInAppFeature*> m_features;
    iInAppPurchaseDelegate* m_callback = nullptr;
    tQuantityHook m_quantityHook = nullptr;
    bool m_available = false;
};

// The engine's store: a plain global pointer, not a singleton. Storing a new
// store deletes the previous one; null deletes it and leaves none.
cInAppPurchase* getInAppPurchase();
void setInAppPurchase(cInAppPurchase* store);

} // namespace Engine
