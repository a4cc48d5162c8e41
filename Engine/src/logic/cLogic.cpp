// The frame driver. One frame: sockets, the minimised check, the cursor, the
// timer (which sleeps to hold the frame rate), the input and its handlers, the
// unpaused work (frame counter, views, frame callback), rendering, sound, the
// game's update with the scaled frame time, then freeing discarded views.
// Pausing stops only the unpaused work: the game still renders and updates,
// and learns about the pause through its pause callback.
#include "cLogic.h"

#include "engineServices.h"
#include "iEngine.h"
#include "iInput.h"
#include "iTime.h"

namespace Engine {
namespace {

constexpr int kLeftAltPressed = 312;
constexpr int kRightAltPressed = 440;
constexpr int kLeftAltReleased = 56;
constexpr int kRightAltReleased = 184;
constexpr int kSysRqReleased = 183;

} // namespace

cLogic::cLogic() : cLogic(defaultEngineServices()) {}

cLogic::cLogic(iFrameServices& services) : m_services(services)
{
    if (iInput* input = iInput::getInstance()) {
        input->addKeyHandler(kLeftAltPressed, &cLogic::onAltPressed, nullptr);
        input->addKeyHandler(kRightAltPressed, &cLogic::onAltPressed, nullptr);
        input->addKeyHandler(kLeftAltReleased, &cLogic::onAltReleased, nullptr);
        input->addKeyHandler(kRightAltReleased, &cLogic::onAltReleased, nullptr);
        input->addKeyHandler(kSysRqReleased, &cLogic::onSysRqReleased, nullptr);
    }
}

cLogic::~cLogic()
{
    if (iInput* input = iInput::getInstance()) {
        input->removeKeyHandler(kLeftAltPressed, &cLogic::onAltPressed, nullptr);
        input->removeKeyHandler(kRightAltPressed, &cLogic::onAltPressed, nullptr);
        input->removeKeyHandler(kLeftAltReleased, &cLogic::onAltReleased, nullptr);
        input->removeKeyHandler(kRightAltReleased, &cLogic::onAltReleased, nullptr);
        input->removeKeyHandler(kSysRqReleased, &cLogic::onSysRqReleased, nullptr);
    }
}

void cLogic::onAltPressed(void*) {}
void cLogic::onAltReleased(void*) {}

void cLogic::onSysRqReleased(void*)
{
    if (cLogic* logic = static_cast<cLogic*>(iLogic::getInstance()))
        logic->m_services.saveScreenshot();
}

void cLogic::setPause(bool paused)
{
    iLogic::setPause(paused);
    m_paused = paused;
}

void cLogic::quit()
{
    if (iEngine* engine = iEngine::getInstance())
        engine->requestClose();
}

void cLogic::update()
{
    // Statistics take the difference of whole milliseconds before converting,
    // so they stay exact whatever the clock's magnitude.
    const uint32_t t0 = uint32_t(m_services.now());
    m_services.updateSockets();

    if (m_minimized) {
        m_services.flushViews();
        if (!m_runInBackground)
            return;
    }

    m_services.refreshCursor(m_cursor);

    iTime* timer = iTime::getInstance();
    if (timer)
        timer->update();
    if (iInput* input = iInput::getInstance())
        input->update();

    if (!m_paused || m_runInBackground) {
        ++m_frameCount;
        m_services.updateViews(timer ? timer->getScaledDelta() : 0.0f);
        if (m_frameCallback)
            m_frameCallback();
    }

    float sinceSample = 0.0f;
    if (timer) {
        const double now = timer->getTotalTime();
        sinceSample = float(now - m_lastRateTime);
        if (now - m_lastRateTime > 0.2) {
            m_updatesPerSecond = float(double(m_frameCount) / (now - m_lastRateTime));
            m_lastRateTime = now;
            m_frameCount = 0;
        }
    }

    const uint32_t t1 = uint32_t(m_services.now());
    m_updateTimeMs = float(t1 - t0);
    render();
    const uint32_t t2 = uint32_t(m_services.now());
    m_renderTimeMs = float(t2 - t1);

    m_services.updateSound(sinceSample);
    if (m_updateCallback)
        m_updateCallback(timer ? timer->getScaledDelta() : 0.0f);
    m_services.flushViews();

    const uint32_t t3 = uint32_t(m_services.now());
    m_updateTimeMs += float(t3 - t2);
}

void cLogic::render()
{
    if (m_renderCallback) {
        m_renderCallback();
        m_services.present();
        return;
    }
    iTime* timer = iTime::getInstance();
    if (timer && timer->isRenderDue())
        m_services.drawDefaultFrame();
}

} // namespace Engine
