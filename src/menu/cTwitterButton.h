#pragma once

#include "system/widgets/guiCheckBox.h"

#include <string>

// The options screen's Twitter button: drawn and clicked like a plain
// button (its click sound plays, its state never flips) and never reports
// a click; it carries the tweet prepared for the player from its child
// "message" ("url", "body"). A click sends the tweet through the tweet form
// and, once a browser was started for it, the profile's "is_twitted" is 1.
class cTwitterButton : public guiCheckBox {
public:
    cTwitterButton(int id, Engine::iXML* node);
    cTwitterButton(int id, Engine::iXML* node, const char* child);
    ~cTwitterButton() override;

    void draw() override;
    void update(float) override {}
    bool onMouseButton(bool down) override;

    // The options screen's button: built from the layout's child and
    // carrying the tweet its message prepares.
    static guiObject* create(int id, Engine::iXML* layout, const char* child);

    void setTweetText(const std::string& text) { m_tweetText = text; }
    // While the profile's "is_twitted" is 0.
    static bool isNotTwitted();

    const std::string& getUrl() const { return m_url; }
    const std::string& getBody() const { return m_body; }
    const std::string& getTweetText() const { return m_tweetText; }

private:
    void readMessage(Engine::iXML* node);
    void sendTweet();

    std::string m_url;
    std::string m_body;
    std::string m_tweetText;
};

// The live button, null while none exists.
extern cTwitterButton* g_twitterButton;
