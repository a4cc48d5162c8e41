/*
 * Runs announcements as a queue that feeds one sliding panel. notify() filters by the shown mask
 * and queues; update() takes the next entry when the panel is idle, then drives it through sliding
 * in, holding and sliding out. The picture and texts are rebuilt from the layout for each listed
 * entry, so the document stays acquired until the destructor. placeOrigin() hands m_current to the
 * widgets and has to follow a change of it.
 */
#include "cNotification.h"

#include "cNotificationBack.h"
#include "cNotificationControl.h"
#include "game/state/cGameConfig.h"
#include "game/state/cGameState.h"
#include "guiImage.h"
#include "guiManager.h"
#include "guiText.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/render/gfxRenderer.h"

#include "cAchievementsSystem.h"
#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <cmath>

namespace {

constexpr const char* kStoredMaskKey = "notification_already_shown";
constexpr uint32_t kAllAnnouncedKind = 15;

// Items are listed for kinds 0-19 and 27-30 only.
int itemPosition(int kind)
{
    // Kinds 27 to 30 come directly behind kind 19: 27 gives position 20 and 30 gives 23.
    return kind < 20 ? kind : kind - 7;
}

void readVector(Engine::iXML* node, const char* name, Vector2& out)
{
    const std::wstring& text = node->getAttribute(name);
    if (!text.empty())
        Engine::stringToVector2(out, text);
}

void completeAchievement(int id)
{
    const std::string name = cApp::getAchievementName(id);
    if (name.empty())
        return;
    if (Engine::cAchievementsSystem* achievements = Engine::getAchievementsSystem())
        achievements->setProgress(name, 100);
}

// Without a game state or config no world counts as present.
bool hasWorld(int number)
{
    const cGameState* state = cGameState::getInstance();
    const cGameConfig* config = state ? state->getConfig() : nullptr;
    return config && config->findWorldIndex(number) >= 0;
}

} // namespace

cNotification::cNotification() : m_widgets(std::make_unique<guiManager>())
{
    m_document = acquireLayout("common/notifications.xml");
    if (m_document) {
        const std::wstring& idle = m_document->getAttribute("idle_time");
        if (!idle.empty())
            Engine::stringToFloat(m_idleTime, idle);
        readVector(m_document, "speed", m_speed);
        readVector(m_document, "start", m_start);
        readVector(m_document, "target", m_target);
        if (!m_document->getChild("items", m_items) || !m_items) {
            m_items = nullptr;
            Engine::log("(EE) common/notifications.xml has no items.");
        } else {
            m_itemCount = m_items->getChildCount();
        }
    }
    // A panel that never moves down would never arrive and would hold every
    // later announcement back.
    if (!(m_speed.y > 0.0f)) {
        if (m_document && m_items)
            Engine::log("(WW) Notification speed %g along y never reaches the target; %g is used.", double(m_speed.y),
                        double(kMinSpeedY));
        // Only a zero, negative or NaN speed gets here; 10 would stay 10.
        m_speed.y = kMinSpeedY;
    }
    m_current = m_start;
    m_background = new cNotificationBack(kBackgroundId, m_document, "background");
    m_widgets->add(m_background);
    placeOrigin();
}

cNotification::~cNotification()
{
    m_queue.clear();
    m_widgets.reset();
    releaseLayout(&m_document);
}

void cNotification::placeOrigin()
{
    const Vector2 origin{m_current.x + float(gfxRenderer::s_screenWidth / 2), m_current.y};
    m_widgets->setOrigin(&origin);
}

void cNotification::load()
{
    cGameState* state = cGameState::getInstance();
    const int stored = state ? state->getInt(kStoredMaskKey, 0) : 0;
    m_shownMask = uint32_t(stored);
    if (stored != 0) {
        // A mask an older game kept in the profile: the achievements system
        // holds it from now on.
        for (int i = 0; i <= 30; ++i)
            if (m_shownMask & (1u << i))
                completeAchievement(i);
        // Cleared so that the next load() reads the mask from the achievements system instead.
        state->setInt(kStoredMaskKey, 0);
    } else {
        m_shownMask = cApp::getCompletedAchievementsMask();
    }
}

void cNotification::markShown(int kind)
{
    // kind has to be 0 to 31, as notify() checks, because a shift outside that range is undefined.
    m_shownMask |= 1u << kind;
    if (cGameState* state = cGameState::getInstance())
        state->save();
    completeAchievement(kind);
}

