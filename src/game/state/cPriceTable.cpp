/*
 * Loads amounts by id from a document and scales them on each query by the current factor. The
 * stored amounts are never changed by the factor, so lowering it back to 1.0 restores the exact
 * originals.
 */
#include "cPriceTable.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "system/documents/gameDocument.h"

#include <climits>
#include <cmath>

cPriceTable::cPriceTable()
{
    const bool read = readGameDocument("common/price.xml", [this](Engine::iXML& root) {
        for (int i = 0; i < root.getChildCount(); ++i) {
            Engine::iXML* entry = nullptr;
            if (!root.getChildAt(i, entry) || !entry)
                break;
            std::string id;
            Engine::stringToNarrow(id, entry->getAttribute("id"));
            uint32_t value = 0;
            Engine::stringToUInt(value, entry->getAttribute("value"));
            // Skipped here so that the cast to int32_t below cannot turn a huge amount negative.
            if (value > uint32_t(INT32_MAX)) {
                Engine::log("(EE) price.xml: value of \"%s\" too large; skipped.", id.c_str());
                continue;
            }
            // emplace keeps the first value of a repeated id, whereas setPrice overwrites.
            m_prices.emplace(id, int32_t(value));
        }
    });
    if (!read)
        Engine::log("(EE) Not found price.xml");
}

int cPriceTable::getPrice(const std::string& id) const
{
    const auto it = m_prices.find(id);
    if (it == m_prices.end())
        return 0;
    int value = it->second;
    if (m_factor > 1.0f) {
        const float product = float(value) * m_factor;
        // The largest float below 2^31 is a multiple of 10: rounding up from
        // there cannot overflow.
        constexpr float kLargest = 2147483520.0f;
        // Limited before the cast, since converting a float beyond the range of int is undefined.
        // For example, 25 at factor 1.5 gives 37.5, is cut to 37 and rounded up to 40; at factor
        // 1.0 it stays 25.
        value = product >= kLargest ? int(kLargest) : int(product);
        if (value % 10 != 0)
            value += 10 - value % 10;
    }
    return value;
}

void cPriceTable::setPrice(const std::string& id, int value) { m_prices[id] = value; }

void cPriceTable::setFactor(float factor)
{
    // NaN fails the comparison and leaves 1.0 as well.
    m_factor = factor >= 1.0f ? factor : 1.0f;
}
