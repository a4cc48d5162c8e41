/*
 * Builds the free stars dialog from its layout when it is shown and drops its widgets when it is
 * hidden. A table of action kinds decides which button a layout entry gets, whether its taps are
 * handled and whether a profile flag is watched for its reward. After build has filled the list
 * and the action records, update polls the flags, pays what is due, and looks at the close button
 * before it looks at taps. The profile flags outlive the dialog and keep a reward from being paid
 * again at the next opening. The star lookup reads the layout on its own, so it needs no built
 * dialog.
 */
#include "cFreeStars.h"

#include "game/state/cGameState.h"
#include "system/documents/layoutDocuments.h"
#include "system/effects/cAnimatedText.h"
#include "system/widgets/cMailButton.h"
#include "system/widgets/cSlideControls.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"

#include "cReportSystem.h"
#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

#include <algorithm>
#include <cctype>

namespace {

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which a plain char of UTF-8 text can hold.
std::string lowered(const std::string& text)
{
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string actionOf(Engine::iXML* entry)
{
    return lowered(Engine::toUtf8(entry->getAttribute("action")));
}

// An entry without a "stars" attribute is worth 0.
int starsOf(Engine::iXML* entry)
{
    int32_t stars = 0;
    if (!entry->getAttribute("stars").empty())
        Engine::stringToInt(stars, entry->getAttribute("stars"));
    return stars;
}

// The log line is written even without a report system; only the event is then dropped.
void report(const char* event, const char* line)
{
    Engine::log("%s", line);
    if (Engine::cReportSystem* reports = Engine::getReportSystem())
        reports->logEvent(event);
}

// The tap handlers only log and report. They neither set a profile flag nor pay stars: payment
// waits until update sees the flag.
void onTapjoy(cFreeStars*) { report("tap_tapjoy_in_getstars", "--- Tapjoy ---"); }
void onFacebook(cFreeStars*) { report("tap_facebook_like_in_getstars", "--- Facebook ---"); }
void onFacebookPost(cFreeStars*) { report("tap_facebook_post_in_getstars", "--- Facebook Post ---"); }
void onTwitter(cFreeStars*) { report("tap_twitter_post_in_getstars", "--- Twitter ---"); }
void onTellAFriend(cFreeStars*) { report("tap_tellafriend_in_getstars", "--- TellAFriend ---"); }
void onSubscribe(cFreeStars*) { report("tap_subscribe_in_getstars", "--- Subscribe ---"); }

// One row per known action. The name must be lower case, because it is compared with the lowered
// attribute.
struct sActionKind {
    const char* name;
    bool mail;          // a cMailButton
    bool stored;        // its record is kept (taps reach it)
    bool watched;       // its button waits for the flag
    bool starsToProfile; // the stars go to a profile value, not to the balance
    const char* flagKey;
    const char* starsKey;
    cFreeStars::tTapHandler onTap;
};

// A watched row must also be stored: update finds the buttons to watch through the stored records,
// so without one the reward would not be paid.
const sActionKind kKinds[] = {
    {"tapjoy", false, true, false, false, "", "", &onTapjoy},
    {"rateme", false, false, false, false, "remindme_never_show", "", nullptr},
    {"facebook", false, false, false, false, "is_facebooked", "", &onFacebook},
    {"facebookpost", false, true, true, false, "is_facebook_posted", "", &onFacebookPost},
    {"twitter", false, false, false, false, "is_twitted", "", &onTwitter},
    {"tellafriend", true, true, true, true, "is_tellafriend", "tellafriend_stars", &onTellAFriend},
    {"subscribe", true, true, true, true, "is_subscribed", "subscribe_stars", &onSubscribe},
};

} // namespace

cFreeStars::cFreeStars() = default;

cFreeStars::~cFreeStars()
{
    release();
}

// The search leaves the loop by break and not by return, so the layout acquired above is released
// on every path.
int cFreeStars::getActionStars(const std::string& action)
{
    Engine::iXML* root = acquireLayout(kLayout);
    Engine::iXML* buttons = nullptr;
    int stars = 0;
    if (root && root->getChild("get_buttons", buttons) && buttons) {
        const std::string wanted = lowered(action);
        for (int i = 0; i < buttons->getChildCount(); ++i) {
            Engine::iXML* entry = nullptr;
            if (buttons->getChildAt(i, entry) && entry && actionOf(entry) == wanted) {
                stars = starsOf(entry);
                break;
            }
        }
    }
    releaseLayout(&root);
    return stars;
}

// The base class goes first because build reads m_visible to decide whether to show the new
// widgets. A repeated show(true) keeps the existing widgets, since build returns at once when
// already built.
void cFreeStars::show(bool visible)
{
    cDialog::show(visible);
    m_blocked = false;
    if (visible)
        build();
    else
        release();
}

void cFreeStars::disable(guiButton* button)
{
    if (!button)
        return;
    button->setEnabled(false);
    button->onMouseButton(false);
}

// Searches the list by widget id; null before the list exists and after release. The cast relies
// on addActionButton putting only buttons into the list.
guiButton* cFreeStars::getButton(int id) const
{
    if (!m_list)
        return nullptr;
    for (size_t i = 0; i < m_list->getItemCount(); ++i)
        if (guiObject* item = m_list->getItem(int(i)); item && item->getId() == id)
            return static_cast<guiButton*>(item);
    return nullptr;
}

void cFreeStars::addActionButton(const std::string& action, int id, Engine::iXML* entry)
{
    const sActionKind* kind = nullptr;
    for (const sActionKind& k : kKinds)
        if (action == k.name)
            kind = &k;
    // An unknown action gets no button, but its id stays used up because ids follow the child
    // index: if the second entry is unknown, the buttons are 101, 103 and so on.
    if (!kind) {
        Engine::log("(WW) Unrecognized button action: %s", action.c_str());
        return;
    }
    guiButton* button = kind->mail ? new cMailButton(id, entry) : new guiButton(id, entry);
    sAction record;
    record.stars = starsOf(entry);
    record.onTap = kind->onTap;
    record.flagKey = kind->flagKey;
    record.button = kind->watched ? button : nullptr;
    // Set before the stars may be cleared below, so the button shows the full worth even when
    // nothing goes to the balance.
    button->setCaptionText(std::to_wstring(record.stars), 1);
    m_list->addItem(button, Vector2());
    cGameState* state = cGameState::getInstance();
    // An action already done was rewarded before (here or where it was done):
    // watching it again would pay it on every opening.
    if (kind->watched && state && state->getInt(kind->flagKey, 0) != 0) {
        disable(button);
        record.button = nullptr;
    }
    // The worth goes to the profile on every build and the record keeps 0. If "subscribe" is worth
    // 50, subscribe_stars becomes 50 and update later adds 0 to the balance.
    if (kind->starsToProfile) {
        if (state)
            state->setInt(kind->starsKey, record.stars);
        record.stars = 0;
    }
    // Replaces the record of the previous opening, whose button pointer release has cleared.
    if (kind->stored)
        m_actions[id] = record;
}

void cFreeStars::build()
{
    if (m_built)
        return;
    Engine::iXML* root = acquireLayout(kLayout);
    if (!root || root->getChildCount() == 0) {
        Engine::log("(EE) Can't open %s", kLayout);
        releaseLayout(&root);
        // Marked as built even on failure, so further calls neither retry nor log again until
        // release resets it.
        m_built = true;
        return;
    }
    loadLayout(root);
    const cGameState* state = cGameState::getInstance();
    m_money = new cAnimatedText(0, root, "info_money");
    m_money->setValue(state ? state->getStars() : 0, true);
    addControl(m_money);
    m_list = nullptr;
    Engine::iXML* child = nullptr;
    if (root->getChild("list", child) && child) {
        m_list = new cSlideControls(0, child);
        addControl(m_list);
        Engine::iXML* buttons = nullptr;
        if (root->getChild("get_buttons", buttons) && buttons) {
            for (int k = 0; k < buttons->getChildCount(); ++k) {
                Engine::iXML* entry = nullptr;
                if (buttons->getChildAt(k, entry) && entry)
                    addActionButton(actionOf(entry), kFirstButton + k, entry);
            }
        }
    }
    if (m_visible && m_widgets)
        m_widgets->show();
    releaseLayout(&root);
    m_built = true;
}

void cFreeStars::release()
{
    if (!m_built)
        return;
    m_built = false;
    if (m_widgets && m_visible)
        m_widgets->hide();
    // The manager owns the money text and the list, so the raw pointers to them must be cleared
    // along with it.
    m_widgets.reset();
    m_loaded = false;
    m_left = m_right = nullptr;
    m_list = nullptr;
    m_money = nullptr;
    // The records stay readable through getActions, but must not keep pointing at destroyed
    // buttons.
    for (auto& [id, action] : m_actions)
        action.button = nullptr;
}

bool cFreeStars::update(float dt)
{
    if (!m_built || m_blocked)
        return false;
    cGameState* state = cGameState::getInstance();
    if (state && m_money)
        m_money->setValue(state->getStars(), false);
    // For a "facebookpost" worth 30, nothing happens while is_facebook_posted is 0. Once it is 1,
    // 30 stars are added and the button pointer is cleared, so the next update skips the record.
    // This runs before the close button is handled, so a flag that is already on is still paid in
    // the closing frame.
    for (auto& [id, action] : m_actions) {
        if (!action.button || !state || action.flagKey.empty() || state->getInt(action.flagKey.c_str(), 0) == 0)
            continue;
        addStars(action.stars);
        disable(action.button);
        action.button = nullptr;
    }
    if (cDialog::update(dt) && m_lastResult == 1) {
        // This releases the widgets, so update must end here and not go on to the list.
        show(false);
        return true;
    }
    if (!m_list)
        return false;
    const int clicked = m_list->m_clickedId;
    // An id without a stored record, such as that of "rateme", finds nothing here and is ignored.
    if (clicked >= kFirstButton)
        if (const auto it = m_actions.find(clicked); it != m_actions.end() && it->second.onTap)
            it->second.onTap(this);
    return false;
}
