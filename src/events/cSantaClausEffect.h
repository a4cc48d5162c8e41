#pragma once

#include "game/mission/iSantaEffect.h"
#include "system/widgets/guiButton.h"

#include "Vector2.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class cEmitter;
class gfxAnimation2;
class guiManager;

// Santa's sleigh over the mission ("effects/santa_claus_effect.xml"): after
// "delay" seconds the sleigh and its reindeer fly in a straight line from
// "start_pos" to "hide_pos" in "fly_time" seconds and drop a gift every
// "prize_drop_period" seconds. A gift flies in an arc to its landing point,
// waits, rocks, bursts and opens the mission's New Year view; a click skips
// its wait and its rocking. Gifts not dropped by the end of the flight count
// as finished.
//
// Every gift must be able to drop: data with a negative gift delay, a drop
// period of 0 or below, or gifts x period not below the flight time is
// refused with "(EE)" (isValid false): such an effect is never shown.
class cSantaClausEffect : public iSantaEffect {
public:
    static constexpr const char* kFile = "effects/santa_claus_effect.xml";
    static constexpr int kReindeer = 8;

    class sPrize : public guiButton {
    public:
        sPrize(int id, Engine::iXML* node);
        ~sPrize() override;
        void draw() override;
        bool onMouseButton(bool down) override;

        void read(Engine::iXML* node);
        void updateLanded(float dt);
        void fly(float dt);
        // The burst is over (or the gift was never dropped).
        bool isDone() const { return m_flyToHide <= 0.0f; }
        bool hasLanded() const { return m_elapsed > m_flyTime; }

        Vector2 m_aim, m_maxArc, m_dropStart;
        float m_flyTime = 0.0f, m_elapsed = 0.0f;
        float m_delay = 0.0f, m_rockTime = 0.0f, m_rockPhase = 0.0f, m_rockPeriod = 0.0f;
        float m_sector = 0.0f, m_rockAngle = 0.0f;
        float m_flyToHide = 0.0f;
        bool m_dropped = false;
        std::unique_ptr<cEmitter> m_flyEmitter, m_idleEmitter, m_explosionEmitter;
        std::string m_dropSound, m_explosionSound;
    };

    // Reads the shipped file.
    cSantaClausEffect();
    // Reads the given root (tests).
    explicit cSantaClausEffect(Engine::iXML* root);
    ~cSantaClausEffect() override;

    void update(float dt) override;
    void draw() override;
    bool isFinished() const override;
    bool isValid() const { return m_valid; }

    const std::vector<std::unique_ptr<sPrize>>& getPrizes() const { return m_prizes; }
    const Vector2& getSleighPosition() const { return m_sleighPos; }
    float getFlightLeft() const { return m_flightLeft; }
    guiManager* getManager() const { return m_widgets.get(); }

private:
    void load(Engine::iXML* root);
    void start();
    void moveSleigh(float dt);
    void moveAll(const Vector2& by);
    void dropNextPrize();
    void flyPrizes(float dt);

    std::vector<std::unique_ptr<sPrize>> m_prizes;
    std::unique_ptr<gfxAnimation2> m_sleigh;
    std::array<std::unique_ptr<gfxAnimation2>, kReindeer> m_reindeer;
    Vector2 m_hidePos, m_sleighPos;
    float m_delay = 0.0f, m_flightLeft = 0.0f, m_dropTimer = 0.0f, m_dropPeriod = 0.0f;
    std::unique_ptr<guiManager> m_widgets;
    std::unique_ptr<cEmitter> m_flyEmitter, m_firecracker;
    std::string m_lostGiftSound;
    bool m_valid = true;
};
