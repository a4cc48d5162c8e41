/*
 * Draws a check box between the begin and end of a glow it owns, and advances both with the same
 * time step.
 */
#include "cGlowCheckBox.h"

#include "system/render/cGlow.h"
#include "system/render/gfxSprite.h"

namespace {
constexpr float kGlowRed = 0.5f, kGlowGreen = 0.9f, kGlowBlue = 0.5f;
}

cGlowCheckBox::cGlowCheckBox(int id, Engine::iXML* node, const char* child)
    : guiCheckBox(id, node, child), m_glow(std::make_unique<cGlow>(kGlowRed, kGlowGreen, kGlowBlue))
{
}

// Defined here because the header only forward declares cGlow, and unique_ptr needs the complete
// type to delete it.
cGlowCheckBox::~cGlowCheckBox() = default;

void cGlowCheckBox::draw()
{
    m_glow->begin();
    guiCheckBox::draw();
    m_glow->end();
}

void cGlowCheckBox::update(float dt)
{
    guiCheckBox::update(dt);
    m_glow->update(dt);
}

void cGlowCheckBox::setGlow(bool glow)
{
    m_glow->setEnabled(glow);
}

void cGlowCheckBox::getCenter(Vector2* out) const
{
    if (!m_current || !out)
        return;
    Vector2 at = *m_current->getPosition();
    m_current->applyAnchor(&at);
    *out = at + m_origin;
}
