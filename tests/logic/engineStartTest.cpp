// The real engine, started as the program starts it (no fake services), over a
// data folder written by the test: every resource kind loads from disk, a
// sound plays by name and a texture is drawn by path. Needs a display (the
// window and the GL device) and OpenAL Soft's null back end.
#include "cAnimation.h"
#include "cControl.h"
#include "cFont.h"
#include "cQuadBatcher.h"
#include "cResourceManager.h"
#include "cScavenger.h"
#include "cSound.h"
#include "cSoundManager.h"
#include "cSoundResource.h"
#include "cTexture.h"
#include "cVertexShader.h"
#include "cXML.h"
#include "iEngine.h"
#include "iGraphics.h"
#include "iMesh.h"
#include "iResourceManager.h"
#include "mediaWriter.h"
#include "platform/renderDevice.h"
#include "platform/singleInstance.h"
#include "sEngineParams.h"
#include "sQuad.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using qmtools::Bytes;

namespace {

// The stream is a temporary, so the file is flushed and closed before the function returns and the
// engine can read it.
void writeFile(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void writeText(const fs::path& path, const std::string& text)
{
    writeFile(path, Bytes(text.begin(), text.end()));
}

// A 2 x 1 picture: a red texel, then a blue one.
Bytes redBluePng()
{
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 255};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer this call only computes the size needed; the second call writes the
    // picture. A row stride of 0 means tightly packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr);
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba, 0, nullptr));
    // The second call sets size to the bytes really written, so the buffer is cut to match.
    out.resize(size);
    return out;
}

// Half a second of 16-bit mono silence.
Bytes shortWave()
{
    // At two bytes a sample, 22050 bytes are 11025 samples, which is half a second at this rate.
    const uint32_t rate = 22050, dataBytes = rate;
    Bytes b;
    // Copies the four letters without the string's closing zero.
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the format chunk, 8
    // for the data chunk's header, then the samples. That is 36 + 22050 = 22086.
    qmtools::putU32(b, 36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    // The 16 bytes of the format chunk follow in fixed order: PCM, one channel, the sample rate,
    // bytes per second (44100), bytes per sample frame (2) and bits per sample (16).
    qmtools::putU32(b, 16);
    qmtools::putU16(b, 1);
    qmtools::putU16(b, 1);
    qmtools::putU32(b, rate);
    qmtools::putU32(b, rate * 2);
    qmtools::putU16(b, 2);
    qmtools::putU16(b, 16);
    tag("data");
    qmtools::putU32(b, dataBytes);
    b.resize(b.size() + dataBytes, 0);
    return b;
}

Bytes squareMesh()
{
    qmtools::sMesh m;
    m.format = 0x112;
    m.vertexCount = 4;
    // The buffer's size follows from the format, so the two must change together. The vertices
    // stay all zero, since the tests only look at counts and at whether buffers exist.
    m.vertices.assign(4 * qmtools::vertexSize(m.format), 0);
    m.indexCount = 6;
    // Two triangles sharing the edge between vertices 1 and 2; the load test expects a triangle
    // count of 2 from these six indices.
    m.indices = {0, 1, 2, 2, 1, 3};
    return qmtools::writeMesh(m);
}

class RealEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/qm-engine-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        const fs::path data = m_root / "game" / "data";
        writeText(data / "sys" / "constants.xml",
                  "<constants><game window_title=\"Engine start test\" app_directory=\"QuillMarchTest\"/></constants>");
        writeFile(data / "textures" / "redblue.png", redBluePng());
        // Only A and B are given glyphs, which the hasGlyph checks rely on.
        writeFile(data / "fonts" / "a.fnt", qmtools::writeFont({{'A', 'B', 0}}, {{0, 0, 1, 1, 8}, {0, 0, 1, 1, 9}}));
        writeFile(data / "sounds" / "click.wav", shortWave());
        writeFile(data / "meshes" / "square.mesh", squareMesh());
        writeFile(data / "anims" / "still.anim", qmtools::writeAnimation(2.0f, {{-1, {{qmtools::identity(), 0.0f}}}}));
        // vs.1.1 with no instruction but the end token.
        Bytes shader;
        qmtools::putU32(shader, 0xFFFE0101u);
        qmtools::putU32(shader, 0x0000FFFFu);
        writeFile(data / "shaders" / "empty.vsh", shader);

        // Both variables must be set before createEngine(). The first keeps user data inside the
        // temporary folder, the second makes OpenAL Soft play into nothing.
        setenv("XDG_DATA_HOME", (m_root / "user").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 1);

        // The engine takes its data folder beside the executable; climbing to
        // the root first reaches the test's folder from wherever that is.
        std::string up;
        // One step up for each slash: /a/b/ gives ../../../, one more than needed, which does no
        // harm because going up from the root stays at the root.
        for (char c : platform::executableFolder())
            if (c == '/')
                up += "../";
        // relative_path() drops the leading slash, so the folder can be appended to the climb:
        // /tmp/x/game becomes ../../../tmp/x/game/.
        Engine::sEngineParams params(up + (m_root / "game").relative_path().string() + "/", nullptr, nullptr,
                                     nullptr);
        params.m_singleInstance = false;
        m_engine.reset(Engine::createEngine(params));
        ASSERT_NE(Engine::iGraphics::getInstance(), nullptr) << "no window or GL device: needs a display";
        m_resources = Engine::iResourceManager::getInstance();
        ASSERT_NE(m_resources, nullptr);
    }
    void TearDown() override
    {
        // The engine goes first, so nothing of it still uses the folder when that is deleted. The
        // root is empty if mkdtemp failed, and then there is nothing to remove.
        m_engine.reset();
        if (!m_root.empty())
            fs::remove_all(m_root);
    }

    fs::path m_root;
    std::unique_ptr<Engine::iEngine> m_engine;
    // Borrowed from the engine; not to be used after m_engine is reset.
    Engine::iResourceManager* m_resources = nullptr;
};

