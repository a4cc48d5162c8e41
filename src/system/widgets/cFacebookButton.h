#pragma once

#include "guiButton.h"

#include <array>
#include <memory>
#include <string>

// The social button: a push button with three sprite sets, one per state of
// the player's social actions, of which its owner shows one; it carries the
// message to post (page address and localised body).
//
// Layout: the button's own "out" and "pressed" are set 0; "out2"/"pressed2"
// are set 1 and "out3"/"pressed3" set 2 (children of "button", which may also
// replace "disabled"); child "message" with "url" and "body" (a string key).
// Until a set is chosen the button shows no out or pressed sprite.
class cFacebookButton : public guiButton {
public:
    cFacebookButton(int id, Engine::iXML* node, const char* child);
    cFacebookButton(int id, Engine::iXML* node);
    ~cFacebookButton() override;

    // Every change of the pointer over the button reports, so its owner
    // hears of the press as well as of the release.
    bool onMouseButton(bool down) override;
    // Whether the last report was a completed click (not a press).
    bool wasClicked() const { return m_clicked; }

    // Puts set 0..2 in place (a sprite the set lacks keeps the one shown);
    // always re-picks the current sprite.
    void setVariant(int variant);
    int getVariant() const { return m_variant; }
    void setShareText(const char* text);
    const std::string& getShareText() const { return m_shareText; }
    const std::string& getUrl() const { return m_url; }
    const std::string& getBody() const { return m_body; }

    // The inputs for choosing the set: the player has not posted / liked yet.
    static bool canPost();
    static bool canLike();

private:
    void loadSettings(Engine::iXML* node);

    static constexpr int kSets = 3;
    int m_variant = kSets; // none chosen
    bool m_clicked = false;
    std::string m_url;
    std::string m_body;
    std::string m_shareText;
    std::array<std::unique_ptr<gfxSprite>, kSets> m_outSprites;
    std::array<std::unique_ptr<gfxSprite>, kSets> m_pressedSprites;
};
