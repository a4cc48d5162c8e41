/*
 * Test doubles for the UI tests: a frame timer set by hand, a view and a control that count the
 * calls they get, and a capture of log lines. The view and the control have protected destructors,
 * so tests create them with new and pass them to release, which discards and then flushes the
 * scavenger. A counter given to a counting view shows when the deletion really took place.
 */
#pragma once

#include "cControl.h"
#include "cScavenger.h"
#include "cView.h"
#include "cXML.h"
#include "iTime.h"
#include "log.h"

#include <memory>
#include <string>
#include <vector>

namespace uitest {

// A frame timer whose scaled frame time the test sets.
class cFakeTime final : public Engine::iTime {
public:
    float delta = 0;
    void update() override {}
    void resetFrame() override {}
    float getScaledDelta() const override { return delta; }
    float getDelta() const override { return delta; }
    float getTimeScale() const override { return 1; }
    void setTimeScale(float) override {}
    float getMinFps() const override { return 10; }
    void setMinFps(float) override {}
    float getFps() const override { return 60; }
    double getTotalTime() const override { return total; }
    bool isRenderDue() override { return true; }
    bool setRenderDue(bool) override { return true; }
    double total = 0;
};

// A view that counts its frame calls and its deletion.
class cCountingView : public Engine::cView {
public:
    explicit cCountingView(Engine::cView* parent, int* deleted = nullptr) : cView(parent), m_deleted(deleted) {}
    void update() override
    {
        ++updates;
        if (onUpdate)
            onUpdate(this);
    }
    void updateVisual() override { ++visuals; }
    int updates = 0;
    int visuals = 0;
    // Runs after updates has gone up, so the callback already sees its own call counted. A plain
    // function pointer cannot capture, which is why a second view is passed through other.
    void (*onUpdate)(cCountingView*) = nullptr;
    Engine::cView* other = nullptr;

protected:
    ~cCountingView() override
    {
        if (m_deleted)
            ++*m_deleted;
    }

private:
    int* m_deleted;
};

class cTestControl : public Engine::cControl {
public:
    using cControl::cControl;
    void onAnimationEnd() override { ++animationEnds; }
    int animationEnds = 0;
    using cControl::m_mesh_info;

protected:
    ~cTestControl() override = default;
};

inline std::unique_ptr<Engine::cXML> parseXml(const std::string& text)
{
    return std::make_unique<Engine::cXML>(text.data(), text.size());
}

// Deletes views through the scavenger, as the frame does.
inline void release(Engine::cView* view)
{
    if (view)
        Engine::cScavenger::discard(view);
    // The flush also runs for a null view, so views discarded earlier are still deleted.
    Engine::cScavenger::flush();
}

// Collects the log lines written while it lives.
class cLogCapture {
public:
    cLogCapture()
    {
        // The sink holds this, so the object must stay in place while installed. Each line is
        // copied, as a string_view does not own its text.
        m_old = Engine::setLogSink([this](std::string_view, std::string_view line) { lines.emplace_back(line); });
    }
    // Nested captures must end in reverse order, since each puts back the sink it replaced.
    ~cLogCapture() { Engine::setLogSink(m_old); }
    bool contains(const std::string& text) const
    {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    Engine::LogSink m_old;
};

} // namespace uitest
