#pragma once

#include "cSingleton.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

// The star amounts of the star packages, by product key, from
// "common/price.xml" (<prices><price id="..." value="..."/>...</prices>), and
// the factor that timed offers raise so that a package gives more stars.
class cPriceTable : public Engine::cSingleton<cPriceTable> {
public:
    // Factor 1.0, then the file; without it "(EE) Not found price.xml" and an
    // empty table.
    cPriceTable();
    ~cPriceTable() override = default;

    // The stored value; above a factor of 1.0 the value times the factor
    // (single precision, truncated), rounded up to a multiple of 10. 0 for an
    // unknown id.
    int getPrice(const std::string& id) const;
    void setPrice(const std::string& id, int value);
    float getFactor() const { return m_factor; }
    // Never below 1.0.
    void setFactor(float factor);
    void addFactor(float delta) { setFactor(m_factor + delta); }
    // The extra stars of the running timed offers, in percent (0 while none
    // runs): what the star shop shows beside a package.
    int getBonusPercent() const { return int(std::lround((m_factor - 1.0f) * 100.0f)); }

private:
    std::map<std::string, int32_t> m_prices;
    float m_factor = 1.0f;
};
