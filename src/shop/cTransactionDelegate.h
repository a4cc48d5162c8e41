#pragma once

#include <string>
#include <vector>

// Whatever wants to hear how a store purchase ended: the star shop and the
// beginner's pack. It lists the product keys it waits for; the purchase
// dispatcher hands each finished purchase of such a key to it once.
class cTransactionDelegate {
public:
    cTransactionDelegate() = default;
    // Leaves the purchase dispatcher, so that no result reaches it afterwards.
    virtual ~cTransactionDelegate();
    cTransactionDelegate(const cTransactionDelegate&) = delete;
    cTransactionDelegate& operator=(const cTransactionDelegate&) = delete;

    // A key already listed is not listed twice.
    void addProductKey(const std::string& key);
    bool waitsFor(const std::string& key) const;
    const std::vector<std::string>& getProductKeys() const { return m_productKeys; }

    // One finished purchase: error 0 on success, else why it did not happen
    // (cPurchaseDispatcher::eError); quantity is the units bought.
    virtual bool onTransactionFinished(const std::string& key, int error, int quantity) = 0;

protected:
    std::vector<std::string> m_productKeys;
};
