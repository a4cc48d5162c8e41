#pragma once

#include "iGraphResourceCreator.h"
#include "iGraphics.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphicsDisplay.h"
#include "platform/renderDevice.h"
#include "platform/vertexShader.h"

namespace Engine {

class cFrameKeeper;
struct sEngineParams;

// The logical screen fitted into a window: scaled by one factor on both axes
// to the largest size the window holds, centred, on whole pixels. The
// letterbox is the picture's rectangle in window pixels (the back buffer);
// its scales are its size over the logical size.
struct sScreenLayout {
    float scale = 1;
    int width = 800, height = 600; // logical
    int letterboxWidth = 0, letterboxHeight = 0;
    float letterboxOffsetX = 0, letterboxOffsetY = 0;
    float letterboxScaleX = 1, letterboxScaleY = 1;
};
sScreenLayout computeScreenLayout(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight);

struct sLightConfig {
    std::vector<platform::Light> lights;
    DXColor ambient;
};

// Owner of the render device of the engine window: creation, window placement
// for the display mode, logical screen, mode changes, device loss and reset,
// and the creation of device resources.
class cGraphics : public iGraphics, public iGraphResourceCreator {
public:
    using tDeviceFactory = std::function<std::unique_ptr<platform::iRenderDevice>(
        void* window, const platform::PresentParams& params, std::string* error)>;

    // The OpenGL device on the window of the start-up record, behind a frame
    // keeper that keeps showing a frame that repeats the one on screen.
    explicit cGraphics(const sEngineParams& params);
    // A display and a device factory of one's own (tests, other back ends).
    // Throws "Can't create Direct3D." when the device cannot be made.
    cGraphics(std::unique_ptr<platform::iDisplay> display, tDeviceFactory factory);
    // Writes graphics/fullscreen and graphics/reserve_sprite_count back.
    ~cGraphics() override;

    // iGraphics
    void beginFrame() override;
    void endFrame() override;
    void present() override;
    void invalidateFrame() override;
    unsigned getUnchangedFrames() const override;
    float getScale() const override { return m_scale; }
    bool isFullscreen() const override { return m_fullscreen; }
    uint32_t getTextureMemory() const override { return m_textureMemory; }
    void addTextureMemory(uint32_t bytes) override { m_textureMemory += bytes; }
    void subTextureMemory(uint32_t bytes) override { m_textureMemory -= bytes; }
    int getHeight() const override { return m_height; }
    int getWidth() const override { return m_width; }
    int getScreenWidth() const override;
    int getScreenHeight() const override;
    void requestModeChange(bool pending) override { m_modeChangePending = pending; }
    bool isModeChangePending() const override { return m_modeChangePending; }
    unsigned getSpriteReserve() const override { return m_spriteReserve; }
    void setSpriteReserve(unsigned quads) override;
    void saveScreenshot(const std::wstring&, const Rect*) override {}
    float* getWindowRect(float out[4]) override;
    void setWireframe(bool wireframe) override;
    void getAlphaMask(const std::string& path, std::vector<std::vector<bool>>& mask) override;
    void getColorMask(const std::string& path, std::vector<DXColor>& colours, unsigned& width,
                      unsigned& height) override;
    const Matrix4* getViewMatrix() const override { return &m_view; }
    bool windowFitsDesktop() override;
    void screenToLogical(const Vector2& in, Vector2& out) override;
    bool pointerToLogical(const Vector2& in, Vector2& out) override;
    void logicalToScreen(const Vector2& in, Vector2& out) override;
    const Matrix4* getScreenMatrix() const override { return &m_screenMatrix; }
    const Matrix4* getProjectionMatrix() const override { return &m_projection; }
    bool isSupportedImage(const void* data, size_t size) const override;
    platform::iRenderDevice* getDevice() const override { return m_device.get(); }

    // iGraphResourceCreator
    bool createIndexBuffer(unsigned count, std::unique_ptr<platform::iIndexBuffer>& out,
                           platform::Pool pool) override;
    bool createVertexBuffer(unsigned count, unsigned stride, std::unique_ptr<platform::iVertexBuffer>& out,
                            platform::Pool pool) override;
    bool createTexture(const void* data, uint32_t size, std::unique_ptr<platform::iTexture>& out,
                       platform::Pool pool, uint32_t imageSize[2], unsigned width, unsigned height) override;
    bool createVertexShader(const void* tokens, uint32_t size, uint32_t& handle) override;
    void deleteVertexShader(uint32_t& handle) override;

    // An image in RAW, JPEG or PNG form as a managed texture of its own size.
    // True when a texture was made; "Failed to create texture" is logged when not.
    bool decodeImage(const void* data, uint32_t size, std::unique_ptr<platform::iTexture>& out,
                     uint32_t imageSize[2]);
    // The vertex program of a handle from createVertexShader, or null.
    platform::iVertexProgram* getVertexProgram(uint32_t handle) const;
    // Logs a failed device call and makes it the last-error text.
    static void reportDeviceError(const char* call, const char* reason);

    const std::vector<sLightConfig>& getLightConfigs() const { return m_lightConfigs; }
    const sScreenLayout& getLayout() const { return m_layout; }
    // Resets in a row a frame may try before it gives up until the next frame.
    static constexpr int kResetAttemptsPerFrame = 3;

private:
    void create(tDeviceFactory factory);
    void readConfiguration();
    void buildPresentParams();
    bool resetDevice();
    void applyRenderStates();
    bool presentStep(bool fromBeginFrame);
    void fitWindow(int windowWidth, int windowHeight);
    void followWindowSize();

    std::unique_ptr<platform::iDisplay> m_display;
    std::unique_ptr<platform::iRenderDevice> m_device;
    // m_device itself when it is a frame keeper (the game's window, or a
    // factory's own).
    cFrameKeeper* m_keeper = nullptr;
    // Freed before the device: they live in its context.
    std::map<uint32_t, std::unique_ptr<platform::iVertexProgram>> m_vertexPrograms;
    uint32_t m_nextVertexProgram = 1;
    platform::PresentParams m_presentParams;

    float m_scale = 1;
    Matrix4 m_projection;
    Matrix4 m_view;
    Matrix4 m_screenMatrix;
    bool m_modeChangePending = false;
    bool m_resetPending = false; // a reset gave up and is tried again next frame
    bool m_fullscreen = false;
    bool m_presented = true;
    bool m_inFrame = false;
    uint32_t m_backColor = 0xFF000000u;
    platform::Material m_material;
    unsigned m_spriteReserve = 1024;
    bool m_showTriangles = false, m_showFps = false, m_showCursorPos = false;
    uint32_t m_sysFontColor = 0xFFFFFFFFu;
    bool m_wireframe = false;
    int m_desktopWidth = 0, m_desktopHeight = 0;
    int m_configuredWidth = 800, m_configuredHeight = 600;
    int m_width = 800, m_height = 600;
    int m_windowWidth = 0, m_windowHeight = 0; // what the layout was fitted to
    int m_workAreaX = 0, m_workAreaY = 0, m_workAreaWidth = 0, m_workAreaHeight = 0;
    sScreenLayout m_layout;
    std::vector<sLightConfig> m_lightConfigs;
    uint32_t m_textureMemory = 0;
};

} // namespace Engine
