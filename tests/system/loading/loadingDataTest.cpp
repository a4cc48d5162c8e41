// The game's own loading bar, hint and announcement layouts, read from the
// build's data through the real readers: every piece they draw is there.
#include "system/loading/cProgressBar.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/cNotification.h"
#include "system/widgets/cToolTip.h"
#include "system/widgets/cToolTipBack.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "cFileManager.h"
#include "cGraphics.h"
#include "cResourceManager.h"
#include "graphics/graphicsFakes.h"
#include "log.h"
#include "platform/recordingDevice.h"
#include "resourceKinds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Each test runs against a scratch user directory, a fake 800 by 600 display and a recording
// device, with the files taken from QM_BUILD_DIR. Log lines marked as warnings or errors gather in
// m_problems, and the tests end by comparing it with an empty list, so a missing piece that is
// merely logged still fails the test.
class LoadingData : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/qm-loadingdata-XXXXXX";
        m_user = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", m_user.c_str(), 1);
        // The sink captures this, so TearDown has to put the previous one back before the fixture
        // goes. rfind with position 0 is a starts-with check: a line that has "(EE)" further along
        // is not kept.
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) {
            if (line.rfind("(EE)", 0) == 0 || line.rfind("(WW)", 0) == 0)
                m_problems.emplace_back(line);
        });
        // The factory resets the recording device with the parameters it is given before handing
        // it over, so the device has its size from the first use.
        m_graphics = std::make_unique<Engine::cGraphics>(std::make_unique<gfxtest::cFakeDisplay>(800, 600),
            [](void*, const platform::PresentParams& p, std::string*) {
                auto device = std::make_unique<platform::cRecordingDevice>();
                device->reset(p);
                return device;
            });
        m_files = std::make_unique<Engine::cFileManager>(std::wstring(QM_BUILD_DIR L"/"), "pack");
        m_manager = std::make_unique<Engine::cResourceManager>();
        Engine::registerEngineResourceKinds(*m_manager);
        gfxRenderer::getInstance()->init(100, 800, 600);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so nothing outlives what it was built on. The
        // log sink stays until the end to catch complaints made on the way down.
        gfxRenderer::destroyInstance();
        m_manager.reset();
        m_files.reset();
        m_graphics.reset();
        Engine::setLogSink(m_previousSink);
        std::filesystem::remove_all(m_user);
    }

    // Quads borrow their textures until the frame ends.
    template <class Draw>
    void drawFrame(Draw draw)
    {
        gfxRenderer::getInstance()->beginFrame();
        draw();
        gfxRenderer::getInstance()->endFrame();
    }

    std::string m_user;
    Engine::LogSink m_previousSink;
    std::vector<std::string> m_problems;
    std::unique_ptr<Engine::cGraphics> m_graphics;
    std::unique_ptr<Engine::cFileManager> m_files;
    std::unique_ptr<Engine::cResourceManager> m_manager;
};

TEST_F(LoadingData, TheLoadingBarHasItsPicturesAndTips)
{
    cProgressBar bar;
    bar.show(true);
    ASSERT_TRUE(bar.isLoaded());
    EXPECT_FALSE(bar.getTips().empty());
    ASSERT_NE(bar.getFill(), nullptr);
    EXPECT_TRUE(bar.getFill()->hasTexture());
    // Read before setProgress, which scales the fill's width: this is the width the layout itself
    // gives.
    EXPECT_GT(bar.getFill()->getRect().width, 0.0f);
    bar.setProgress(0.5f);
    drawFrame([&] { bar.draw(); });
    EXPECT_EQ(m_problems, std::vector<std::string>{});
}

TEST_F(LoadingData, EveryHintHasTextAndEveryBubbleItsPieces)
{
    cToolTip tips;
    ASSERT_GT(tips.getTipCount(), 0u);
    cToolTipBack* bubble = tips.getBubble();
    ASSERT_NE(bubble, nullptr);
    // Points near two opposite corners, then near the left and right edges at mid-height, so the
    // bubble is placed against different sides of the 800 by 600 screen.
    const struct {
        Vector2 point;
        bool side;
    } places[] = {{{100, 100}, false}, {{700, 500}, false}, {{100, 300}, true}, {{700, 300}, true}};
    for (const auto& p : places) {
        SCOPED_TRACE(std::to_string(p.point.x) + (p.side ? " beside" : ""));
        if (p.side)
            bubble->setSideAnchor(p.point, 240);
        else
            bubble->setAnchor(p.point, 240);
        EXPECT_GT(bubble->getMiddleCount(), 0);
        EXPECT_GE(bubble->getBubbleWidth(), 240.0f);
        bubble->setText(L"TIP_BUILD");
        drawFrame([&] { bubble->draw(); });
    }
    EXPECT_EQ(m_problems, std::vector<std::string>{});
}

TEST_F(LoadingData, EveryAchievementKindHasItsAnnouncement)
{
    cNotification notes;
    EXPECT_GT(notes.getSpeed().y, 0.0f);
    int kinds = 0;
    // Kinds 0 to 30 are 31 values; leaving out the seven from 20 to 26 gives the 24 checked at the
    // end.
    for (int kind = 0; kind <= 30; ++kind) {
        if (kind >= 20 && kind < 27)
            continue;
        SCOPED_TRACE(kind);
        notes.notify(kind, nullptr, true);
        notes.update(0.1f);
        ASSERT_EQ(notes.getState(), cNotification::kStateSlidingIn);
        auto* title = dynamic_cast<guiText*>(notes.getWidgets().findById(cNotification::kTitleId));
        ASSERT_NE(title, nullptr);
        // The title has to carry the kind's own number: kind 5 shows ACH_5_TITLE.
        EXPECT_EQ(title->getText(), L"ACH_" + std::to_wstring(kind) + L"_TITLE");
        drawFrame([&] { notes.draw(); });
        // The announcement has to run out before the next kind, which is expected to be sliding in
        // after a single update. The limit of 200 steps, 20 seconds of game time, keeps a stuck
        // one from hanging the test.
        for (int i = 0; i < 200 && notes.getState() != cNotification::kStateIdle; ++i)
            notes.update(0.1f);
        ++kinds;
    }
    EXPECT_EQ(kinds, 24);
    EXPECT_EQ(m_problems, std::vector<std::string>{});
}

} // namespace