void cNotification::notify(int kind, cNotificationControl* control, bool replay)
{
    if (kind < 0 || kind > 31) {
        Engine::log("(EE) No notification kind %d.", kind);
        return;
    }
    if (m_shownMask & (1u << kind))
        return;
    // A replay leaves the mask alone, so the same kind can be queued again.
    if (!replay)
        markShown(kind);
    m_queue.push_back({kind, control});

    // Works on a copy, so kinds counted as done here are not recorded as shown. Without world 100,
    // bits 16 and 17 count as done; without world 200, bits 18, 19 and 27. Bits 15 and 28 count in
    // either case, 15 being the closing announcement itself.
    uint32_t done = m_shownMask;
    if (!hasWorld(100))
        done |= 0x30000u;
    if (!hasWorld(200))
        done |= 0x80C0000u;
    done |= 0x10008000u;
    if (done == cApp::getAllAchievementsMask() && !(m_shownMask & (1u << kAllAnnouncedKind))) {
        // Marking the kind keeps later calls from queuing it again.
        markShown(int(kAllAnnouncedKind));
        m_queue.push_back({int(kAllAnnouncedKind), nullptr});
    }
}

void cNotification::startNext()
{
    // The queue must not be empty. The entry is copied, since pop_front() destroys the one in the
    // queue.
    const sNotificationItem item = m_queue.front();
    m_queue.pop_front();
    m_control = item.control;
    for (int id : {kImageId, kTitleId, kMessageId})
        m_widgets->deleteById(id);
    Engine::iXML* node = nullptr;
    const int position = itemPosition(item.kind);
    // An entry without a layout item is dropped: the state stays idle, its control hears nothing,
    // and the next update() tries the next entry.
    if (m_items && position >= 0 && position < m_itemCount && m_items->getChildAt(position, node) && node) {
        m_state = kStateSlidingIn;
        int width = 400;
        const std::wstring& widthText = node->getAttribute("width");
        if (!widthText.empty())
            Engine::stringToInt(width, widthText);
        m_background->setWidth(width);
        m_widgets->add(new guiImage(kImageId, node, "image"));
        m_widgets->add(new guiText(kTitleId, node, "title"));
        m_widgets->add(new guiText(kMessageId, node, "message"));
        int amount = 0;
        const std::wstring& amountText = node->getAttribute("amount");
        if (!amountText.empty())
            Engine::stringToInt(amount, amountText);
        // Stars are paid when the panel starts, so an entry removed by clear() pays none.
        if (amount != 0) {
            if (cGameState* state = cGameState::getInstance()) {
                state->setStars(state->getStars() + amount);
                state->save();
            }
        }
        // Half the width to the left, to which placeOrigin() adds half the screen: a width of 400
        // on a screen of 1024 gives 512 - 200 = 312. y is still at the start, from the constructor
        // or the last slide out.
        m_current.x = m_start.x = m_target.x = -float(width / 2);
    } else {
        m_control = nullptr;
    }
}

void cNotification::update(float dt)
{
    if (m_state == kStateIdle) {
        if (m_queue.empty())
            return;
        // The entry is only set up in this call; movement begins with the next.
        startNext();
        placeOrigin();
        return;
    }
    m_widgets->update(dt);
    const Vector2 before = m_current;
    switch (m_state) {
    case kStateSlidingIn:
        m_current = m_current + m_speed * dt;
        if (m_current.y >= m_target.y) {
            if (m_control)
                m_control->onShown();
            m_state = kStateHolding;
            // A step may overshoot, so the panel is set exactly on the target.
            m_current = m_target;
            m_holdTimer = m_idleTime;
        }
        break;
    case kStateHolding:
        m_holdTimer -= dt;
        if (m_holdTimer <= 0.0f)
            m_state = kStateSlidingOut;
        break;
    case kStateSlidingOut:
        m_current = m_current - m_speed * dt;
        if (m_current.y <= m_start.y) {
            m_state = kStateIdle;
            m_current = m_start;
            if (m_control)
                m_control->onHidden();
            // Cleared before the move below, so a control that was told it is hidden gets no
            // further setPosition().
            m_control = nullptr;
        }
        break;
    default: break;
    }
    // The real movement is passed on, including the snap: from y -4 to a target of 0, a step of 6
    // moves the control by 4. While holding, the movement is zero.
    if (m_control)
        m_control->setPosition(m_current - before);
    placeOrigin();
}

void cNotification::draw()
{
    if (m_state == kStateIdle)
        return;
    m_widgets->draw();
    if (m_control)
        m_control->draw();
}

void cNotification::clear()
{
    // A panel already on screen has left the queue and still finishes its slide.
    m_queue.clear();
}

void cNotification::reload()
{
    m_widgets->reload();
}
