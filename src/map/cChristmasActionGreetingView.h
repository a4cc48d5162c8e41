#pragma once

#include "system/widgets/cDialog.h"

#include <array>
#include <memory>

namespace Engine {
class iXML;
}
class cBackground;
class gfxSprite;

// The Christmas event's greeting: a modal dialog over a particle
// background showing up to eight prize-box pictures, one lit for each prize
// box the player has collected (the low 8 bits of the game state's
// prize-box mask). Either button closes it.
//
// Layout "game/christmas_action_greeting_view.xml": a dialog layout
// (btnleft, btnright), the background's "particles" list, and the child
// "prize_box_add_control" whose first eight children are the pictures.
class cChristmasActionGreetingView : public cDialog {
public:
    static constexpr const char* kLayout = "game/christmas_action_greeting_view.xml";
    static constexpr int kPrizeBoxes = 8;

    cChristmasActionGreetingView();
    ~cChristmasActionGreetingView() override;

    void draw() override;
    bool update(float dt) override;
    void show(bool visible) override;

    // Reads the layout (again: the old pictures are replaced).
    void load();
    void build(Engine::iXML* root);
    static void close(void* view);

    // How many pictures the layout gave and how many are lit.
    int getPictureCount() const;
    int getLitCount() const;
    bool isLit(int index) const { return index >= 0 && index < kPrizeBoxes && m_prizeBoxes[size_t(index)].shown; }
    cBackground* getBackground() const { return m_background.get(); }

private:
    struct sPrizeBox {
        std::unique_ptr<gfxSprite> sprite;
        bool shown = false;
    };
    void updateShown();

    std::unique_ptr<cBackground> m_background;
    std::array<sPrizeBox, kPrizeBoxes> m_prizeBoxes;
};
