#pragma once

#include "game/hud/iTrackingPanel.h"

#include "Vector2.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class iXML;
class cTexture;
} // namespace Engine
class gfxFont;
class gfxSprite;

// The money panel's survival tracker: the avatar of the friend to beat
// next, the player's score and a bar filling towards that friend's score.
// Node keys: "anchor", "position"; children "avatar_person",
// "avatar_frame", "player_score" (font), "progress_bar_background",
// "progress_bar_overlay".
//
// The friend to beat is the entry just above the player in the ranking,
// whatever its place, first included; the player's own entry is never a
// target. Avatars are fetched only from web addresses.
class cTrackingPerson : public iTrackingPanel {
public:
    using tRanking = std::vector<std::pair<std::string, int>>;
    // The picture address of a user id.
    using tAvatarUrl = std::function<std::string(const std::string&)>;

    cTrackingPerson(Engine::iXML* parent, const char* child);
    ~cTrackingPerson() override;
    cTrackingPerson(const cTrackingPerson&) = delete;
    cTrackingPerson& operator=(const cTrackingPerson&) = delete;

    // Reads the ranking from the tournament manager.
    void reset() override;
    void setScore(int score) override;
    void draw() override;

    // The ranking (highest first, the player included) and the player's
    // place in it (its size when absent); the target is the entry above.
    void setRanking(const tRanking& ranking, int playerIndex, const std::string& playerId, tAvatarUrl avatarUrl);
    void setTarget(int score) { m_scoreToBeat = score; }
    // Asks the image loader for a picture; anything but a web address keeps
    // the default picture.
    void loadAvatar(const std::string& url);
    // The loader's answer: a picture 0 wide, or none, changes nothing.
    void onAvatar(Engine::cTexture* texture);
    static void avatarListener(Engine::cTexture* texture, void* tracker);

    int getTargetIndex() const { return m_index; }
    int getScoreToBeat() const { return m_scoreToBeat; }
    int getPlayerScore() const { return m_playerScore; }
    float getAvatarScale() const { return m_avatarScale; }
    float getOverlayWidth() const;
    float getFullWidth() const { return m_fullWidth; }
    const std::string& getLastAvatarUrl() const { return m_lastUrl; }
    gfxSprite* getAvatar() const { return m_avatar.get(); }

private:
    void target(int index);
    void showOwnAvatar();

    int m_scoreToBeat = 0;
    int m_playerScore = -1;
    std::unique_ptr<gfxFont> m_scoreFont;
    std::unique_ptr<gfxSprite> m_background;
    std::unique_ptr<gfxSprite> m_overlay;
    std::unique_ptr<gfxSprite> m_avatar;
    std::unique_ptr<gfxSprite> m_defaultAvatar;
    std::unique_ptr<gfxSprite> m_frame;
    float m_avatarScale = 1.0f;
    float m_fullWidth = 0.0f;
    Vector2 m_position;
    tRanking m_ranking;
    int m_index = -1;
    std::string m_playerId;
    tAvatarUrl m_avatarUrl;
    std::string m_lastUrl;
};
