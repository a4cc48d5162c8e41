/*
 * Loads the survival tuning values once, in the constructor, and uses them to make waves in two
 * ways. fillTemplate writes concrete units, paths, counts and factors into a wave's XML node,
 * drawing on the per-unit values and the per-wave health factors. nextWave works on a finished
 * wave instead: it copies the last one, then raises its counts and scales its delays. Unusable
 * file values are logged and then skipped or replaced, so the generator still works with defaults.
 */
#include "cSurvivalWaveGenerator.h"

#include "cWave.h"
#include "iWaveHost.h"
#include "levelFile.h"
#include "system/documents/gameDocument.h"

#include "cXML.h"
#include "converters.h"
#include "log.h"
#include "mathUtils.h"
#include "textUtils.h"

#include <cmath>

namespace {

const char kPath[] = "game/survival_mode_params.xml";
const uint32_t kMaxGeneratedCount = cWave::kMaxCount;

} // namespace

cSurvivalWaveGenerator::cSurvivalWaveGenerator()
{
    readGameDocument(kPath, [this](Engine::iXML& root) {
        using levelFile::eValue;
        Engine::iXML* count = nullptr;
        Engine::iXML* frequency = nullptr;
        // Both elements must be present; with either missing, the count step and the delay
        // multiplier both keep their initial values.
        if (root.getChild("enemy_count", count) && count && root.getChild("enemy_frequece", frequency) && frequency) {
            float step = m_countStep;
            float multiplier = m_delayMultiplier;
            // Values are read into locals so that a refused one leaves the member as it was. The
            // negated comparisons refuse NaN as well.
            if (levelFile::readFloat(*count, "delta", step) == eValue::Bad || !(step >= 0.0f) || step > 1000.0f)
                Engine::log("(EE) %s: \"delta\" of \"enemy_count\" is unusable; %g kept.", kPath, double(m_countStep));
            else
                m_countStep = step;
            if (levelFile::readFloat(*frequency, "multiplier", multiplier) == eValue::Bad || !(multiplier > 0.0f) ||
                multiplier > 10.0f)
                Engine::log("(EE) %s: \"multiplier\" of \"enemy_frequece\" is unusable; %g kept.", kPath,
                    double(m_delayMultiplier));
            else
                m_delayMultiplier = multiplier;
        }
        Engine::iXML* units = nullptr;
        if (root.getChild("units_params", units) && units) {
            for (int i = 0; i < units->getChildCount(); ++i) {
                Engine::iXML* unit = nullptr;
                if (!units->getChildAt(i, unit) || !unit)
                    continue;
                std::string id;
                Engine::stringToNarrow(id, unit->getAttribute("enemy_id"));
                sUnitParams params;
                // One bad field drops the whole entry, and its unit then gets the default
                // parameters in fillTemplate. An empty id is refused too, so looking up an empty
                // id finds nothing.
                if (id.empty() || levelFile::readInt(*unit, "count", params.count) == eValue::Bad ||
                    levelFile::readInt(*unit, "delta_time", params.delta_time) == eValue::Bad ||
                    levelFile::readInt(*unit, "factor_health", params.factor_health) == eValue::Bad ||
                    params.count < 0 || params.delta_time < 0 || params.factor_health <= 0) {
                    Engine::log("(EE) %s: units_params entry %d is unusable; skipped.", kPath, i + 1);
                    continue;
                }
                // A later entry with the same id replaces the earlier one.
                m_unitParams[id] = params;
            }
        }
        Engine::iXML* waves = nullptr;
        if (root.getChild("waves_params", waves) && waves) {
            for (int i = 0; i < waves->getChildCount(); ++i) {
                Engine::iXML* wave = nullptr;
                if (!waves->getChildAt(i, wave) || !wave)
                    continue;
                float factor = 1.0f;
                // An unusable factor is stored as 1 rather than skipped, because the position in
                // the list is the wave number and skipping would shift the waves after it.
                if (levelFile::readFloat(*wave, "factor_health", factor) == eValue::Bad || !(factor > 0.0f)) {
                    Engine::log("(EE) %s: waves_params entry %d: \"factor_health\" must be above 0; 1 used.", kPath,
                        i + 1);
                    factor = 1.0f;
                }
                m_waveHealthFactors.push_back(factor);
            }
        }
    });
}

float cSurvivalWaveGenerator::getWaveHealthFactor(int n) const
{
    if (m_waveHealthFactors.empty())
        return 1.0f;
    if (n < 0)
        n = 0;
    if (size_t(n) >= m_waveHealthFactors.size())
        return m_waveHealthFactors.back();
    return m_waveHealthFactors[size_t(n)];
}

