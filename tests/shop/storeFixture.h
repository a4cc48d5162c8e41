#pragma once

// The star shop's world: the shipped data in memory on the recording
// device, a player's game state, the price table and the supplies, the
// engine's store facade under the purchase dispatcher, the reports and the
// log recorded.

#include "map/mapFixture.h"

#include "game/state/cGameState.h"
#include "game/state/cPriceTable.h"
#include "game/state/cSuppliesControl.h"
#include "shop/cPurchaseDispatcher.h"
#include "system/app/cApp.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/cDialog.h"
#include "system/widgets/guiButton.h"

#include "cDummyInAppPurchase.h"
#include "cReportSystem.h"
#include "iReportDelegate.h"
#include "log.h"
#include "textUtils.h"

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

namespace storetest {

// The dummy store, except that a purchase waits for the status the test
// reports through the facade's setStatusFeature.
class cWaitingStore : public Engine::cDummyInAppPurchase {
public:
    bool buyFeature(const std::string& name) override
    {
        requested.push_back(name);
        return true;
    }
    std::vector<std::string> requested;
};

// Every report as "name k=v k=v".
class cRecordingReports : public Engine::iReportDelegate {
public:
    bool init() override { return true; }
    void onSystemCommand1() override {}
    void onSystemCommand2() override {}
    void logEvent(const char* name) override { events.push_back(name); }
    void logNumberedEvent(const char* format, va_list* args) override
    {
        char text[256];
        std::vsnprintf(text, sizeof text, format, *args);
        events.push_back(text);
    }
    void logEventWithParams(const char* name, va_list* args) override
    {
        std::string text = name;
        while (const char* key = va_arg(*args, const char*)) {
            const char* value = va_arg(*args, const char*);
            if (!value)
                break;
            text += std::string(" ") + key + "=" + value;
        }
        events.push_back(text);
    }
    void endTimedEvent(const char*) override {}
    void startTimedEvent(const char*, va_list*) override {}
    void startTimedEventNoParams(const char*) override {}
    void endTimedEventWithParams(const char*, va_list*) override {}

    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& e : events)
            n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::string> events;
};

class StoreFixture : public maptest::MapFixture {
protected:
    void SetUp() override
    {
        m_strings = std::make_unique<Engine::cStringManager>();
        cApp::createGameState();
        m_prices = std::make_unique<cPriceTable>();
        m_supplies = std::make_unique<cSuppliesControl>();
        auto* hub = new Engine::cReportSystem();
        Engine::setReportSystem(hub);
        hub->addDelegate("recorder", &m_reports);
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) {
            m_log.emplace_back(line);
        });
    }
    void TearDown() override
    {
        m_dispatcher.reset();
        Engine::setInAppPurchase(nullptr);
        Engine::setLogSink(m_previousSink);
        if (Engine::cReportSystem* hub = Engine::getReportSystem())
            hub->removeDelegate("recorder");
        Engine::setReportSystem(nullptr);
        m_supplies.reset();
        m_prices.reset();
        MapFixture::TearDown();
    }

    // The dispatcher over a store that answers at once (the engine's dummy)
    // or one that waits for the test's report.
    cPurchaseDispatcher& openStore(bool waiting)
    {
        m_dispatcher.reset();
        Engine::cDummyInAppPurchase* store = nullptr;
        if (waiting) {
            m_waiting = new cWaitingStore();
            store = m_waiting;
        } else {
            m_waiting = nullptr;
            store = new Engine::cDummyInAppPurchase();
        }
        Engine::setInAppPurchase(store);
        m_dispatcher = std::make_unique<cPurchaseDispatcher>(store);
        for (const std::string& key : state().m_purchaseKeys)
            m_dispatcher->declare(key);
        return *m_dispatcher;
    }
    // The store's report of a finished or running purchase.
    bool report(const std::string& key, int status, int quantity = -1)
    {
        return Engine::getInAppPurchase()->setStatusFeature(key, status, 1, quantity);
    }

    static cGameState& state() { return *cGameState::getInstance(); }

    void frame(cDialog& dialog)
    {
        input();
        dialog.update(0.02f);
        gfxRenderer::getInstance()->beginFrame();
        dialog.draw();
        gfxRenderer::getInstance()->endFrame();
    }
    static Vector2 pointOf(const guiObject* widget)
    {
        const auto* button = static_cast<const guiButton*>(widget);
        return button->getPosition() + button->getOrigin();
    }
    // A press held for a frame, then its release, on a widget of the dialog.
    // `inside` moves the point from the sprite's anchor (a list row's is its corner).
    void click(cDialog& dialog, const guiObject* widget, Vector2 inside = Vector2())
    {
        ASSERT_NE(widget, nullptr);
        const Vector2 at = pointOf(widget) + inside;
        services.press(int(at.x), int(at.y));
        frame(dialog);
        services.release();
        frame(dialog);
    }
    bool warned(const std::string& part) const
    {
        for (const std::string& line : m_log)
            if (line.rfind("(WW)", 0) == 0 && line.find(part) != std::string::npos)
                return true;
        return false;
    }

    cRecordingReports m_reports;
    std::vector<std::string> m_log;
    Engine::LogSink m_previousSink;
    std::unique_ptr<cPriceTable> m_prices;
    std::unique_ptr<cSuppliesControl> m_supplies;
    std::unique_ptr<cPurchaseDispatcher> m_dispatcher;
    cWaitingStore* m_waiting = nullptr; // owned by the engine's store pointer
};

} // namespace storetest
