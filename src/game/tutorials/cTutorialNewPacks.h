#pragma once

#include "cTutorial.h"

#include <memory>

class gfxSprite;

// Tutorial 7: no screen starts it. It shows the "new_packs_back" picture of
// "help/tutorial.xml" (at its "tooltip_pos") until the player presses the
// pointer, which it takes for itself.
class cTutorialNewPacks : public cTutorial {
public:
    explicit cTutorialNewPacks(Engine::iXML* document);
    ~cTutorialNewPacks() override;

    void update(float dt) override;
    void draw() override;

    const gfxSprite* getBack() const { return m_back.get(); }

private:
    std::unique_ptr<gfxSprite> m_back;
};
