#pragma once

#include "game/mission/iHalloweenParts.h"

#include <memory>
#include <string>

namespace Engine {
class iXML;
}
class cAppearEffect;
class cHalloween2013ComplexitySelector;
class cParticleEffect;
class guiImage;

// The evil of the Halloween mission. Made at every wave start of that
// mission; when its chance comes up it waits `delay` seconds of game time,
// then pauses the mission, lets the snow fall, fades its picture in and,
// once its arriving run ends, opens the complexity bubble. After the
// player's choice it leaves, and the mission stays paused for the player
// to resume.
//
// Data: "game/halloween_2013_complexity_selector_view.xml": "view"/"evils"
// (one picture chosen at random: "image", "appearing_effect",
// "evil_sound", "evil_sound_delay"), "view"/"snow_effect" (a particle
// effect with "snow_sound"), "view"/"common"/"evil_view"/"appearing_effect"
// ("appear_time", "delay" of the picture's fade), "model"/"appearing"
// ("probability" 0..1, "delay" seconds). Sounds are names of the game's
// sound table.
class cEvilView final : public iEvilView {
public:
    cEvilView();
    ~cEvilView() override;
    cEvilView(const cEvilView&) = delete;
    cEvilView& operator=(const cEvilView&) = delete;

    bool tryShow(int wave) override;
    bool isShown() const override { return m_shown; }
    bool holdsInput() const override;
    void update(float dt) override;
    void draw() override;

    // Whether the node lists a "mission" child with that "number".
    static bool hasMission(int number, Engine::iXML* node);

    cHalloween2013ComplexitySelector* getSelector() const { return m_selector.get(); }
    guiImage* getImage() const { return m_image.get(); }
    bool hasSnow() const { return m_snow != nullptr; }
    float getProbability() const { return m_probability; }
    float getDelay() const { return m_delay; }
    // True from the arrival (the mission paused) until the evil has gone.
    bool hasArrived() const { return m_arrived; }

private:
    void load(Engine::iXML* node);
    void fadeImage(float dt);
    void onArrived();
    void leave();
    void onLeft();

    bool m_shown = false;
    bool m_arrived = false;
    bool m_leaving = false;
    std::unique_ptr<guiImage> m_image;
    std::unique_ptr<cAppearEffect> m_appearEffect;
    float m_probability = 0.0f;
    float m_delay = 0.0f;
    std::unique_ptr<cHalloween2013ComplexitySelector> m_selector;
    std::unique_ptr<cParticleEffect> m_snow;
    std::string m_snowSound;
    std::string m_evilSound;
    float m_evilSoundDelay = 0.0f;
    float m_fadeTime = 0.0f;
    float m_fadeDelay = 0.0f;
    float m_elapsed = 0.0f;
};
