#pragma once

#include "system/widgets/guiObject.h"

#include <memory>
#include <vector>

namespace Engine {
class iXML;
}

// One row of the achievements list: the achievement's picture, title and
// text from its item of "common/notifications.xml", faded while it is not
// earned.
class cAchievement : public guiObject {
public:
    // The text box of the message takes the row's width less the picture.
    cAchievement(int id, Engine::iXML* item, float width, bool earned);
    ~cAchievement() override;

    void draw() override;
    void update(float dt) override;
    void setOrigin(const Vector2* origin) override;
    void setPosition(const Vector2* position) override;
    void reload() override;

    bool isEarned() const { return m_earned; }
    // 0 image, 1 title, 2 message.
    guiObject* getPart(size_t index) const { return index < m_parts.size() ? m_parts[index].get() : nullptr; }

private:
    Vector2 m_position;
    bool m_earned;
    std::vector<std::unique_ptr<guiObject>> m_parts;
};
