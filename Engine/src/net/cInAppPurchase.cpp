/*
 * Keeps a table of named purchasable features and passes their status changes on to a delegate.
 * Features are created by addFeature, looked up by getFeature and changed through setStatusFeature
 * or modifyFeature, both of which fail for a name that was not added first. The table owns its
 * entries, so pointers handed out die with the store. One process-wide store is held and owned by
 * the functions at the end.
 */
#include "cInAppPurchase.h"

#include <memory>

#include "log.h"

namespace Engine {

cInAppPurchase::~cInAppPurchase()
{
    for (auto& [name, feature] : m_features)
        delete feature;
    m_features.clear();
}

void cInAppPurchase::addFeature(const std::string& name)
{
    // Replacing an existing entry would leak it and strand pointers from getFeature, so a
    // duplicate name keeps the old one.
    if (m_features.count(name)) {
        log("[InAppPurchase] Not added feature %s, because there", name.c_str());
        return;
    }
    m_features[name] = new sInAppFeature();
    log("[InAppPurchase] Add feature %s", name.c_str());
}

sInAppFeature* cInAppPurchase::getFeature(const std::string& name)
{
    auto found = m_features.find(name);
    return found == m_features.end() ? nullptr : found->second;
}

bool cInAppPurchase::setStatusFeature(const std::string& name, int status, int value, int quantity)
{
    sInAppFeature* feature = getFeature(name);
    if (!feature) {
        log("[InAppPurchase] Not set status feature %s, because not exist", name.c_str());
        return false;
    }
    // The status is stored even when the delegate is missing or refuses; a false result does not
    // undo it.
    feature->m_status = status;
    if (!m_callback) {
        log("[InAppPurchase] setStatusFeature, ERROR: m_callback == NULL");
        return false;
    }
    switch (status) {
    case 0:
        return true;
    case 1:
        feature->m_value = value;
        if (!m_callback->onFeaturePurchased(name))
            return false;
        // A negative quantity means there is none to report: buyFeature passes -1, while 0 still
        // reaches the hook.
        if (quantity >= 0 && m_quantityHook)
            m_quantityHook(quantity);
        return true;
    case 2:
        return m_callback->onFeatureStatus2(name);
    case 3:
        return m_callback->onFeatureStatus3(name);
    case 4:
        return m_callback->onFeatureStatus4(name);
    case 5:
        return m_callback->onFeatureStatus5(name);
    default:
        return false;
    }
}

bool cInAppPurchase::modifyFeature(const std::string& name, const sInAppFeature& source)
{
    sInAppFeature* feature = getFeature(name);
    if (!feature) {
        log("[InAppPurchase] Not modified feature %s, because not exist", name.c_str());
        return false;
    }
    // m_value is not copied, so it keeps what status 1 last stored.
    feature->m_firstText = source.m_firstText;
    feature->m_secondText = source.m_secondText;
    feature->m_number = source.m_number;
    feature->m_status = source.m_status;
    feature->m_wideText = source.m_wideText;
    return true;
}

namespace {
std::unique_ptr<cInAppPurchase>& storePointer()
{
    static std::unique_ptr<cInAppPurchase> store;
    return store;
}
} // namespace

cInAppPurchase* getInAppPurchase() { return storePointer().get(); }

// Takes ownership of store; null leaves none set. It must not be the store already held, which is
// deleted here first.
void setInAppPurchase(cInAppPurchase* store)
{
    // The old store goes before the pointer names the new one, so nobody
    // reaches a half-destroyed store.
    std::unique_ptr<cInAppPurchase> old(storePointer().release());
    old.reset();
    storePointer().reset(store);
}

} // namespace Engine
