/*
 * Builds the perk table once, in the constructor, and afterwards only answers lookups by name from
 * it. The getters go through find, which yields null for an unknown name, and turn that into a
 * null icon or a zero number. Nothing is added or removed after construction, so the icon pointers
 * handed out stay valid as long as the table lives.
 */
#include "cPerks.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "system/documents/gameDocument.h"
#include "system/render/gfxAnimation.h"

// These are defined here because the header only forward-declares gfxAnimation2, and a unique_ptr
// needs the complete type wherever it may delete its object.
sPerk::sPerk() = default;
sPerk::~sPerk() = default;
sPerk::sPerk(sPerk&&) noexcept = default;
sPerk& sPerk::operator=(sPerk&&) noexcept = default;

cPerks::cPerks()
{
    readGameDocument("common/perks.xml", [this](Engine::iXML& root) {
        Engine::iXML* perks = nullptr;
        // Without a "perks" node the table stays empty and the lookups answer null or 0.
        if (!root.getChild("perks", perks) || !perks)
            return;
        for (int i = 0; i < perks->getChildCount(); ++i) {
            Engine::iXML* node = nullptr;
            // A child that cannot be fetched ends the reading; the perks stored before it remain.
            if (!perks->getChildAt(i, node) || !node)
                break;
            std::string name;
            Engine::stringToNarrow(name, node->getAttribute("name"));
            // Tested before the six animations are made, so a repeated name costs no loading and
            // the first entry stays.
            if (m_perks.count(name)) {
                Engine::log("(WW) Perk '%s' already loaded", name.c_str());
                continue;
            }
            sPerk perk;
            perk.gameIcon = std::make_unique<gfxAnimation2>(node, "icon_game");
            perk.heroIcon = std::make_unique<gfxAnimation2>(node, "icon_hero");
            perk.shopIcon = std::make_unique<gfxAnimation2>(node, "icon_shop");
            perk.rankIcon = std::make_unique<gfxAnimation2>(node, "icon_rank");
            perk.rankIconMedium = std::make_unique<gfxAnimation2>(node, "icon_rank_medium");
            perk.rankIconBig = std::make_unique<gfxAnimation2>(node, "icon_rank_big");
            // The lookup uses the spelling "chanse"; changing it here alone would miss the
            // attribute in a document that uses it.
            Engine::stringToUInt(perk.chance, node->getAttribute("chanse"));
            Engine::stringToUInt(perk.value, node->getAttribute("value"));
            Engine::stringToUInt(perk.price, node->getAttribute("price"));
            m_perks.emplace(name, std::move(perk));
        }
    });
}

// Destroys the icons along with the map, so pointers obtained from the getters must not be used
// after this.
cPerks::~cPerks() = default;

const sPerk* cPerks::find(const std::string& name) const
{
    const auto it = m_perks.find(name);
    return it == m_perks.end() ? nullptr : &it->second;
}

gfxAnimation2* cPerks::getGameIcon(const std::string& name) const
{
    const sPerk* perk = find(name);
    return perk ? perk->gameIcon.get() : nullptr;
}

gfxAnimation2* cPerks::getHeroIcon(const std::string& name) const
{
    const sPerk* perk = find(name);
    return perk ? perk->heroIcon.get() : nullptr;
}

gfxAnimation2* cPerks::getShopIcon(const std::string& name) const
{
    const sPerk* perk = find(name);
    return perk ? perk->shopIcon.get() : nullptr;
}

gfxAnimation2* cPerks::getRankIcon(const std::string& name, int size) const
{
    const sPerk* perk = find(name);
    if (!perk)
        return nullptr;
    switch (size) {
    case RANK_ICON_SMALL: return perk->rankIcon.get();
    case RANK_ICON_MEDIUM: return perk->rankIconMedium.get();
    case RANK_ICON_BIG: return perk->rankIconBig.get();
    default: return nullptr;
    }
}

uint32_t cPerks::getChance(const std::string& name) const
{
    const sPerk* perk = find(name);
    // A result of 0 does not tell an unknown perk from one whose stored number is 0; the same
    // holds for the two getters below.
    return perk ? perk->chance : 0;
}

uint32_t cPerks::getValue(const std::string& name) const
{
    const sPerk* perk = find(name);
    return perk ? perk->value : 0;
}

uint32_t cPerks::getPrice(const std::string& name) const
{
    const sPerk* perk = find(name);
    return perk ? perk->price : 0;
}
