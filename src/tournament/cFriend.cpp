/*
 * Shows one row of a score table: avatar, frame, name, score, place or prize, and award. The
 * constructor builds the parts from a template node, then asks the resource manager for the user's
 * avatar, which may arrive later through a signal. The row owns its parts and passes them its
 * offset plus origin whenever either is set. The avatar and frame are bare sprites, so draw adds
 * that sum for them itself.
 */
#include "cFriend.h"

#include "system/render/gfxFont.h"
#include "system/render/layoutNodes.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiText.h"

#include "cTexture.h"
#include "cWebTexture.h"
#include "converters.h"
#include "iResourceManager.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

#include <exception>

namespace {

// A child's non-empty "value" wins over an attribute of the same name on the node; the fallback
// stays when both are empty.
float readFloat(const Engine::iXML* node, const char* name, float fallback)
{
    Engine::iXML* child = childOf(node, name);
    float value = fallback;
    if (child && !child->getAttribute("value").empty())
        Engine::stringToFloat(value, child->getAttribute("value"));
    else if (node && !node->getAttribute(name).empty())
        Engine::stringToFloat(value, node->getAttribute(name));
    return value;
}

// A child that exists decides alone, even when its value is empty. On false the output is
// untouched.
bool readVector(const Engine::iXML* node, const char* name, Vector2& out)
{
    Engine::iXML* child = childOf(node, name);
    const std::wstring& text = child ? child->getAttribute("value") : (node ? node->getAttribute(name) : L"");
    if (text.empty())
        return false;
    Engine::stringToVector2(out, text);
    return true;
}

} // namespace

bool cFriend::isWebAddress(const std::string& url)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It is case-sensitive.
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

cFriend::cFriend(Engine::iXML* templateNode, const sFacebookUser& user, int score, bool isPlayer)
    : guiObject(0), m_score(score), m_user(user)
{
    // The parts must exist before the avatar is requested, because fitAvatar measures the
    // template's picture.
    build(templateNode, Engine::fromUtf8(user.name), std::to_wstring(score), isPlayer);
    if (m_user.avatar.empty())
        return;
    if (!isWebAddress(m_user.avatar)) {
        Engine::log("(WW) Friend row: the avatar '%s' is no web address; the template's picture stays.",
                    m_user.avatar.c_str());
        return;
    }
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (!resources || !m_avatar)
        return;
    Engine::cTexture* texture = nullptr;
    // A failed load is logged and leaves the texture null, so the row keeps the template's
    // picture.
    try {
        texture = resources->getTexture(m_user.avatar);
    } catch (const std::exception& error) {
        Engine::log("(EE) Friend row avatar '%s': %s", m_user.avatar.c_str(), error.what());
    } catch (const char* error) {
        Engine::log("(EE) Friend row avatar '%s': %s", m_user.avatar.c_str(), error);
    }
    m_download = gfxTextureRef::adopt(texture);
    auto* web = dynamic_cast<Engine::cWebTexture*>(texture);
    if (!web) {
        // An ordinary texture needs no waiting; fitAvatar ignores null.
        fitAvatar(texture);
        return;
    }
    // A picture still on its way keeps the template's until it arrives.
    if (web->getDeviceTexture())
        fitAvatar(web);
    web->onLoaded().connect(this, &cFriend::onAvatarLoaded, 0);
}

cFriend::~cFriend()
{
    // The texture can outlive this row if others hold it, and its signal would then call a
    // destroyed object. m_download still holds it here, as members are released after this body.
    if (auto* web = dynamic_cast<Engine::cWebTexture*>(m_download.get()))
        web->onLoaded().disconnect(this, &cFriend::onAvatarLoaded, 0);
}