TEST_F(RealEngine, EveryResourceKindLoadsFromDisk)
{
    // Asked for in mixed case although the file on disk is all lower case: resource names are
    // found whatever their case.
    Engine::cTexture* texture = m_resources->getTexture("Textures/RedBlue.png");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->getDeviceTexture(), nullptr);
    EXPECT_EQ(texture->getImageSize()[0], 2u);
    EXPECT_EQ(texture->getImageSize()[1], 1u);

    Engine::cFont* font = m_resources->getFont("fonts/a.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->hasGlyph('B'));
    EXPECT_FALSE(font->hasGlyph('C'));

    Engine::cSoundResource* sound = m_resources->getSound("sounds/click.wav");
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(sound->getAudioBuffer(), nullptr);

    Engine::iMesh* mesh = m_resources->getMesh("meshes/square.mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getTriangleCount(), 2u);
    EXPECT_NE(mesh->getVertexBuffer(), nullptr);
    EXPECT_NE(mesh->getIndexBuffer(), nullptr);

    Engine::cAnimation* animation = m_resources->getAnimation("anims/still.anim");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getLength(), 2.0f);
    EXPECT_EQ(animation->getTracks().size(), 1u);

    // getShader() is called on the concrete manager, so the interface pointer is cast down first.
    auto* manager = dynamic_cast<Engine::cResourceManager*>(m_resources);
    ASSERT_NE(manager, nullptr);
    Engine::cShader* shader = manager->getShader("shaders/empty.vsh");
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(shader->getCode(), nullptr);

    // One release for each resource fetched above. The texture is released under its lower-case
    // name although it was fetched in mixed case.
    for (const char* path : {"textures/redblue.png", "fonts/a.fnt", "sounds/click.wav", "meshes/square.mesh",
                             "anims/still.anim", "shaders/empty.vsh"})
        m_resources->release(path);
}

TEST_F(RealEngine, AControlLoadsItsPictureMeshAndAnimation)
{
    const std::string layout =
        R"(<c Picture="textures/redblue.png" Mesh="meshes/square.mesh" Animation="anims/still.anim"/>)";
    // The XML is built from a pointer and a length, so layout is kept as a named string that
    // outlives the node.
    Engine::cXML node(layout.data(), layout.size());
    auto* control = new Engine::cControl(nullptr);
    control->load(&node);
    EXPECT_NE(control->getTexture(), nullptr);
    EXPECT_NE(control->getMesh(), nullptr);
    EXPECT_NE(control->getAnimation(), nullptr);
    // The control is created with new and handed to the scavenger instead of being deleted here.
    // The flush follows at once, while the engine it took its resources from still exists.
    Engine::cScavenger::discard(control);
    Engine::cScavenger::flush();
}

TEST_F(RealEngine, SoundsPlayByName)
{
    Engine::cSoundManager* sounds = Engine::cSoundManager::getInstance();
    ASSERT_NE(sounds, nullptr);
    ASSERT_TRUE(sounds->isInitialized()) << "OpenAL Soft's null back end (ALSOFT_DRIVERS=null) opens a device";

    // The caller owns a sound from createSound(), hence the unique_ptr.
    std::unique_ptr<Engine::cSound> sound(sounds->createSound("sounds/click.wav", false));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sounds->play(sound.get()));
    EXPECT_TRUE(sounds->isActive(sound.get()));
    sound.reset();

    sounds->playSound("Sounds/Click.wav");
    // Only the sound started by name counts here; the one created and played above does not.
    EXPECT_EQ(sounds->getFireAndForgetCount(), 1u);
}

TEST_F(RealEngine, ATextureIsDrawnByPath)
{
    Engine::iGraphics* graphics = Engine::iGraphics::getInstance();
    Engine::cQuadBatcher* batcher = Engine::cQuadBatcher::getInstance();
    ASSERT_NE(batcher, nullptr);
    const float w = float(graphics->getWidth()), h = float(graphics->getHeight());
    Engine::sQuad quad;
    // The corners go row by row, not round the edge: 0 and 1 share y = 0, 2 and 3 share y = h.
    quad.corner[0] = {0, 0};
    quad.corner[1] = {w, 0};
    quad.corner[2] = {0, h};
    quad.corner[3] = {w, h};
    batcher->beginFrame();
    batcher->drawQuadWithTexture(quad, "textures/redblue.png", Engine::RENDER_OPAQUE);
    batcher->endFrame();

    // Each texel covers half the screen; look well inside each half.
    platform::iRenderDevice* device = graphics->getDevice();
    // Pixels are read in back buffer coordinates, so the sample points come from the device's size
    // and not from the w and h used for drawing.
    const int bw = device->getBackBufferWidth(), bh = device->getBackBufferHeight();
    // Colours read back as alpha, red, green, blue from the top byte down. At a width of 800 the
    // samples sit at x = 200 and x = 600, the centres of the two texels, where filtering does not
    // mix them.
    EXPECT_EQ(device->readPixels({bw / 4, bh / 2, 1, 1}).at(0), 0xFFFF0000u);
    EXPECT_EQ(device->readPixels({3 * bw / 4, bh / 2, 1, 1}).at(0), 0xFF0000FFu);
}

} // namespace
