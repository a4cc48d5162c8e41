#pragma once

#include "system/widgets/guiButton.h"

#include <memory>
#include <string>

class cNode;
class gfxAnimation2;
class gfxSprite;

// One tower type of a shop page: its shop icon inside the button frame
// (grayed while it cannot be bought), the rank icons of the sublevels
// bought, the selection ring, and the arrow to its branches, lit once the
// type is complete. Every press and release that reaches it is a click,
// so a press selects it at once.
//
// Layout: the button's child of the towers node, named by the type's icon
// name: the guiButton keys, "button" also with "grayed", "arrow" (a sprite
// with "color" and "color_disabled"), and the texts "title",
// "description", "description_1", "description_2" (keys in "string"). The
// page node gives "selection", "rank_delta" and "particles" ("stars",
// "icons": names of a particle effect and of a sound, played together).
//
// The purchased sublevels live in the tree node: -1 not available, 0 to 3
// bought.
class cTowerLevelButton : public guiButton {
public:
    enum eFade : int { FADE_NONE = 0, FADE_IN = 1, FADE_OUT = 2 };

    cTowerLevelButton(int id, cNode* node, Engine::iXML* towers, const std::string& name, bool isRoot);
    ~cTowerLevelButton() override;

    void draw() override;
    void update(float dt) override;
    void onShow() override;
    void onHide() override;
    bool onMouseButton(bool down) override;

    virtual void loadPageSettings(Engine::iXML* page);
    virtual void setSelected(bool selected) { m_selected = selected; }
    // Opens the type (sublevel 0) with its particle and sound.
    virtual void unlock();
    // With animate and a sublevel above 0, the new rank icon sparkles.
    virtual void setSublevel(int sublevel, bool animate);
    virtual cNode* getNode() const { return m_node; }
    virtual const std::wstring& getTitle() const { return m_title; }
    // "description" for 0 and below, "description_1", "description_2" for
    // 2 and above.
    virtual const std::wstring& getDescription(int index) const;
    // The screen point of rank icon i: three icons centred on the button.
    virtual Vector2 getRankPosition(int index) const;

    int getSublevel() const;
    bool isRoot() const { return m_isRoot; }
    bool isSelected() const { return m_selected; }
    bool isShown() const { return m_shown; }
    float getAlpha() const { return m_alpha; }
    void setNoFade(bool noFade) { m_noFade = noFade; }
    const std::string& getStarsEffect() const { return m_starsEffect; }
    const std::string& getIconsEffect() const { return m_iconsEffect; }

private:
    // The button's sprite position plus the origin, through its anchor.
    Vector2 anchoredCentre() const;
    static void playEffect(const std::string& name, Vector2 at);

    cNode* m_node;
    bool m_isRoot;
    bool m_selected = false;
    bool m_shown = false;
    bool m_noFade = false;
    int m_fade = FADE_NONE;
    float m_alpha = 1.0f;
    Vector2 m_rankDelta;
    std::wstring m_title;
    std::wstring m_descriptions[3];
    std::unique_ptr<gfxSprite> m_grayed;
    std::unique_ptr<gfxSprite> m_selection;
    std::unique_ptr<gfxSprite> m_arrow;
    uint32_t m_arrowColor = 0xFFFFFFFFu;
    uint32_t m_arrowDisabledColor = 0xFF9E9E9Eu;
    std::string m_starsEffect;
    std::string m_iconsEffect;
    gfxAnimation2* m_shopIcon = nullptr; // the perk table's
    gfxAnimation2* m_rankIcon = nullptr; // the perk table's
};
