/*
 * A button that posts a prepared text to Twitter and records success in the game state. The
 * constructors read the address and text from the layout's "message" node, create hands the text
 * on as the tweet, and a click leads through onMouseButton to sendTweet. The "is_twitted" value
 * set there is what isNotTwitted reads.
 */
#include "cTwitterButton.h"

#include "menuText.h"

#include "game/state/cGameState.h"
#include "social/socialLinks.h"
#include "system/render/gfxSprite.h"

#include "iXML.h"
#include "textUtils.h"

// The button constructed last. Destroying an older one leaves it alone; destroying this one sets
// it to null, without going back to an older one.
cTwitterButton* g_twitterButton = nullptr;

cTwitterButton::cTwitterButton(int id, Engine::iXML* node) : guiCheckBox(id, node)
{
    g_twitterButton = this;
    readMessage(node);
}

cTwitterButton::cTwitterButton(int id, Engine::iXML* node, const char* child) : guiCheckBox(id, node, child)
{
    g_twitterButton = this;
    Engine::iXML* own = nullptr;
    // The message belongs to the named child, not to the node passed in, so the child is looked up
    // first.
    if (node && child && node->getChild(child, own) && own)
        readMessage(own);
}

cTwitterButton::~cTwitterButton()
{
    if (g_twitterButton == this)
        g_twitterButton = nullptr;
}

void cTwitterButton::readMessage(Engine::iXML* node)
{
    Engine::iXML* message = nullptr;
    if (!node || !node->getChild("message", message) || !message)
        return;
    m_url = Engine::toUtf8(message->getAttribute("url"));
    m_body = Engine::toUtf8(localizeText(message->getAttribute("body")));
}

void cTwitterButton::draw() { guiButton::draw(); }

// The caller receives the new button as a bare pointer. The constructors do not set the tweet text
// themselves.
guiObject* cTwitterButton::create(int id, Engine::iXML* layout, const char* child)
{
    auto* button = new cTwitterButton(id, layout, child);
    button->setTweetText(button->getBody());
    return button;
}

// Calls the button's handler directly, past the checkbox class, and answers false even when a
// tweet was sent.
bool cTwitterButton::onMouseButton(bool down)
{
    if (guiButton::onMouseButton(down))
        sendTweet();
    return false;
}

void cTwitterButton::sendTweet()
{
    // A failed post leaves "is_twitted" unchanged.
    if (!postToTwitter(m_tweetText.c_str(), nullptr))
        return;
    if (cGameState* state = cGameState::getInstance())
        state->setInt("is_twitted", 1);
}

// Without a game state the answer is true, as if nothing had been posted.
bool cTwitterButton::isNotTwitted()
{
    const cGameState* state = cGameState::getInstance();
    return !state || state->getInt("is_twitted", 0) == 0;
}
