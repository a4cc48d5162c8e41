#pragma once

#include "system/widgets/guiButton.h"

#include <functional>
#include <memory>
#include <string>

// A prize box dropped where a prize-box unit fell: it waits, rocks while the
// player may click it, then flies to the prize target and reports its
// arrival, upon which the mission screen credits it.
//
// Layout (the node given, "prize_button" of "game/game.xml"): the button
// keys; "delay", "fly_to_hide_time", "rock_time", "rock_period" (seconds),
// "sector" (the whole swing, degrees), "drop_sound" (a game sound name) and
// a child "fly_particle" with "name".
class cPrizeBoxButton : public guiButton {
public:
    cPrizeBoxButton(int id, Engine::iXML* node);
    ~cPrizeBoxButton() override;

    void draw() override;
    void update(float dt) override;
    bool onMouseButton(bool down) override;
    void setPosition(const Vector2* position) override;

    // Where the box flies (the middle of the screen's top edge unless set).
    std::function<Vector2()> prizeTarget;
    // A click took the pointer: any camera drag ends.
    std::function<void()> clicked;
    // Called once, when the box has reached its target and hidden itself.
    std::function<void(cPrizeBoxButton&)> arrived;

    float getDelay() const { return m_delay; }
    float getRockTime() const { return m_rockTime; }
    float getRockAngle() const { return m_rockAngle; }
    float getFlyTime() const { return m_flyTime; }
    Vector2 getBoxPosition() const { return m_position; }
    Vector2 getTarget() const { return m_target; }
    cEmitter* getFlyParticle() const { return m_flyParticle.get(); }

private:
    void readTimings(Engine::iXML* node);
    Vector2 askTarget() const;

    Vector2 m_target;
    Vector2 m_position;
    Vector2 m_startPoint;
    float m_delay = 0.0f;
    float m_rockTime = 0.0f;
    float m_rockPhase = 0.0f;
    float m_rockPeriod = 1.0f;
    float m_rockAngle = 0.0f;
    float m_sector = 0.0f;
    float m_flyTime = 0.0f;
    bool m_rocks = true;
    bool m_arrived = false;
    std::string m_dropSound;
    std::unique_ptr<cEmitter> m_flyParticle;
};
