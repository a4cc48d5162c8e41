/*
 * Shows a picture until the pointer is pressed. The first update only enters the running step, so
 * a press counts from the second update on; without the picture the tutorial still waits for that
 * press.
 */
#include "cTutorialNewPacks.h"

#include "system/app/cApp.h"
#include "system/render/gfxSprite.h"

#include "iXML.h"

cTutorialNewPacks::cTutorialNewPacks(Engine::iXML* document) : cTutorial(NEW_PACKS, document)
{
    if (Engine::iXML* node = section("new_packs_back")) {
        m_back = std::make_unique<gfxSprite>(node);
        // The sprite's own position is the fallback when "tooltip_pos" is absent.
        Vector2 at = *m_back->getPosition();
        readPoint(node, "tooltip_pos", at);
        m_back->setPosition(at);
    }
}

cTutorialNewPacks::~cTutorialNewPacks() = default;

void cTutorialNewPacks::update(float)
{
    if (isFinished())
        return;
    if (m_step == STEP_WAITING) {
        m_step = STEP_RUNNING;
        return;
    }
    if (cApp::isPointerDown(0, nullptr)) {
        cApp::consumePointer(0);
        m_step = STEP_FINISHED;
    }
}

void cTutorialNewPacks::draw()
{
    if (!isFinished() && m_back)
        m_back->draw();
}
