/*
 * Builds a list row from the widgets of one XML item and passes drawing, updates and reloads on to
 * them. The row's position and origin are summed and given to the parts as their origin, so they
 * move together with the row. The earned flag picks the colours once, at construction.
 */
#include "cAchievement.h"

#include "system/widgets/guiImage.h"
#include "system/widgets/guiText.h"

#include <algorithm>

namespace {

constexpr uint32_t kFadedImage = 0x7DFFFFFFu;
constexpr uint32_t kFadedTitle = 0x7DC8C8C8u;
constexpr uint32_t kFadedMessage = 0x7DA0A0A0u;
constexpr float kRightMargin = 8.0f;

} // namespace

cAchievement::cAchievement(int id, Engine::iXML* item, float width, bool earned) : guiObject(id), m_earned(earned)
{
    auto image = std::make_unique<guiImage>(0, item, "image");
    auto title = std::make_unique<guiText>(0, item, "title");
    auto message = std::make_unique<guiText>(0, item, "message");
    if (!earned) {
        image->setColor(kFadedImage);
        title->setColor(kFadedTitle);
        message->setColor(kFadedMessage);
    }
    // The text box takes the row less the picture, and never reaches past
    // the row's right edge, where the list cuts it off.
    const Vector2 box = message->getSize();
    const float room = width - message->getPosition().x - kRightMargin;
    // Example: width 400, a picture 100 wide, the message at x 120. The picture leaves 400 - 120 =
    // 280, the right edge 400 - 120 - 8 = 272, so the box becomes 272 wide.
    message->setSize(Vector2(std::min(width - 1.2f * float(image->getWidth()), room), box.y));
    m_parts.push_back(std::move(image));
    m_parts.push_back(std::move(title));
    m_parts.push_back(std::move(message));
}

cAchievement::~cAchievement() = default;

void cAchievement::draw()
{
    for (auto& part : m_parts)
        part->draw();
}

void cAchievement::update(float dt)
{
    for (auto& part : m_parts)
        part->update(dt);
}

void cAchievement::setPosition(const Vector2* position)
{
    // Null keeps the stored position but still hands the origin to the parts.
    if (position)
        m_position = *position;
    const Vector2 at = m_position + m_origin;
    for (auto& part : m_parts)
        part->setOrigin(&at);
}

void cAchievement::setOrigin(const Vector2* origin)
{
    guiObject::setOrigin(origin);
    // Comes after the base call because setPosition adds m_origin.
    setPosition(&m_position);
}

void cAchievement::reload()
{
    for (auto& part : m_parts)
        part->reload();
}
