// The particle manager and its emitters over an in-memory catalogue, on the
// recording device.
#include "system/particleFixtures.h"

#include "system/particles/cDirectRenderHost.h"
#include "system/particles/cExplodingManager.h"
#include "system/particles/cMatrix.h"

#include <cmath>

using namespace particletest;

namespace {

// A one-second burst that lives 0.5 s, a steady stream, and a broken file.
const char* kBurst = "quill-particles 1\nemitter burst\n layer a\n  burst 0 10\n  life 0.5\n end\nend\n";
// At 20 particles a second living 0.5 s each, about 10 are alive once the stream is steady.
const char* kStream = "quill-particles 1\nemitter stream\n layer a\n  rate 20\n  life 0.5\n end\nend\n";

std::string catalogue(const std::string& entries)
{
    return "<root><particles max_particles=\"300\">" + entries + "</particles></root>";
}

class ParticleManager : public ::testing::Test {
protected:
    // Only the files are prepared here. The manager is made by each test through make(), so a test
    // can replace the catalogue or remove files first.
    void SetUp() override
    {
        putText(files, "fx/burst.pfx", kBurst);
        putText(files, "fx/stream.pfx", kStream);
        // "rate fast" stands on the fourth line of this file, and the test for broken effects
        // expects that number in the log.
        putText(files, "fx/broken.pfx", "quill-particles 1\nemitter x\n layer a\n  rate fast\n end\nend\n");
        // A loop of -1 plays without end. "slow" shares its file with "stream" and differs only in
        // the acceleration flag, and "lost" names a file that isn't there.
        putText(files, "particles/particles.xml",
                catalogue("<e name=\"burst\" filename=\"fx/burst.pfx\"/>"
                          "<e name=\"stream\" filename=\"fx/stream.pfx\" loop=\"-1\"/>"
                          "<e name=\"slow\" filename=\"fx/stream.pfx\" loop=\"-1\" without_acceleration=\"1\"/>"
                          "<e name=\"thrice\" filename=\"fx/burst.pfx\" loop=\"3\" period=\"2.9\"/>"
                          "<e name=\"random\" filename=\"fx/burst.pfx\" loop=\"-1\" period=\"2\" random=\"1\"/>"
                          "<e name=\"shortrandom\" filename=\"fx/burst.pfx\" loop=\"-1\" period=\"0.5\" random=\"1\"/>"
                          "<e name=\"placed\" filename=\"fx/burst.pfx\" position=\"30 40\" offset=\"5,6\"/>"
                          "<e name=\"broken\" filename=\"fx/broken.pfx\"/>"
                          "<e name=\"lost\" filename=\"fx/lost.pfx\"/>"));
        host.setFramesPerSecond(60);
        setEmittersTimeScale(true, 1.0f);
    }
    // The time scale is set by a free function and outlives any manager, so a test that changed it
    // would otherwise slow or stop the effects of the next one.
    void TearDown() override { setEmittersTimeScale(true, 1.0f); }

    // The manager gets plain pointers to the fixture's device and host. The tests hold it in a
    // local variable, so it is gone before they are.
    std::unique_ptr<cExplodingManager> make(int level = 2, std::function<int()> speedUp = {})
    {
        sParticleSetup setup;
        setup.device = &device;
        setup.host = &host;
        setup.performanceLevel = level;
        setup.speedUpFactor = std::move(speedUp);
        return std::make_unique<cExplodingManager>(setup);
    }