const cSurvivalWaveGenerator::sUnitParams* cSurvivalWaveGenerator::findUnitParams(const std::string& unitId) const
{
    const auto it = m_unitParams.find(unitId);
    return it == m_unitParams.end() ? nullptr : &it->second;
}

// Works through each group in a fixed order: the unit is settled first, since the path depends on
// its kind and the numbers on its id. Attributes that isTemplate does not recognise keep their
// values, except factor_money, which is written along with the health. A node without "enemies" is
// left alone.
void cSurvivalWaveGenerator::fillTemplate(Engine::cXML& node, int n, const iWaveHost* host) const
{
    Engine::iXML* enemies = nullptr;
    if (!node.getChild("enemies", enemies) || !enemies)
        return;
    for (int i = 0; i < enemies->getChildCount(); ++i) {
        Engine::iXML* child = nullptr;
        if (!enemies->getChildAt(i, child) || !child)
            continue;
        auto* group = dynamic_cast<Engine::cXML*>(child);
        int random = -1;
        levelFile::readInt(*child, "random", random);
        // Groups without a positive "random" are left as written, as are nodes that are not cXML,
        // the type needed here to set attributes.
        if (!group || random <= 0)
            continue;
        // Bounds for the random kind: 0 and 6 when "random" is 1, 6 and 9 when it is 2, 0 and 9
        // for larger values.
        int low = 0;
        int high = 9;
        if (random == 1)
            high = 6;
        else if (random == 2)
            low = 6;

        std::string unitId;
        int kind = -1;
        if (levelFile::isTemplate(*group, "enemy_id")) {
            kind = Engine::randomInt(low, high);
            unitId = host ? host->getUnitId(kind) : std::string();
            // Without a host or an id for the kind, "%" is written, while unitId stays empty and
            // so leads to the default parameters below.
            group->setAttribute("enemy_id", Engine::fromUtf8(unitId.empty() ? std::string("%") : unitId));
        } else {
            // A fixed unit still needs its kind for the path choice; without a host the kind is
            // -1, which selects path 0.
            Engine::stringToNarrow(unitId, group->getAttribute("enemy_id"));
            kind = host ? host->getUnitKind(unitId) : -1;
        }
        // Aircraft take the second path of a survival level.
        if (levelFile::isTemplate(*group, "path_id"))
            group->setAttribute("path_id", kind > 5 ? L"1" : L"0");

        const sUnitParams* known = findUnitParams(unitId);
        if (!known && (levelFile::isTemplate(*group, "count") || levelFile::isTemplate(*group, "delta_time") ||
                          levelFile::isTemplate(*group, "factor_health")))
            Engine::log("(WW) %s lists no values for unit \"%s\"; defaults used.", kPath, unitId.c_str());
        const sUnitParams params = known ? *known : sUnitParams();
        // The count doubles from wave 21 on: a listed count of 8 stays 8 at n = 20 and becomes 16
        // at n = 21.
        if (levelFile::isTemplate(*group, "count"))
            group->setAttribute("count", std::to_wstring(n > 20 ? params.count * 2 : params.count));
        if (levelFile::isTemplate(*group, "delta_time"))
            group->setAttribute("delta_time", std::to_wstring(params.delta_time));
        if (levelFile::isTemplate(*group, "factor_health")) {
            const float factor = getWaveHealthFactor(n);
            // The product is cut to a whole number: 105 at factor 1.5 gives 157.
            const int health = int(float(params.factor_health) * factor);
            // Never 0: a health factor of 0 removes units at once.
            group->setAttribute("factor_health", std::to_wstring(health > 0 ? health : 1));
            // Money moves against health, rounded to a whole number and at least 1: factor 0.25
            // gives 4, 1.5 gives 1, and 3 rounds to 0 and is raised to 1.
            const long money = std::lround(1.0 / double(factor));
            group->setAttribute("factor_money", std::to_wstring(money > 0 ? money : 1));
        }
    }
}

std::unique_ptr<cWave> cSurvivalWaveGenerator::nextWave(const cWave& last) const
{
    auto wave = std::make_unique<cWave>(last);
    // The new wave must start as not sending, whatever state the copied one is in.
    wave->setSending(false);
    for (sWaveUnits& group : wave->getGroups()) {
        // The fraction is dropped for each wave and not carried on: a step of 1.5 takes 10 to 11,
        // then to 12.
        const float count = std::floor(float(group.count) + m_countStep);
        // The limit is tested while the count is still a float, since converting a value too large
        // for uint32_t is undefined.
        group.count = count >= float(kMaxGeneratedCount) ? kMaxGeneratedCount : uint32_t(count);
        // Compounds when each result is fed back in: a multiplier of 0.5 leaves a quarter of the
        // delay after two waves.
        group.deltaTime *= m_delayMultiplier;
    }
    return wave;
}
