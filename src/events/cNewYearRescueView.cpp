/*
 * Presents four prizes one after another, grants each to the profile, then brings in a banner.
 * build turns the layout into widgets and timers; after that update drives it all through m_step:
 * 0 to 3 are the prizes, 4 starts the banner, 5 is the end. stepPrize takes one prize through
 * appearing, unlocking, granting and idling, and grant passes the amount on to countPrize for the
 * display. The widgets belong to the dialog, and the button, lock and count arrays only point at
 * them.
 */
#include "cNewYearRescueView.h"

#include "game/state/cGameState.h"
#include "game/state/cSuppliesControl.h"
#include "game/state/profileKeys.h"
#include "system/documents/layoutDocuments.h"
#include "system/effects/cAnimatedText.h"
#include "system/effects/cBackground.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxObject.h"
#include "system/sound/cGameSoundManager.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "converters.h"
#include "iXML.h"

#include <algorithm>

namespace {

// The order matters: grant reads index 2 * kind for a supply the player has and 2 * kind + 1 for a
// locked one, so kind 2 uses entries 4 and 5. The spelling is that of the layout's attributes.
constexpr const char* kAmountNames[8] = {"autorepair_0",      "autorepair_1",      "ressurection_0", "ressurection_1",
                                         "security_strike_0", "security_strike_1", "god_hand_0",     "god_hand_1"};

std::string narrow(Engine::iXML* node, const char* name)
{
    std::string out;
    Engine::stringToNarrow(out, node->getAttribute(name));
    return out;
}

float floatOf(Engine::iXML* node, const char* name)
{
    float value = 0.0f;
    Engine::stringToFloat(value, node->getAttribute(name));
    return value;
}

Engine::iXML* childOf(Engine::iXML* node, const char* name)
{
    Engine::iXML* child = nullptr;
    if (!node || !node->getChild(name, child))
        return nullptr;
    return child;
}

} // namespace

cNewYearRescueView::cNewYearRescueView() : m_background(std::make_unique<cBackground>())
{
    Engine::iXML* document = acquireLayout(kLayout);
    if (document)
        build(document);
    releaseLayout(&document);
}

cNewYearRescueView::cNewYearRescueView(Engine::iXML* root) : m_background(std::make_unique<cBackground>())
{
    if (root)
        build(root);
}

cNewYearRescueView::~cNewYearRescueView() = default;

void cNewYearRescueView::build(Engine::iXML* root)
{
    loadLayout(root);
    // Escape closes it as its buttons do, once the banner is there.
    setBackResult(kClosedByBack);
    const Vector2 offset;
    m_background->load(root, &offset, true);

    if (Engine::iXML* banner = childOf(root, "banner")) {
        auto* image = new guiImage(ID_BANNER, banner);
        image->setVisible(false);
        addControl(image);
        if (Engine::iXML* particles = childOf(banner, "particles"))
            for (int i = 0; i < particles->getChildCount(); ++i) {
                Engine::iXML* entry = nullptr;
                if (!particles->getChildAt(i, entry) || !entry)
                    continue;
                sBannerParticle particle;
                particle.name = narrow(entry, "name");
                Engine::stringToVector2(particle.position, entry->getAttribute("position"));
                // An anchor of 0 leaves the position as given when step spawns the effect.
                uint32_t anchor = 0;
                Engine::stringToULong(anchor, entry->getAttribute("anchor"));
                particle.anchor = anchor;
                m_bannerParticles.push_back(particle);
            }
    }
    if (childOf(root, "btn_buy_stars"))
        addControl(new guiButton(ID_BUY_STARS, root, "btn_buy_stars"));
    const char* discounts[3] = {"discount_txt_1", "discount_txt_2", "discount_txt_3"};
    for (int i = 0; i < 3; ++i)
        if (childOf(root, discounts[i])) {
            auto* text = new guiText(ID_DISCOUNT_1 + i, root, discounts[i]);
            text->setVisible(i < 2);
            addControl(text);
        }
    if (childOf(root, "icon")) {
        auto* icon = new guiImage(ID_ICON, root, "icon");
        icon->setVisible(false);
        addControl(icon);
    }

    if (Engine::iXML* prizes = childOf(root, "prizes")) {
        for (size_t i = 0; i < m_amounts.size(); ++i) {
            uint32_t amount = 0;
            Engine::stringToULong(amount, prizes->getAttribute(kAmountNames[i]));
            m_amounts[i] = amount;
        }
        // Children past the fourth are ignored. With fewer, the remaining buttons stay null and
        // stepPrize passes over them.
        const int count = std::min(prizes->getChildCount(), kPrizes);
        for (int k = 0; k < count; ++k) {
            Engine::iXML* prize = nullptr;
            if (!prizes->getChildAt(k, prize) || !prize)
                continue;
            if (childOf(prize, "text")) {
                auto* text = new cAnimatedText(ID_COUNT_0 + k, prize, "text");
                text->setVisible(false);
                addControl(text);
                m_counts[size_t(k)] = text;
            }
            if (Engine::iXML* icon = childOf(prize, "icon")) {
                auto* button = new sSuppliesButton(ID_PRIZE_0 + k, icon);
                button->setVisible(false);
                addControl(button);
                m_buttons[size_t(k)] = button;
                auto* lock = new guiImage(ID_LOCK_0 + k, icon, "icon_lock");
                lock->setVisible(false);
                addControl(lock);
                m_locks[size_t(k)] = lock;
            }
        }
    }

    m_appearingEffect = narrow(root, "prize_appearing_effect");
    m_unlockEffect = narrow(root, "prize_unlock_effect");
    m_countingSound = narrow(root, "counting_sound");
    m_bannerSound = narrow(root, "on_banner_appearing_sound");
    sPhase phase;
    phase.unlock = floatOf(root, "unlock_time");
    phase.unlockEffect = floatOf(root, "unlock_effect_time");
    phase.idle = floatOf(root, "idle_time");
    m_phases.fill(phase);
    m_bannerDelay = floatOf(root, "banner_effect_time");
    center();
}