    testsupport::cMemoryFileManager files;
    platform::cRecordingDevice device;
    cDirectRenderHost host{device};
};

TEST_F(ParticleManager, ReadsTheCatalogue)
{
    cLogLines log;
    // The first two names collide because only the first word counts: " twice one" is read as
    // "twice".
    putText(files, "particles/particles.xml",
            catalogue("<e name=\" twice one\" filename=\"fx/burst.pfx extra\" loop=\"4\"/>"
                      "<e name=\"twice\" filename=\"fx/stream.pfx\"/>"
                      "<e name=\"defaults\" filename=\"fx/burst.pfx\" loop=\"\"/>"));
    auto manager = make();
    EXPECT_EQ(manager->getMaxParticles(), 300);
    EXPECT_EQ(manager->getCatalogueSize(), 2u);
    EXPECT_TRUE(log.has("** Particle 'twice' already exist. Recreating using file 'fx/stream.pfx'"));
    const sParticlePrototype* twice = manager->findPrototype("twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->m_filename, "fx/stream.pfx");
    // The later entry replaces the earlier one whole. The loop of 4 isn't carried over, and both a
    // missing and an empty loop mean one play.
    EXPECT_EQ(twice->m_loop, 1);
    EXPECT_EQ(manager->findPrototype("defaults")->m_loop, 1);
    EXPECT_EQ(manager->findPrototype(nullptr), nullptr);
    EXPECT_EQ(manager->findPrototype("none"), nullptr);

    // A second manager reads the catalogue afresh while the first still lives, and the entries
    // don't add up.
    auto placed = make();
    EXPECT_EQ(placed->getCatalogueSize(), 2u);
}

TEST_F(ParticleManager, CatalogueFallsBackToTheFullOneThenToNone)
{
    putText(files, "particlesSimplified/particles.xml",
            catalogue("<e name=\"lite\" filename=\"fx/burst.pfx\"/>"));
    // Only level 0 reads the simplified catalogue here; level 1 already takes the full one. The
    // manager is a temporary that dies with the statement, so the prototype pointer may be
    // compared with null but not kept.
    EXPECT_NE(make(0)->findPrototype("lite"), nullptr);
    EXPECT_EQ(make(1)->findPrototype("lite"), nullptr);
    files.files.erase("particlesSimplified/particles.xml");
    EXPECT_NE(make(0)->findPrototype("burst"), nullptr);

    files.files.erase("particles/particles.xml");
    cLogLines log;
    // Without any catalogue the manager still comes up, and spawning gives null.
    auto empty = make();
    EXPECT_EQ(empty->getCatalogueSize(), 0u);
    EXPECT_EQ(empty->spawn("burst", nullptr, true), nullptr);
    EXPECT_TRUE(log.has("(EE) no particle catalogue"));
}

TEST_F(ParticleManager, BrokenOrMissingEffectsAreLoggedAndGiveNothing)
{
    auto manager = make();
    cLogLines log;
    EXPECT_EQ(manager->spawn("broken", nullptr, true), nullptr);
    EXPECT_TRUE(log.has("** Particle 'broken' can't be loaded: line 4"));
    // A file that can't be parsed is remembered as broken, so the second spawn adds no line. A
    // file that wasn't found isn't remembered, which is why "lost" can succeed further down.
    EXPECT_EQ(manager->spawn("broken", nullptr, true), nullptr);
    EXPECT_EQ(log.count("can't be loaded"), 1u); // said once
    EXPECT_EQ(manager->spawn("lost", nullptr, true), nullptr);
    EXPECT_TRUE(log.has("(EE) particle effect 'lost': file 'fx/lost.pfx' not found"));
    EXPECT_EQ(manager->spawn("nothing", nullptr, true), nullptr);
    EXPECT_EQ(manager->spawnExternal("nothing", nullptr, true), nullptr);
    EXPECT_TRUE(log.has("Can't load nothing"));
    // A missing file is tried again: it may be there now.
    putText(files, "fx/lost.pfx", kBurst);
    EXPECT_NE(manager->spawn("lost", nullptr, true), nullptr);
    manager->update(0.1f);
}

TEST_F(ParticleManager, AKitThatCannotStartLeavesTheGameWithoutEffects)
{
    cRefusingDevice refusing;
    // The kit fails while the manager is being built. The constructor has to absorb that and log
    // it, because the game goes on calling the manager as usual.
    refusing.refuseVertexBuffers = true;
    cDirectRenderHost refusingHost(refusing);
    cLogLines log;
    sParticleSetup setup;
    setup.device = &refusing;
    setup.host = &refusingHost;
    cExplodingManager manager(setup);
    EXPECT_FALSE(manager.isKitRunning());
    EXPECT_TRUE(log.has("(EE) the particle kit did not start (Can't particles vertex buffer)"));
    EXPECT_EQ(manager.spawn("burst", nullptr, true), nullptr);
    EXPECT_EQ(manager.spawnExternal("burst", nullptr, true), nullptr);
    // None of these calls may reach into the kit that didn't start.
    manager.update(0.1f);
    manager.drawAll();
    manager.flushKit();
    manager.reload();
}

TEST_F(ParticleManager, ExternalEffectsAreRefusedBelowTwentyFramesUnlessForced)
{
    auto manager = make();
    host.setFramesPerSecond(19.5f);
    // The limit is 20 frames a second, and 20 itself still passes: 19.5 is refused and 20 is
    // shown.
    EXPECT_EQ(manager->spawnExternal("burst", nullptr, false), nullptr);
    std::unique_ptr<cEmitter> forced(manager->spawnExternal("burst", nullptr, true));
    EXPECT_NE(forced, nullptr);
    EXPECT_NE(manager->spawn("burst", nullptr, false), nullptr); // only external ones give way
    host.setFramesPerSecond(20);
    std::unique_ptr<cEmitter> shown(manager->spawnExternal("burst", nullptr, false));
    EXPECT_NE(shown, nullptr);
}

TEST_F(ParticleManager, FinishedManagedEmittersAreDeletedExternalOnesNever)
{
    auto manager = make();
    // The manager owns what spawn() returns, so the test must not delete it. What spawnExternal()
    // returns belongs to the caller, and the manager only lists it in g_externalEmitters.
    cEmitter* managed = manager->spawn("burst", nullptr, false);
    ASSERT_NE(managed, nullptr);
    EXPECT_FALSE(managed->isExternal());
    std::unique_ptr<cEmitter> external(manager->spawnExternal("burst", nullptr, false));
    ASSERT_NE(external, nullptr);
    EXPECT_TRUE(external->isExternal());
    ASSERT_EQ(g_externalEmitters.size(), 1u);

    manager->update(0.1f);
    EXPECT_EQ(manager->getManagedCount(), 1u);
    // Two bursts of 10 are playing, but the total leaves the external one out.
    EXPECT_EQ(manager->getParticleTotal(), 10);
    // One play lasts at least a second and until its particles are gone.
    for (int i = 0; i < 8; ++i)
        manager->update(0.1f);
    // At 0.9 s the particles, which live 0.5 s, are long gone, but the one second minimum keeps
    // the emitter.
    EXPECT_EQ(manager->getManagedCount(), 1u);
    for (int i = 0; i < 3; ++i)
        manager->update(0.1f);
    // At 1.2 s the play is over and the emitter deleted, so "managed" must not be used from here
    // on.
    EXPECT_EQ(manager->getManagedCount(), 0u);
    EXPECT_FALSE(external->isAlive());
    manager->update(0.1f);
    // The external emitter has ended too, yet it stays listed and can still be drawn until its
    // owner deletes it.
    EXPECT_EQ(g_externalEmitters.size(), 1u);
    external->draw(-1);

    // The destructor takes the emitter off the list; otherwise the next update would walk over a
    // deleted object.
    external.reset();
    EXPECT_TRUE(g_externalEmitters.empty());
    manager->update(0.1f);
}

TEST_F(ParticleManager, DestroyAndClearTouchOnlyManagedEmitters)
{
    auto manager = make();
    cEmitter* a = manager->spawn("stream", nullptr, false);
    cEmitter* b = manager->spawn("stream", nullptr, false);
    std::unique_ptr<cEmitter> mine(manager->spawnExternal("stream", nullptr, false));
    // Deleting it here would leave the unique_ptr to delete it a second time.
    manager->destroyEmitter(mine.get()); // not managed: left alone
    EXPECT_EQ(manager->getManagedCount(), 2u);
    manager->destroyEmitter(a);
    EXPECT_EQ(manager->getManagedCount(), 1u);
    // The step is capped at 0.3 s, which at 20 a second is enough for about six particles.
    manager->update(0.5f);
    EXPECT_GT(b->getParticleCount(), 0);
    manager->clear();
    EXPECT_EQ(manager->getManagedCount(), 0u);
    EXPECT_EQ(g_externalEmitters.size(), 1u);
    cLogLines log;
    manager->dumpEmitters();
    EXPECT_TRUE(log.has("Emitters=0 ExtEmitters=1"));
    EXPECT_TRUE(log.has("stream"));
}

TEST_F(ParticleManager, StepsAreScaledCappedAndSkippedForZero)
{
    auto manager = make();
    cEmitter* e = manager->spawn("stream", nullptr, false);
    manager->update(0);
    EXPECT_EQ(e->m_age, 0.0f);
    EXPECT_EQ(e->getParticleCount(), 0);
    // However long the frame was, one step moves an effect by at most 0.3 s.
    manager->update(2.0f);
    EXPECT_FLOAT_EQ(e->m_age, 0.3f);
    setEmittersTimeScale(true, 0.5f);
    manager->update(0.2f);
    // 0.2 s at half speed adds 0.1 to the 0.3 from before.
    EXPECT_FLOAT_EQ(e->m_age, 0.4f);
    setEmittersTimeScale(false, 1.0f);
    manager->update(0.1f);
    // An emitter whose update answers false is deleted, so switching the effects off also empties
    // the manager. "e" is dead here, and only the count can be checked.
    EXPECT_EQ(manager->getManagedCount(), 0u); // every update answered false
}

TEST_F(ParticleManager, SpeedUpLeavesEffectsWithoutAccelerationAtNormalSpeed)
{
    auto manager = make(2, [] { return 6; });
    cEmitter* fast = manager->spawn("stream", nullptr, false);
    cEmitter* slow = manager->spawn("slow", nullptr, false);
    ASSERT_TRUE(fast->accelerates());
    ASSERT_FALSE(slow->accelerates());
    // The step passed in already contains the factor: 0.06 * 6 = 0.36. The fast effect takes it
    // and meets the 0.3 cap, while the slow one gets it divided by 6 again, which is 0.06.
    manager->update(0.06f * 6);
    EXPECT_FLOAT_EQ(fast->m_age, 0.3f);
    EXPECT_FLOAT_EQ(slow->m_age, 0.06f);
}

TEST_F(ParticleManager, LoopsPlayWaitAndEnd)
{
    auto manager = make();
    cEmitter* thrice = manager->spawn("thrice", nullptr, false);
    EXPECT_EQ(thrice->m_period, 2); // 2.9 s counts as 2
    // The first play starts at the spawn without a wait before it, so the loop below only sees the
    // second and third begin.
    int plays = 1;
    int lastState = thrice->m_state;
    float seconds = 0;
    // The 30 s bound ends the loop if the effect never does. Inside, the count is asked before
    // each look at "thrice", because the update may just have deleted it.
    while (manager->getManagedCount() > 0 && seconds < 30) {
        manager->update(0.05f);
        seconds += 0.05f;
        if (manager->getManagedCount() && lastState == cEmitter::STATE_WAITING &&
            thrice->m_state == cEmitter::STATE_RUNNING)
            ++plays;
        if (manager->getManagedCount())
            lastState = thrice->m_state;
    }
    EXPECT_EQ(plays, 3);
    // Three plays of at least a second, two pauses of 2 s.
    EXPECT_NEAR(seconds, 3 * 1.0 + 2 * 2.0, 0.2);

    cEmitter* endless = manager->spawn("stream", nullptr, false);
    for (int i = 0; i < 100; ++i)
        manager->update(0.1f);
    EXPECT_TRUE(endless->isAlive());
    // The flag ends even an endless loop at the next update.
    endless->m_killed = true;
    manager->update(0.1f);
    EXPECT_EQ(manager->getManagedCount(), 0u);
}

TEST_F(ParticleManager, RandomPausesStayBelowThePeriod)
{
    auto manager = make();
    for (int i = 0; i < 20; ++i) {
        cEmitter* e = manager->spawn("random", nullptr, false);
        EXPECT_EQ(e->m_state, cEmitter::STATE_WAITING);
        // Pauses are whole seconds below the period, so a period of 2 leaves 0 or 1. Twenty spawns
        // make it likely that both turn up.
        EXPECT_TRUE(e->m_timer == 0.0f || e->m_timer == 1.0f) << e->m_timer;
    }
    // A period under one second leaves nothing to draw from: no pause.
    cEmitter* shortPause = manager->spawn("shortrandom", nullptr, false);
    EXPECT_EQ(shortPause->m_timer, 0.0f);
    cEmitter bare;
    bare.setLoop(-1, -5.0f, true);
    EXPECT_EQ(bare.m_timer, 0.0f);
    // Converting a NaN to an integer is undefined in C++, so it has to be caught before the period
    // is cut to whole seconds.
    bare.setLoop(-1, std::nanf(""), true);
    EXPECT_EQ(bare.m_period, 0);
}

TEST_F(ParticleManager, PositionsOffsetsAndTransforms)
{
    auto manager = make();
    cEmitter* placed = manager->spawn("placed", nullptr, false);
    manager->update(0.1f);
    device.clearCalls();
    manager->drawAll();
    manager->flushKit();
    // Ten particles are 40 vertices and 20 triangles, and they go out in one call. The flush
    // belongs to the drawing: the check comes after it.
    EXPECT_EQ(device.count("drawIndexed list 0 40 0 20"), 1u) << ::testing::PrintToString(device.calls);

    Engine::Vector2 here(1, 2);
    placed->setPosition(&here);
    placed->setPosition(nullptr);
    placed->moveTo(Engine::Vector2(7, 8));
    EXPECT_FLOAT_EQ(placed->getTransform()->at(0, 3), 7);
    EXPECT_FLOAT_EQ(placed->getTransform()->at(1, 3), 8);
    placed->setAngle(0.5f);
    EXPECT_NEAR(placed->getTransform()->at(0, 1), -std::sin(0.5f), 1e-6);
    // Setting the angle rewrites the rotation but has to keep the position in column 3.
    EXPECT_FLOAT_EQ(placed->getTransform()->at(0, 3), 7);
    EXPECT_THROW(placed->reload(), std::exception);
}

TEST_F(ParticleManager, ReloadMakesDeviceResourcesAgain)
{
    testsupport::cMemoryFileManager& f = files;
    // The atlas file is left out on purpose. Each attempt to open it logs one line, so the number
    // of lines tells how often the effect's resources were made.
    putText(f, "fx/atlas.pfx", "quill-particles 1\natlas fx/a.atlas\nemitter e\n layer a\n  burst 0 1\n end\nend\n");
    putText(f, "particles/particles.xml", catalogue("<e name=\"a\" filename=\"fx/atlas.pfx\"/>"));
    auto manager = make();
    cLogLines log;
    manager->spawn("a", nullptr, false);
    EXPECT_EQ(log.count("(EE) particle atlas 'fx/a.atlas' not found"), 1u);
    manager->reload();
    EXPECT_EQ(log.count("(EE) particle atlas 'fx/a.atlas' not found"), 2u);
    manager.reset();
    EXPECT_TRUE(log.has("Deleting a"));
}

TEST_F(ParticleManager, ExternalEmittersOutlivingTheManagerShowNothing)
{
    auto manager = make();
    std::unique_ptr<cEmitter> mine(manager->spawnExternal("stream", nullptr, false));
    manager->update(0.5f);
    // The manager goes first here. It has to detach the emitter from the kit, so that update and
    // draw find null instead of a deleted object, and the destructor must still take it off the
    // list.
    manager.reset();
    EXPECT_EQ(mine->getKitEmitter(), nullptr);
    mine->update(0.1f);
    mine->draw(-1);
    mine.reset();
    EXPECT_TRUE(g_externalEmitters.empty());
}

TEST(ParticleMatrix, Formulas)
{
    const float a = 0.3f, c = std::cos(a), s = std::sin(a);
    cMatrix identity;
    EXPECT_EQ(identity.m_axisZ, -1.0f);
    EXPECT_EQ(identity.at(0, 0), 1.0f);
    EXPECT_EQ(identity.at(2, 2), 1.0f);
    EXPECT_EQ(identity.at(0, 3), 0.0f);

    cMatrix z(a); // axis (0, 0, -1): rows (c, -s) and (s, c)
    EXPECT_FLOAT_EQ(z.at(0, 0), c);
    EXPECT_FLOAT_EQ(z.at(0, 1), -s);
    EXPECT_FLOAT_EQ(z.at(1, 0), s);
    EXPECT_FLOAT_EQ(z.at(1, 1), c);

    // The one-argument form isn't short for this one: with the same axis and angle the sines have
    // opposite signs, so swapping the constructors would turn effects the other way.
    cMatrix full(0, 0, -1, a); // the other sense for the same axis
    EXPECT_FLOAT_EQ(full.at(0, 1), s);
    EXPECT_FLOAT_EQ(full.at(1, 0), -s);
    EXPECT_FLOAT_EQ(full.at(2, 2), 1.0f);
    EXPECT_FLOAT_EQ(full.at(2, 3), -1.0f); // translation = axis

    cMatrix x(1, 0, 0, a);
    EXPECT_FLOAT_EQ(x.at(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(x.at(1, 2), -s);
    EXPECT_FLOAT_EQ(x.at(2, 1), s);
    x.setTranslation(4, 5, 6);
    // Clears the translation as well as the rotation, so a position has to be set again
    // afterwards.
    x.setIdentity();
    EXPECT_EQ(x.at(0, 3), 0.0f);
    EXPECT_EQ(x.at(1, 2), 0.0f);
}

} // namespace
