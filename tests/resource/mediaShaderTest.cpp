// Vertex shader resources: the file's bytes survive device loss.
#include "mediaTestSupport.h"

using namespace qmtest;

namespace {

class MediaShaderFiles : public MediaTest {};

TEST_F(MediaShaderFiles, KeepsTheBytesAndMakesANewHandleOnReload)
{
    FakeCreator creator;
    // The explicit length keeps the two trailing zero bytes, which a plain C string would lose.
    // Read as little-endian words, the eight bytes are 0xFFFE0101 and 0x0000FFFF, a version word
    // followed directly by an end word.
    const std::string tokens("\x01\x01\xFE\xFF\xFF\xFF\x00\x00", 8);
    write("shaders/quad.vsh", tokens);
    startMedia();
    Engine::cShader* shader = m_manager->getShader("Shaders/Quad.vsh");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->getType(), Engine::RESOURCE_SHADER);
    ASSERT_NE(shader->getCode(), nullptr);
    EXPECT_EQ(shader->getCode()->m_size, 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(creator.shaderBytes.data()), 8), tokens);
    // The fake creator counts up from 100, so a second creation gives a different number and an
    // unchanged handle would show that nothing was made anew.
    const uint32_t first = shader->getHandle();
    EXPECT_NE(first, 0u);

    // The file is gone; reloading must not need it.
    std::filesystem::remove(m_root / "data" / "shaders" / "quad.vsh");
    m_manager->onDeviceLost();
    EXPECT_EQ(shader->getHandle(), 0u);
    EXPECT_EQ(creator.deleted, std::vector<uint32_t>{first});
    m_manager->onDeviceReset();
    EXPECT_NE(shader->getHandle(), 0u);
    EXPECT_NE(shader->getHandle(), first);
    EXPECT_EQ(shader->getCode()->m_size, 8u);
}

TEST_F(MediaShaderFiles, MissingFileLeavesAnEmptyShader)
{
    FakeCreator creator;
    startMedia();
    Engine::cShader* shader = m_manager->getShader("shaders/none.vsh");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->getHandle(), 0u);
    EXPECT_EQ(shader->getCode(), nullptr);
    // With no bytes kept there is nothing to create from: both calls must leave the handle at 0
    // and must not reach the creator, whose byte record stays empty.
    shader->unload();
    shader->reload();
    EXPECT_EQ(shader->getHandle(), 0u);
    EXPECT_TRUE(creator.shaderBytes.empty());
}

} // namespace