cNewYearRescueView::sSuppliesButton* cNewYearRescueView::getPrizeButton(int kind) const
{
    return kind >= 0 && kind < kPrizes ? m_buttons[size_t(kind)] : nullptr;
}

void cNewYearRescueView::setCloseHandler(tCloseHandler handler, void* data)
{
    // Both sides get the same handler; update calls the left one itself for the buy-stars button
    // and for Escape.
    setLeftCallback(handler, data);
    setRightCallback(handler, data);
}

// Showing clears and hides the counts but does not rewind m_step or the phases, so a view shown
// again goes on where it stopped.
void cNewYearRescueView::show(bool visible)
{
    if (visible)
        for (cAnimatedText* count : m_counts)
            if (count) {
                count->setVisible(false);
                count->setValue(0, true);
            }
    cDialog::show(visible);
}

bool cNewYearRescueView::isBannerShown() const
{
    const guiObject* banner = getControl(ID_BANNER);
    // The flag alone is not enough: it is set when the banner step runs, while the widgets wait
    // for the delay. A layout without a banner is judged by flag and delay alone.
    return m_bannerShown && m_bannerDelay <= 0.0f && (!banner || banner->isVisible());
}

bool cNewYearRescueView::update(float dt)
{
    m_background->update(dt);
    if (cDialog::update(dt)) {
        const int result = getResult();
        if ((result == ID_BUY_STARS || result == kClosedByBack) && m_leftCallback)
            m_leftCallback(m_leftData);
        return true;
    }
    // A hidden view stops here, so its prize and banner timers stand still.
    if (!m_visible)
        return false;
    // step comes first: the frame that starts the banner also takes its dt off the banner delay,
    // and with a delay of 0 the widgets are shown in that same frame.
    step(dt);
    if (m_bannerShown)
        updateBanner(dt);
    return false;
}

void cNewYearRescueView::draw()
{
    cDialog::draw();
    if (!m_loaded || !m_visible)
        return;
    m_background->draw();
    for (const auto& emitter : m_emitters)
        emitter->draw(-1);
}

void cNewYearRescueView::finish()
{
    // The raw pointers would dangle once the widgets are gone, so they are cleared together.
    // stepPrize then finds no button and moves on.
    m_widgets.reset();
    m_left = m_right = nullptr;
    m_buttons.fill(nullptr);
    m_locks.fill(nullptr);
    m_counts.fill(nullptr);
    cDialog::show(false);
    if (cGameState* state = cGameState::getInstance())
        state->save();
}

void cNewYearRescueView::spawn(const std::string& name, const Vector2& at)
{
    if (name.empty() || !g_explodingManager)
        return;
    // The view takes ownership of the emitter and keeps it for draw.
    if (cEmitter* emitter = g_explodingManager->spawnExternal(name.c_str(), &at, false))
        m_emitters.emplace_back(emitter);
}

