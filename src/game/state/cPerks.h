#pragma once

#include "cSingleton.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class gfxAnimation2;

// Size of a rank icon.
enum eRankIconSize { RANK_ICON_SMALL = 0, RANK_ICON_MEDIUM = 1, RANK_ICON_BIG = 2 };

// One perk: its six icons (owned here) and its three numbers.
struct sPerk {
    std::unique_ptr<gfxAnimation2> gameIcon;
    std::unique_ptr<gfxAnimation2> heroIcon;
    std::unique_ptr<gfxAnimation2> shopIcon;
    std::unique_ptr<gfxAnimation2> rankIcon;
    std::unique_ptr<gfxAnimation2> rankIconMedium;
    std::unique_ptr<gfxAnimation2> rankIconBig;
    uint32_t chance = 0;
    uint32_t value = 0;
    uint32_t price = 0;

    sPerk();
    ~sPerk();
    sPerk(sPerk&&) noexcept;
    sPerk& operator=(sPerk&&) noexcept;
};

// The perk table from "common/perks.xml": the icons of every tower type, by
// the icon name of its upgrade-tree node. Every child of the root's "perks"
// is one perk named by its "name"; the first perk of a name wins.
//
// The table owns the animations: callers get raw pointers, set the frame,
// anchor and position, and draw; they never delete them. An unknown name
// gives null (callers test for it).
class cPerks : public Engine::cSingleton<cPerks> {
public:
    cPerks();
    ~cPerks() override;

    gfxAnimation2* getGameIcon(const std::string& name) const;
    gfxAnimation2* getHeroIcon(const std::string& name) const;
    gfxAnimation2* getShopIcon(const std::string& name) const;
    // size: eRankIconSize; another size gives null.
    gfxAnimation2* getRankIcon(const std::string& name, int size) const;
    uint32_t getChance(const std::string& name) const;
    uint32_t getValue(const std::string& name) const;
    uint32_t getPrice(const std::string& name) const;
    int getPerkCount() const { return int(m_perks.size()); }

private:
    const sPerk* find(const std::string& name) const;

    std::map<std::string, sPerk> m_perks;
};
