/*
 * Requests for numbered hints are checked against the hint list and its shown flags, then wait in
 * a queue until update finds no bubble up and takes the front one. While m_showing is set, update
 * runs the bubble, the countdown and the input checks; on closing it stores the shown flag in the
 * list and in the game state, and leaves the next request to a later call. A hint's number is its
 * place in m_tips, which also forms its profile key.
 */
#include "cToolTip.h"

#include "cCountDown.h"
#include "cToolTipBack.h"
#include "game/state/cGameState.h"
#include "guiManager.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/render/gfxRenderer.h"

#include "converters.h"
#include "iInput.h"
#include "log.h"
#include "iXML.h"

#include <cstdio>

cToolTip* g_toolTip = nullptr;

namespace {

constexpr int kBubbleId = 1;

std::string shownKey(int index)
{
    // Thirteen fixed characters plus at most eleven for an int make 24, so the key and its
    // terminator fit.
    char key[32];
    std::snprintf(key, sizeof key, "is_tip_%d_shown", index);
    return key;
}

bool readShown(int index)
{
    const cGameState* state = cGameState::getInstance();
    return state && state->getInt(shownKey(index).c_str(), 0) != 0;
}

} // namespace

cToolTip::cToolTip() : m_widgets(std::make_unique<guiManager>()), m_countDown(std::make_unique<cCountDown>(0.0f))
{
    Engine::iXML* document = acquireLayout("common/tooltip.xml");
    if (document) {
        float timeout = 0;
        const std::wstring& text = document->getAttribute("required_timeout");
        if (!text.empty())
            Engine::stringToFloat(timeout, text);
        m_countDown->setDuration(timeout);
        m_bubble = new cToolTipBack(kBubbleId, document, "background");
        m_widgets->add(m_bubble);
        Engine::iXML* tips = nullptr;
        if (document->getChild("tips", tips) && tips) {
            const int count = tips->getChildCount();
            for (int i = 0; i < count; ++i) {
                Engine::iXML* tip = nullptr;
                if (!tips->getChildAt(i, tip) || !tip)
                    continue;
                sToolTipInfo info;
                // The index is the one this hint is about to get in m_tips. Children that can't be
                // read take no number: if child 1 is skipped, child 2 becomes hint 1 and uses
                // is_tip_1_shown.
                info.shown = readShown(int(m_tips.size()));
                info.text = tip->getAttribute("text");
                if (!tip->getAttribute("width").empty())
                    Engine::stringToFloat(info.width, tip->getAttribute("width"));
                if (!tip->getAttribute("position").empty())
                    Engine::stringToVector2(info.position, tip->getAttribute("position"));
                if (!tip->getAttribute("delta").empty())
                    Engine::stringToVector2(info.delta, tip->getAttribute("delta"));
                m_tips.push_back(std::move(info));
            }
        }
    }
    releaseLayout(&document);
}

cToolTip::~cToolTip()
{
    if (g_toolTip == this)
        g_toolTip = nullptr;
}

void cToolTip::reloadShownFlags()
{
    for (size_t i = 0; i < m_tips.size(); ++i)
        m_tips[i].shown = readShown(int(i));
}

void cToolTip::showTip(int index, bool blocking)
{
    if (index >= 0 && size_t(index) < m_tips.size())
        showTipAt(index, m_tips[size_t(index)].position, blocking);
}

void cToolTip::showTipAt(int index, Vector2 point, bool blocking)
{
    enqueue(index, point, false, blocking);
}

void cToolTip::showTipBeside(int index, Vector2 point, bool blocking)
{
    enqueue(index, point, true, blocking);
}

void cToolTip::enqueue(int index, Vector2 point, bool sideAnchored, bool blocking)
{
    // update indexes m_tips with the queued number without testing it again, so a bad index has to
    // be stopped here.
    if (index < 0 || size_t(index) >= m_tips.size() || m_tips[size_t(index)].shown)
        return;
    m_queue.push_back({index, point, sideAnchored, blocking});
}

void cToolTip::cancelTip(int index)
{
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->index != index)
            continue;
        m_queue.erase(it);
        if (m_bubble && m_bubble->getTipIndex() == index)
            m_dismissRequest = true;
        return;
    }
}

bool cToolTip::isTipShown(int index) const
{
    if (index < 0 || m_tips.empty())
        return false;
    // With five hints, index 7 asks about hint 2.
    return m_tips[size_t(index) % m_tips.size()].shown;
}

void cToolTip::clear()
{
    m_queue.clear();
}

bool cToolTip::update(float dt)
{
    if (m_showing) {
        bool changed = m_widgets->update(dt) != 0;
        const bool expired = m_countDown->update(dt);
        Engine::iInput* input = Engine::iInput::getInstance();
        const bool keyTyped = input && input->wasKeyTyped();
        // Either change of the key state counts, the return to false as much as the press.
        if (keyTyped != m_lastKeyState) {
            m_lastKeyState = keyTyped;
            changed = true;
        }
        // Tested before the arming below, so a pointer change counts only when an earlier update
        // has already seen queryPointer succeed.
        if (m_armed && cApp::isPointerChanged(0)) {
            m_dismissRequest = true;
            changed = true;
            m_armed = false;
        }
        if (cApp::queryPointer(0, nullptr))
            m_armed = true;
        // A change is not remembered: with a three-second timeout, a key at one second leaves the
        // bubble up, and it takes another change in an update where the countdown reports expiry.
        // A dismiss request needs neither.
        if ((expired && changed) || m_dismissRequest) {
            const int index = m_bubble ? m_bubble->getTipIndex() : -1;
            if (index >= 0 && size_t(index) < m_tips.size()) {
                m_tips[size_t(index)].shown = true;
                if (cGameState* state = cGameState::getInstance())
                    state->setInt(shownKey(index).c_str(), 1);
            }
            Engine::log("(II) Tip %d closed.", index);
            m_showing = false;
            m_dismissRequest = false;
        }
    } else if (!m_queue.empty()) {
        const sToolTipRequest request = m_queue.front();
        m_queue.pop_front();
        m_blocking = request.blocking;
        const sToolTipInfo& tip = m_tips[size_t(request.index)];
        if (m_bubble) {
            // The anchor comes first, because it selects the variant whose font setText then
            // fills. The tip index is what closing later marks as shown.
            if (request.sideAnchored)
                m_bubble->setSideAnchor(request.point, tip.width);
            else
                m_bubble->setAnchor(request.point, tip.width);
            m_bubble->setText(tip.text);
            m_bubble->setTipIndex(request.index);
        }
        m_showing = true;
        m_countDown->restart();
        Engine::log("(II) Tip %d shown%s.", request.index, request.blocking ? ", blocking" : "");
    }
    // m_blocking keeps its value after a bubble closes, so m_showing is tested too. The closing
    // update returns false even if another blocking hint waits, since that one opens on a later
    // call.
    return m_showing && m_blocking;
}

void cToolTip::draw()
{
    // The interrupted hint is not marked as shown here, so it can be requested again.
    if (gfxRenderer::s_screenChanged) {
        m_queue.clear();
        m_showing = m_blocking = m_armed = m_dismissRequest = false;
    }
    if (m_showing)
        m_widgets->draw();
}

void cToolTip::reload()
{
    m_widgets->reload();
}
