/*
 * Keeps a list of awaited product keys free of duplicates, and takes the object off the purchase
 * dispatcher on destruction if a dispatcher still exists.
 */
#include "cTransactionDelegate.h"

#include "cPurchaseDispatcher.h"

#include <algorithm>

cTransactionDelegate::~cTransactionDelegate()
{
    if (cPurchaseDispatcher* dispatcher = cPurchaseDispatcher::getInstance())
        dispatcher->removeDelegate(this);
}

void cTransactionDelegate::addProductKey(const std::string& key)
{
    if (!waitsFor(key))
        m_productKeys.push_back(key);
}

bool cTransactionDelegate::waitsFor(const std::string& key) const
{
    return std::find(m_productKeys.begin(), m_productKeys.end(), key) != m_productKeys.end();
}
