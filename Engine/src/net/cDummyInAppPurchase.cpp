#include "cDummyInAppPurchase.h"

#include "log.h"

namespace Engine {

cDummyInAppPurchase::cDummyInAppPurchase()
{
    log("(cDummyInAppPurchase::cDummyInAppPurchase) Instance of type 'cDummyInAppPurchase' was created.");
}

cDummyInAppPurchase::~cDummyInAppPurchase()
{
    log("(cDummyInAppPurchase::~cDummyInAppPurchase) Instance of type 'cDummyInAppPurchase' was removed.");
}

void cDummyInAppPurchase::requestProductData()
{
    log("(cDummyInAppPurchase::requestProductData)");
}

void cDummyInAppPurchase::restoreTransactions()
{
    log("(cDummyInAppPurchase::restoreTransactions)");
}

bool cDummyInAppPurchase::buyFeature(const std::string& name)
{
    log("(cDummyInAppPurchase::buyFeature)");
    // A purchase that the store could not report (an undeclared feature, no
    // delegate, a delegate that refused it) did not happen.
    return setStatusFeature(name, 1, 1, -1);
}

bool cDummyInAppPurchase::buyFeatureWithMultiplier(const std::string& name, int)
{
    log("(cDummyInAppPurchase::buyFeatureWithMultiplier)");
    return setStatusFeature(name, 1, 1, -1);
}

bool cDummyInAppPurchase::isAvailable()
{
    log("(cDummyInAppPurchase::isAvailable)");
    return true;
}

} // namespace Engine
