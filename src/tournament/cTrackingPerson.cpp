/*
 * Shows the next rival above the player in the ranking, with a bar for how much of that rival's
 * score the player has reached. reset or setRanking picks the first rival, and setScore moves up
 * the list as scores are beaten, loading each new rival's picture. Once nobody is left above,
 * m_index is -1 and the player's own picture is requested. Pictures arrive later through
 * avatarListener, which gets this object as a raw pointer, so pending requests are cancelled
 * before it dies.
 */
#include "cTrackingPerson.h"

#include "cTournamentEventManager.h"

#include "system/render/gfxFont.h"
#include "system/render/gfxSprite.h"
#include "system/render/layoutNodes.h"

#include "cImageLoader.h"
#include "cTexture.h"
#include "converters.h"
#include "iResourceManager.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>

namespace {

bool isWebAddress(const std::string& url)
{
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. It is case-sensitive.
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

} // namespace

cTrackingPerson::cTrackingPerson(Engine::iXML* parent, const char* child)
{
    Engine::iXML* node = childOf(parent, child);
    int anchor = 0;
    if (node) {
        Engine::stringToInt(anchor, node->getAttribute("anchor"));
        Engine::stringToVector2(m_position, node->getAttribute("position"));
    } else {
        Engine::log("(EE) Tracker: no node '%s'; it draws nothing.", child ? child : "");
    }
    auto place = [&](gfxObject* object) {
        if (!object)
            return;
        object->setPosition(*object->getPosition() + m_position);
        object->setAnchor(anchor);
    };
    m_avatar = spriteOf(node, "avatar_person");
    m_frame = spriteOf(node, "avatar_frame");
    if (childOf(node, "player_score"))
        m_scoreFont = std::make_unique<gfxFont>(node, "player_score");
    m_background = spriteOf(node, "progress_bar_background");
    m_overlay = spriteOf(node, "progress_bar_overlay");
    for (gfxObject* object : std::initializer_list<gfxObject*>{m_avatar.get(), m_frame.get(), m_scoreFont.get(),
                                                               m_background.get(), m_overlay.get()})
        place(object);
    // Cloned after placing, so the copy that showOwnAvatar restores already has the final position
    // and anchor.
    if (m_avatar)
        m_defaultAvatar.reset(m_avatar->clone());
    // Read before setScore starts to shrink the rectangle, since later widths are fractions of
    // this one.
    if (m_overlay)
        m_fullWidth = m_overlay->getRect().width;
}

cTrackingPerson::~cTrackingPerson()
{
    if (Engine::cImageLoader* loader = Engine::cImageLoader::getInstance())
        loader->cancel(&cTrackingPerson::avatarListener, this);
}

void cTrackingPerson::reset()
{
    tRanking ranking;
    int index = 0;
    std::string playerId;
    cTournamentEventManager* manager = cTournamentEventManager::getInstance();
    if (manager)
        manager->getRanking(ranking, index, playerId);
    // The lambda is stored and called again on later changes of rival, so the manager it captured
    // must still exist then.
    setRanking(ranking, index, playerId, [manager](const std::string& id) {
        std::string url;
        if (manager)
            manager->getFriendAvatarUrl(url, id);
        return url;
    });
}

void cTrackingPerson::setRanking(const tRanking& ranking, int playerIndex, const std::string& playerId,
                                 tAvatarUrl avatarUrl)
{
    m_ranking = ranking;
    m_playerId = playerId;
    m_avatarUrl = std::move(avatarUrl);
    m_scoreToBeat = 0;
    // The entry above the player's; with the player first there is none.
    m_index = std::min(playerIndex, int(m_ranking.size())) - 1;
    while (m_index >= 0 && m_ranking[size_t(m_index)].first == m_playerId)
        --m_index;
    if (m_index >= 0)
        target(m_index);
    else
        showOwnAvatar();
    m_playerScore = 0;
    if (m_scoreFont)
        m_scoreFont->setText(L"0");
}

void cTrackingPerson::target(int index)
{
    m_index = index;
    const auto& entry = m_ranking[size_t(index)];
    m_scoreToBeat = entry.second;
    loadAvatar(m_avatarUrl ? m_avatarUrl(entry.first) : std::string());
}

void cTrackingPerson::showOwnAvatar()
{
    // Undoes the rectangle and hotspot that a downloaded picture left on the sprite. The scale
    // must go back to 1 with them, because onAvatar computes the next scale from both.
    if (m_avatar && m_defaultAvatar)
        *m_avatar = *m_defaultAvatar;
    m_avatarScale = 1.0f;
    loadAvatar(m_avatarUrl ? m_avatarUrl(m_playerId) : std::string());
}

void cTrackingPerson::setScore(int score)
{
    if (score == m_playerScore)
        return;
    // Only a strictly higher score passes a rival; a tie does not. With rivals at 500 and 300, a
    // score of 350 passes the second and targets 500, which fills 0.7 of the bar. A score of 600
    // passes both, and m_scoreToBeat stays 500, so the bar remains full. A falling score never
    // brings back a passed rival.
    if (m_index != -1 && score > m_scoreToBeat) {
        while (m_index >= 0 &&
               (score > m_ranking[size_t(m_index)].second || m_ranking[size_t(m_index)].first == m_playerId))
            --m_index;
        if (m_index >= 0)
            target(m_index);
        else
            showOwnAvatar();
    }
    m_playerScore = score;
    if (m_scoreFont)
        m_scoreFont->setText(std::to_wstring(score));
    if (m_overlay) {
        sGfxRect rect = m_overlay->getRect();
        rect.width = getOverlayWidth();
        m_overlay->setRect(rect);
    }
}

float cTrackingPerson::getOverlayWidth() const
{
    // Avoids a division by zero when there is no rival or the rival has no points; the bar is then
    // full.
    if (m_scoreToBeat <= 0)
        return m_fullWidth;
    const float part = float(std::max(0, m_playerScore)) / float(m_scoreToBeat);
    return std::min(part, 1.0f) * m_fullWidth;
}

void cTrackingPerson::loadAvatar(const std::string& url)
{
    if (url.empty())
        return;
    if (!isWebAddress(url)) {
        Engine::log("(WW) Tracker: the avatar '%s' is no web address; the default picture stays.", url.c_str());
        return;
    }
    m_lastUrl = url;
    if (Engine::cImageLoader* loader = Engine::cImageLoader::getInstance()) {
        // Drops the request for the previous rival first, so that its late picture does not
        // replace the new one.
        loader->cancel(&cTrackingPerson::avatarListener, this);
        loader->loadImage(url, &cTrackingPerson::avatarListener, this, true);
    }
}

void cTrackingPerson::avatarListener(Engine::cTexture* texture, void* tracker)
{
    if (!tracker) {
        // With no tracker to take the texture, its use is given back here; it is deleted when
        // release reports that no use is left.
        if (texture && texture->release())
            delete texture;
        return;
    }
    static_cast<cTrackingPerson*>(tracker)->onAvatar(texture);
}

void cTrackingPerson::onAvatar(Engine::cTexture* texture)
{
    if (!texture)
        return;
    unsigned w = 0, h = 0;
    gfxTextureSize(texture, w, h);
    // A failed picture is 0 wide: nothing to scale by.
    if (!m_avatar || w == 0 || m_avatar->getTexture() == texture) {
        if (texture->release())
            delete texture;
        return;
    }
    // Keeps the drawn width constant whatever the picture's size. A sprite 64 wide at scale 1 with
    // a 128 wide picture gets 0.5; a following 256 wide one gets 128 / 256 * 0.5 = 0.25, again 64
    // on screen. The old rectangle must be read before setRect replaces it.
    m_avatarScale = m_avatar->getRect().width / float(w) * m_avatarScale;
    m_avatar->setTexture(texture);
    // The sprite holds its own use now; the loader's goes back.
    if (texture->release())
        delete texture;
    sGfxRect rect;
    rect.width = float(w);
    rect.height = float(h);
    rect.empty = false;
    m_avatar->setRect(rect);
    m_avatar->setHotspot(Point(int(w / 2), int(h / 2)));
}

void cTrackingPerson::draw()
{
    if (m_background)
        m_background->draw();
    if (m_overlay && m_overlay->getRect().width > 0.0f)
        m_overlay->draw();
    if (m_avatar)
        m_avatar->drawTransformed(m_avatar->getPosition()->x, m_avatar->getPosition()->y, 0.0f, m_avatarScale, 0.0f);
    if (m_scoreFont)
        m_scoreFont->draw();
    // Drawn last so that the frame lies over the avatar's edges.
    if (m_frame)
        m_frame->draw();
}