void cFriend::build(Engine::iXML* node, const std::wstring& name, const std::wstring& score, bool isPlayer)
{
    m_avatar = spriteOf(node, "avatar");
    // An empty sprite stands in for a missing child.
    if (!m_avatar)
        m_avatar = std::make_unique<gfxSprite>();
    m_frame = spriteOf(node, "avatar_frame");
    if (Engine::iXML* prize = childOf(node, "prize_place")) {
        m_prize = std::make_unique<guiImage>(0, prize);
        if (gfxSprite* sprite = m_prize->getSprite())
            m_prizeRect = sprite->getRect();
    }
    m_nameText = std::make_unique<guiText>(0, node, "user_name");
    m_nameText->setText(name);
    m_scoreText = std::make_unique<guiText>(0, node, "score");
    m_scoreText->setText(score);
    m_placeText = std::make_unique<guiText>(0, node, "place");
    // Checked first because guiText logs a missing child, and an award is optional.
    if (childOf(node, "award"))
        m_awardText = std::make_unique<guiText>(0, node, "award");
    if (isPlayer) {
        const float scale = readFloat(node, "scale_player", 1.0f);
        Vector2 position;
        for (auto [text, key] : {std::pair{m_nameText.get(), "player_name_position"},
                                 std::pair{m_scoreText.get(), "player_score_position"}}) {
            if (text->getFont())
                text->getFont()->setMultiplier(scale);
            // Without a position of its own for the player, a text stays where the template put
            // it.
            if (readVector(node, key, position))
                text->setPosition(&position);
        }
        m_avatarScale = m_frameScale = readFloat(node, "scale_avatar", 1.0f);
    }
}

void cFriend::setPlace(int place)
{
    if (place == m_place)
        return;
    m_place = place;
    if (place >= 1 && place <= 3 && m_prize && m_prize->getSprite()) {
        // Starting from the saved cell keeps shifts from adding up. With a cell 32 wide, place 1
        // uses the cell itself and place 3 the one 64 further right.
        sGfxRect rect = m_prizeRect;
        rect.x += float(place - 1) * rect.width;
        m_prize->getSprite()->setRect(rect);
        m_prizeShown = true;
        m_placeShown = false;
        return;
    }
    m_placeText->setText(std::to_wstring(place));
    m_placeShown = true;
    m_prizeShown = false;
}

void cFriend::setScore(int score)
{
    m_score = score;
    m_scoreText->setText(std::to_wstring(score));
}

void cFriend::setAward(int award)
{
    if (!m_awardText)
        return;
    m_awardText->setText(std::to_wstring(award));
    m_awardShown = true;
}

void cFriend::fitAvatar(Engine::cTexture* texture)
{
    if (!texture || !m_avatar)
        return;
    unsigned w = 0, h = 0;
    gfxTextureSize(texture, w, h);
    if (w == 0)
        return;
    // Keeps the width on screen: a picture 50 wide at scale 1 replaced by one 200 wide gets scale
    // 0.25. It has to be computed before setRect overwrites the old width. Running it again with
    // the same texture changes nothing, so a repeated load signal does no harm.
    m_avatarScale = m_avatar->getRect().width * m_avatarScale / float(w);
    m_avatar->setTexture(texture);
    sGfxRect rect;
    rect.width = float(w);
    rect.height = float(h);
    rect.empty = false;
    m_avatar->setRect(rect);
    // Half the size puts the hotspot at the picture's middle.
    m_avatar->setHotspot(Point(int(w / 2), int(h / 2)));
}

void cFriend::onAvatarLoaded(Engine::cWebTexture* texture, int)
{
    // Only the texture this row holds may replace its picture.
    if (texture && texture == m_download.get())
        fitAvatar(texture);
}

void cFriend::draw()
{
    if (!m_visible)
        return;
    if (m_avatar) {
        const Vector2 p = *m_avatar->getPosition();
        const float x = m_offset.x + m_origin.x + p.x, y = m_offset.y + m_origin.y + p.y;
        m_avatar->drawTransformed(x, y, 0.0f, m_avatarScale, 0.0f);
        // Drawn after the avatar at the same point, so the frame lies over it.
        if (m_frame)
            m_frame->drawTransformed(x, y, 0.0f, m_frameScale, 0.0f);
    }
    m_nameText->draw();
    m_scoreText->draw();
    if (m_prizeShown && m_prize)
        m_prize->draw();
    if (m_placeShown)
        m_placeText->draw();
    if (m_awardShown && m_awardText)
        m_awardText->draw();
}

void cFriend::setOrigin(const Vector2* origin)
{
    guiObject::setOrigin(origin);
    applyOrigin();
}

void cFriend::setPosition(const Vector2* position)
{
    if (position)
        m_offset = *position;
    applyOrigin();
}

void cFriend::applyOrigin()
{
    // The texts and the prize keep their positions relative to the row and get its place as their
    // origin: offset (0, 120) and origin (40, 30) give (40, 150). The prize and the award may be
    // null.
    const Vector2 at = m_offset + m_origin;
    for (guiObject* child : std::initializer_list<guiObject*>{m_nameText.get(), m_scoreText.get(), m_prize.get(),
                                                              m_placeText.get(), m_awardText.get()})
        if (child)
            child->setOrigin(&at);
}
