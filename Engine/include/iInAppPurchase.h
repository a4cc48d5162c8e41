#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// One purchasable feature. The facade itself reads and writes only m_status
// and m_value; the other fields are kept for callers.
struct sInAppFeature {
    int32_t m_status = 0;
    std::string m_firstText;
    std::string m_secondText;
    double m_number = 0.0;
    std::wstring m_wideText = L"unknow";
    int32_t m_value = 0;
};

// Receives the status reports of the store, one operation per status
// (statuses 3 and 4 reach the fourth and the third operation).
class iInAppPurchaseDelegate {
public:
    virtual bool onFeaturePurchased(const std::string& name) = 0;
    virtual bool onFeatureStatus2(const std::string& name) = 0;
    virtual bool onFeatureStatus4(const std::string& name) = 0;
    virtual bool onFeatureStatus3(const std::string& name) = 0;
    virtual bool onFeatureStatus5(const std::string& name) = 0;

protected:
    ~iInAppPurchaseDelegate() = default;
};

} // namespace Engine
