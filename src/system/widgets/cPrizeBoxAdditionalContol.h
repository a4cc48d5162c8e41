#pragma once

#include "cNotificationControl.h"

#include <array>
#include <memory>
#include <string>

namespace Engine {
class iXML;
}
class gfxSprite;
class cEmitter;

// Drawn into an announcement of the prize-box world: the boxes collected so
// far, the next one revealed with an effect when the panel has arrived.
// Layout: "game/game.xml", child "prize_box_control" with
// "prize_box_add_control" (up to eight box sprites, each with "position"),
// "prize_box_add_control_back" and "prize_effect" ("name").
class cPrizeBoxAdditionalContol : public cNotificationControl {
public:
    static constexpr int kBoxCount = 8;

    // Reads "game/game.xml".
    cPrizeBoxAdditionalContol();
    ~cPrizeBoxAdditionalContol() override;

    // Once per object; later calls change nothing.
    void load(Engine::iXML* node);
    // The boxes collected so far shown at their places.
    void refresh();
    void setPosition(Vector2 delta) override;
    void onShown() override { showNext(); }
    void draw() override;
    void onHidden() override;
    void showNext();

    int getRevealedCount() const { return m_revealed; }
    bool isBoxShown(int index) const { return index >= 0 && index < kBoxCount && m_boxes[size_t(index)].shown; }
    bool isLoaded() const { return m_loaded; }

private:
    void spawnEffect();

    struct sBox {
        std::unique_ptr<gfxSprite> sprite;
        bool shown = false;
        Vector2 position;
    };

    int m_revealed = 0;
    std::array<sBox, kBoxCount> m_boxes;
    std::unique_ptr<gfxSprite> m_back;
    Vector2 m_backPosition;
    bool m_loaded = false;
    std::string m_effectName;
    std::unique_ptr<cEmitter> m_effect;
};
