#pragma once

#include "system/render/gfxSprite.h"
#include "system/render/gfxTextureRef.h"
#include "system/widgets/guiObject.h"

#include "social/sFacebookUser.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
class cTexture;
class cWebTexture;
} // namespace Engine
class guiImage;
class guiText;

// One row of a friends ranking: avatar in its frame, name, score, and
// either the prize picture of places 1 to 3 or the place number, with an
// optional award. Built from a template node ("avatar", "avatar_frame",
// "prize_place" with the three prize frames side by side, "user_name",
// "score", "place", "award"; for the player's own row "scale_player",
// "player_name_position", "player_score_position", "scale_avatar").
//
// The avatar comes from the user's address when it is a web address; any
// other address keeps the template's picture, so that a user record never
// makes the game read a local file as a picture.
class cFriend : public guiObject {
public:
    cFriend(Engine::iXML* templateNode, const sFacebookUser& user, int score, bool isPlayer);
    ~cFriend() override;

    void draw() override;
    void setOrigin(const Vector2* origin) override;
    void setPosition(const Vector2* position) override;
    void reload() override {}
    virtual Vector2 getPosition() const { return m_offset; }

    void setPlace(int place);
    void setScore(int score);
    void setAward(int award);

    // Scales the avatar so that a picture of any size shows as wide as the
    // sprite did; a missing picture, or one 0 wide, changes nothing.
    void fitAvatar(Engine::cTexture* texture);
    void onAvatarLoaded(Engine::cWebTexture* texture, int);

    static bool isWebAddress(const std::string& url);

    const sFacebookUser& getUser() const { return m_user; }
    int getPlace() const { return m_place; }
    int getScore() const { return m_score; }
    float getAvatarScale() const { return m_avatarScale; }
    float getFrameScale() const { return m_frameScale; }
    gfxSprite* getAvatar() const { return m_avatar.get(); }
    guiImage* getPrizeImage() const { return m_prize.get(); }
    guiText* getPlaceText() const { return m_placeText.get(); }
    guiText* getScoreText() const { return m_scoreText.get(); }
    guiText* getNameText() const { return m_nameText.get(); }
    guiText* getAwardText() const { return m_awardText.get(); }
    bool showsPrize() const { return m_prizeShown; }
    bool showsPlace() const { return m_placeShown; }
    bool showsAward() const { return m_awardShown; }

private:
    void build(Engine::iXML* node, const std::wstring& name, const std::wstring& score, bool isPlayer);
    void applyOrigin();

    int m_place = 0;
    int m_score = 0;
    Vector2 m_offset;
    std::unique_ptr<guiImage> m_prize;
    sGfxRect m_prizeRect;
    std::unique_ptr<guiText> m_placeText;
    std::unique_ptr<guiText> m_awardText;
    std::unique_ptr<guiText> m_scoreText;
    std::unique_ptr<guiText> m_nameText;
    bool m_prizeShown = false, m_placeShown = false, m_awardShown = false;
    std::unique_ptr<gfxSprite> m_avatar;
    std::unique_ptr<gfxSprite> m_frame;
    float m_avatarScale = 1.0f;
    float m_frameScale = 1.0f;
    gfxTextureRef m_download; // the web picture while this row listens to it
    sFacebookUser m_user;
};
