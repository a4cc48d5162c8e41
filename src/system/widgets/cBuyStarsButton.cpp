/*
 * Calls the plain button's click handling directly, passing over the check box's own, so a click
 * is reported while the state changes only through setState.
 */
#include "cBuyStarsButton.h"

#include "system/render/gfxSprite.h"

cBuyStarsButton::cBuyStarsButton(int id, Engine::iXML* node) : guiCheckBox(id, node) {}

cBuyStarsButton::cBuyStarsButton(int id, Engine::iXML* node, const char* child) : guiCheckBox(id, node, child) {}

bool cBuyStarsButton::onMouseButton(bool down)
{
    return guiButton::onMouseButton(down);
}
