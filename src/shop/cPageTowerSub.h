#pragma once

#include "Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class cNode;
class cTowerLevelButton;
class guiImageBackground;
class guiManager;

// The shop page of one tower kind: the kind's upgrade tree as buttons, one
// per tree node in preorder (ids 3 + the preorder index), over the page's
// fading background images. It sells the selected node's next sublevel for
// stars and stores it under "tower_<kind>_level_<index>_max_sublevel";
// completing a node opens its branches, completing the kind's whole tree
// announces the kind's achievement.
//
// Page node: "background", "tower_type" (images), "towers" (one child per
// tree node, named by the node's icon name), "selection", "rank_delta",
// "particles".
class cPageTowerSub {
public:
    static constexpr int kFirstButtonId = 3;
    static constexpr int kMaxSublevel = 3;

    cPageTowerSub(int kind, Engine::iXML* page, const Vector2& origin);
    virtual ~cPageTowerSub();
    cPageTowerSub(const cPageTowerSub&) = delete;
    cPageTowerSub& operator=(const cPageTowerSub&) = delete;

    // The first button is selected whenever the page becomes visible.
    virtual void setVisible(bool visible, bool immediate);
    virtual void draw();
    // True when a tower button was clicked (it is then the selected one).
    virtual bool update(float dt);

    // Buys the selected node's next sublevel when the stars cover it.
    bool buyLevel();
    const std::wstring& getSelectedTitle() const;
    const std::wstring& getSelectedDescription(int index) const;
    cNode* getSelectedNode() const;
    // Whether the node and every node below it are bought to the last
    // sublevel (as the profile says); true for no node.
    bool isTreeComplete(const cNode* node) const;
    void setOrigin(const Vector2& origin);

    bool isVisible() const { return m_visible; }
    int getKind() const { return m_kind; }
    int getSelectedIndex() const { return m_selected; }
    int getButtonCount() const { return int(m_buttons.size()); }
    cTowerLevelButton* getButton(int index) const;
    guiManager* getWidgets() const { return m_widgets.get(); }
    const std::vector<guiImageBackground*>& getImages() const { return m_images; }

private:
    int indexOf(const cNode* node) const;
    void select(int index);
    void setNoFade(bool noFade);

    bool m_visible = false;
    int m_kind;
    int m_selected = 0;
    std::unique_ptr<guiManager> m_widgets;
    std::vector<guiImageBackground*> m_images;   // owned by m_widgets
    std::vector<cTowerLevelButton*> m_buttons; // owned by m_widgets, in preorder
};