void cNewYearRescueView::step(float dt)
{
    if (m_step >= 0 && m_step < kPrizes) {
        stepPrize(dt, m_step);
        return;
    }
    if (m_step != STEP_BANNER)
        return;
    for (const sBannerParticle& particle : m_bannerParticles) {
        if (particle.name.empty())
            continue;
        Vector2 at = particle.position;
        if (particle.anchor != 0)
            gfxObject::anchorPoint(int(particle.anchor), at.x, at.y);
        spawn(particle.name, at);
    }
    if (g_gameSoundManager && !m_bannerSound.empty())
        g_gameSoundManager->play(m_bannerSound);
    m_bannerShown = true;
    // Leaving STEP_BANNER makes this a single run; later frames would otherwise spawn the effects
    // and play the sound again.
    m_step = STEP_DONE;
}

// Does one stage per call and remembers its progress in the prize's phase. With all three times at
// 0.25 and a dt of 0.25, a locked prize appears in call 1, gets the unlock effect in call 2, is
// granted in call 3 and gives way to the next in call 4. One already available has its unlock time
// zeroed and is granted in call 2.
void cNewYearRescueView::stepPrize(float dt, int kind)
{
    sSuppliesButton* button = m_buttons[size_t(kind)];
    sPhase& phase = m_phases[size_t(kind)];
    if (!button) {
        // A layout without this prize's button: nothing to present.
        ++m_step;
        return;
    }
    // The button's position is relative to the dialog, while emitters are drawn on their own, so
    // the dialog's position is added.
    const Vector2 at = button->getPosition() + m_position;
    if (!phase.started) {
        phase.started = true;
        cSuppliesControl* supplies = cSuppliesControl::getInstance();
        // Asked once, here. From now on the gray state tells grant which amount applies, and a
        // missing supplies control counts as locked.
        if (supplies && supplies->isAvailable(kind, false)) {
            button->setGrayed(false);
            phase.unlock = 0.0f;
        } else {
            button->setGrayed(true);
            if (guiImage* lock = m_locks[size_t(kind)])
                lock->setVisible(true);
        }
        button->setVisible(true);
        spawn(m_appearingEffect, at);
        return;
    }
    if (phase.unlock > 0.0f) {
        phase.unlock -= dt;
        if (phase.unlock <= 0.0f && button->isGrayed())
            spawn(m_unlockEffect, at);
        return;
    }
    if (!phase.granted) {
        if (phase.unlockEffect > 0.0f) {
            phase.unlockEffect -= dt;
            if (phase.unlockEffect > 0.0f)
                return;
        }
        grant(kind);
        return;
    }
    phase.idle -= dt;
    if (phase.idle <= 0.0f)
        ++m_step;
}

void cNewYearRescueView::grant(int kind)
{
    sPhase& phase = m_phases[size_t(kind)];
    phase.granted = true;
    sSuppliesButton* button = m_buttons[size_t(kind)];
    uint32_t amount = m_amounts[size_t(2 * kind)];
    if (button->isGrayed()) {
        if (guiImage* lock = m_locks[size_t(kind)])
            lock->setVisible(false);
        button->setGrayed(false);
        amount = m_amounts[size_t(2 * kind + 1)];
    }
    // The cap keeps a large unsigned amount from turning negative as an int: 4000000000 becomes
    // 1000000.
    const int granted = int(std::min<uint32_t>(amount, 1000000u));
    if (cGameState* state = cGameState::getInstance()) {
        // A locked supply's counter is -1: the prize counts from 0.
        const char* key = getProfileKey(suppliesType2Const(kind));
        const int have = std::max(0, state->getInt(key, 0));
        state->setInt(key, have + granted);
        state->save();
    }
    countPrize(kind, granted);
}

void cNewYearRescueView::countPrize(int kind, int amount)
{
    cAnimatedText* text = m_counts[size_t(kind)];
    const int id = ID_COUNT_0 + kind;
    // Ids start at 106 and m_countingId at 0, so the first prize passes; a second call in a row
    // for the same kind is dropped.
    if (!text || id == m_countingId)
        return;
    m_countingId = id;
    text->setVisible(true);
    text->setValue(amount, false);
    if (g_gameSoundManager && !m_countingSound.empty())
        g_gameSoundManager->play(m_countingSound);
    Vector2 at;
    text->getPosition(at);
    spawn("prize_count_effect", at + m_position);
}

// Waits out the delay, then shows those banner widgets the layout has. It runs each frame from
// then on, so hiding one of them elsewhere lasts only until the next update.
void cNewYearRescueView::updateBanner(float dt)
{
    if (m_bannerDelay > 0.0f) {
        m_bannerDelay -= dt;
        if (m_bannerDelay > 0.0f)
            return;
    }
    for (int id : {int(ID_BUY_STARS), int(ID_DISCOUNT_1), int(ID_DISCOUNT_2), int(ID_DISCOUNT_3), int(ID_ICON),
                   int(ID_BANNER)})
        if (guiObject* widget = getControl(id))
            widget->setVisible(true);
}
