/*
 * Keeps three sets of out and pressed sprites and lends one of them to the button part. Loading
 * moves the button's own sprites into set 0, and setVariant then points the inherited slots at the
 * chosen set. For that time a sprite sits in two owning pointers, so the slots are always
 * released, never simply reset. The message to post is read once, at construction.
 */
#include "cFacebookButton.h"
#include "system/render/layoutNodes.h"

#include "game/state/cGameState.h"
#include "system/render/gfxSprite.h"

#include "iStringManager.h"
#include "iXML.h"
#include "textUtils.h"

namespace {

// A missing child leaves the sprite as it was, so a set may stay partly empty.
void replaceFrom(std::unique_ptr<gfxSprite>& sprite, Engine::iXML* node, const char* name)
{
    if (Engine::iXML* child = childOf(node, name))
        sprite = std::make_unique<gfxSprite>(child);
}

} // namespace

cFacebookButton::cFacebookButton(int id, Engine::iXML* node, const char* child) : guiButton(id, node, child)
{
    Engine::iXML* found = childOf(node, child);
    loadSettings(found);
}

cFacebookButton::cFacebookButton(int id, Engine::iXML* node) : guiButton(id, node)
{
    loadSettings(node);
}

cFacebookButton::~cFacebookButton()
{
    // The sprites in place belong to the sets: the button part must not
    // delete them a second time.
    (void)m_out.release();
    (void)m_pressedSprite.release();
}

void cFacebookButton::loadSettings(Engine::iXML* node)
{
    // The button's own sprites become set 0; it shows none until a set is chosen.
    m_outSprites[0] = std::move(m_out);
    m_pressedSprites[0] = std::move(m_pressedSprite);
    m_current = nullptr;
    if (!node)
        return;
    if (Engine::iXML* sprites = childOf(node, "button")) {
        replaceFrom(m_outSprites[1], sprites, "out2");
        replaceFrom(m_pressedSprites[1], sprites, "pressed2");
        replaceFrom(m_outSprites[2], sprites, "out3");
        replaceFrom(m_pressedSprites[2], sprites, "pressed3");
        replaceFrom(m_disabled, sprites, "disabled");
    }
    if (Engine::iXML* message = childOf(node, "message")) {
        m_url = Engine::toUtf8(message->getAttribute("url"));
        const std::wstring& body = message->getAttribute("body");
        Engine::iStringManager* strings = Engine::iStringManager::getInstance();
        // Without a string manager the key itself becomes the text.
        m_body = Engine::toUtf8(strings ? strings->getString(body) : body);
    }
}

bool cFacebookButton::onMouseButton(bool down)
{
    // The return value is true for a press as well, so the owner has to ask wasClicked before it
    // acts.
    m_clicked = guiButton::onMouseButton(down);
    return true;
}

void cFacebookButton::setVariant(int variant)
{
    // The starting variant of 3 lies outside the sets, so even a first choice of 0 counts as a
    // change. A number out of range keeps the current set.
    if (variant >= 0 && variant < kSets && variant != m_variant) {
        m_variant = variant;
        if (gfxSprite* out = m_outSprites[size_t(variant)].get()) {
            (void)m_out.release();
            // The slot was released just before because reset would otherwise delete the previous
            // sprite, which its set still owns and may show again.
            m_out.reset(out);
        }
        if (gfxSprite* pressed = m_pressedSprites[size_t(variant)].get()) {
            (void)m_pressedSprite.release();
            m_pressedSprite.reset(pressed);
        }
    }
    updateSprite();
}

void cFacebookButton::setShareText(const char* text)
{
    m_shareText = text ? text : "";
}

bool cFacebookButton::canPost()
{
    const cGameState* state = cGameState::getInstance();
    // With no game state the answer is yes, as it is for a player without the stored mark.
    return !state || state->getInt("is_facebook_posted", 0) == 0;
}

bool cFacebookButton::canLike()
{
    const cGameState* state = cGameState::getInstance();
    return !state || state->getInt("is_facebooked", 0) == 0;
}
