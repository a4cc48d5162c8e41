#pragma once

#include "DXColor.h"
#include "Matrix4.h"
#include "Rect.h"
#include "Vector2.h"
#include "cSingleton.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class iRenderDevice;
}

namespace Engine {

// The graphics device owner as the engine and the game see it: the render
// device of the engine window, the logical screen (the size layouts are
// measured in), its scale to back-buffer pixels and the mode changes.
class iGraphics : public cSingleton<iGraphics> {
public:
    ~iGraphics() override = default;

    // Frame of the engine's own drawing (only when no render callback is set).
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    // Shows the frame the render callback drew, recovers a lost device and
    // applies a pending mode change.
    virtual void present() = 0;
    // The next present shows its frame even when it repeats the one on
    // screen (the window was uncovered, restored or resized).
    virtual void invalidateFrame() {}
    // Presents in a row that repeated the frame on screen and so cost no
    // drawing (0 where frames are not compared).
    virtual unsigned getUnchangedFrames() const { return 0; }
    // Back-buffer pixels per logical unit.
    virtual float getScale() const = 0;
    virtual bool isFullscreen() const = 0;
    virtual uint32_t getTextureMemory() const = 0;
    virtual void addTextureMemory(uint32_t bytes) = 0;
    virtual void subTextureMemory(uint32_t bytes) = 0;
    // Logical screen.
    virtual int getHeight() const = 0;
    virtual int getWidth() const = 0;
    // Back buffer: the logical screen's picture in window pixels.
    virtual int getScreenWidth() const = 0;
    virtual int getScreenHeight() const = 0;
    // The next present switches to the mode settings graphics/fullscreen names.
    virtual void requestModeChange(bool pending) = 0;
    virtual bool isModeChangePending() const = 0;
    virtual unsigned getSpriteReserve() const = 0;
    virtual void setSpriteReserve(unsigned quads) = 0;
    // Writes nothing on this platform.
    virtual void saveScreenshot(const std::wstring& path, const Rect* rect) = 0;
    // The game area in desktop coordinates (left, top, right, bottom): the
    // window in fullscreen, its client area otherwise. Returns `out`.
    virtual float* getWindowRect(float out[4]) = 0;
    virtual void setWireframe(bool wireframe) = 0;
    // One bit vector per column x (bit y: alpha above 0.001) of an image file.
    virtual void getAlphaMask(const std::string& path, std::vector<std::vector<bool>>& mask) = 0;
    // colours[x + y * width] of an image file; nothing on failure.
    virtual void getColorMask(const std::string& path, std::vector<DXColor>& colours, unsigned& width,
                              unsigned& height) = 0;
    virtual const Matrix4* getViewMatrix() const = 0;
    // The logical screen plus the window frame fits the desktop work area.
    virtual bool windowFitsDesktop() = 0;
    // Window point to logical point and back (in and out may be the same).
    virtual void screenToLogical(const Vector2& in, Vector2& out) = 0;
    // The logical point under a window point, held on the picture; false
    // when the window point lies beside the picture, in a bar.
    virtual bool pointerToLogical(const Vector2& in, Vector2& out) = 0;
    virtual void logicalToScreen(const Vector2& in, Vector2& out) = 0;
    int getOrientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    virtual const Matrix4* getScreenMatrix() const = 0;
    virtual const Matrix4* getProjectionMatrix() const = 0;
    // RAW, JNG, PNG or JPEG signatures (at least 4 bytes), or "PVR!" at 44.
    virtual bool isSupportedImage(const void* data, size_t size) const = 0;

    // The device every drawing goes to; borrowed, never deleted by callers.
    // Null only while a mode change has no device.
    virtual platform::iRenderDevice* getDevice() const = 0;

protected:
    int m_orientation = 0; // 0 landscape
};

} // namespace Engine
