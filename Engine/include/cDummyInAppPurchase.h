#pragma once

#include "cInAppPurchase.h"

namespace Engine {

// The store of this platform: requests only log, and a purchase of a
// declared feature succeeds at once through setStatusFeature. buyFeature
// answers whether that report was accepted.
class cDummyInAppPurchase : public cInAppPurchase {
public:
    cDummyInAppPurchase();
    ~cDummyInAppPurchase() override;

    void requestProductData() override;
    void restoreTransactions() override;
    bool buyFeature(const std::string& name) override;
    bool buyFeatureWithMultiplier(const std::string& name, int multiplier) override;
    bool isAvailable() override;
};

} // namespace Engine
