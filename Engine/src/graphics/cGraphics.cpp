// The graphics device owner.
//
// Rules and why they hold:
// - Three sizes exist: the logical size the game lays out in (settings
//   graphics/width and height, in every mode), the window (the configured
//   size when placed, the desktop in fullscreen, any size the user drags it
//   to) and the back buffer: the logical picture scaled by one factor on
//   both axes to the largest size the window holds, centred in it. The
//   device clears the bars beside it, so nothing stale shows there.
//   computeScreenLayout holds that arithmetic; the pointer maps back
//   through the same numbers, so a click lands where the picture shows.
// - Fullscreen is a borderless window over the desktop, so a mode change never
//   changes the desktop's mode and the device only needs a new back buffer.
// - The window's size is read after every present: a resize by the user, or
//   a mode switch the window system grants late, only moves and scales the
//   back buffer; the window is never placed again for it.
// - A device that is lost or refuses a reset costs a bounded wait per frame;
//   the frame goes on without drawing and the next one tries again, so the
//   message loop keeps running.
// - The render states below are the ones every drawing code relies on after
//   creation and after every reset; the device's own cache keeps repeated
//   settings free.
#include "cGraphics.h"

#include "cFrameKeeper.h"
#include "cQuadBatcher.h"

#include "iConstants.h"
#include "iFileManager.h"
#include "iLogic.h"
#include "iSettings.h"
#include "settingNumbers.h"
#include "imageDecoders.h"
#include "log.h"
#include "platformHelpers.h"
#include "profiler.h"
#include "sEngineParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

using namespace platform;

namespace {

// Both stores use this one section name: iSettings for what gets saved back, iConstants for
// colours and debug switches.
constexpr const char* kSection = "graphics";
// The window size when the settings give none that is usable.
constexpr int kDefaultWidth = 800, kDefaultHeight = 600;

void copyColor(float* out, const DXColor& c)
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Returns true for an empty file too, with data left empty, so callers must check the size
// themselves. False means there is no file manager or the file did not open.
bool readFile(const std::string& path, std::vector<uint8_t>& data)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        return false;
    iFile* file = files->openFile(path, GENERIC_READ);
    if (!file)
        return false;
    const int32_t size = file->getSize();
    // A zero or negative size becomes an empty buffer, and the read below is then skipped.
    data.assign(size > 0 ? size_t(size) : 0, 0);
    const uint32_t got = data.empty() ? 0 : file->read(data.data(), uint32_t(data.size()));
    // A short read trims the buffer to the bytes that arrived, so no zero padding is taken for
    // file content.
    data.resize(got);
    // The opened file belongs to this function and must be deleted on every path that got past the
    // open.
    delete file;
    return true;
}

// A decoded picture in memory, before it becomes a texture.
struct sImage {
    uint32_t width = 0, height = 0;
    PixelFormat format = PixelFormat::A8R8G8B8;
    std::vector<uint8_t> owned;      // decoded pixels
    // After a RAW decode this is valid only while the caller's data lives. Otherwise it points
    // into owned, so a copy of the struct would still point into the first one's buffer.
    const uint8_t* pixels = nullptr; // owned, or inside the caller's RAW data
};

// Picks the decoder by the leading bytes, not by a file name. RAW pixels are borrowed in their
// stored format; the other formats are decoded into owned as A8R8G8B8. Unknown signatures and
// failed decodes return false.
bool decodeToImage(const uint8_t* data, size_t size, sImage& image)
{
    // Two bytes are the least the JPEG test below reads; the longer signatures check for their
    // third byte themselves.
    if (!data || size < 2)
        return false;
    sRawImage raw;
    if (size >= 3 && std::memcmp(data, "RAW", 3) == 0) {
        if (!parseRawImage(data, size, raw)) {
            log("(EE) RAW image data too short or empty");
            return false;
        }
        image.width = raw.width;
        image.height = raw.height;
        // Codes 1 to 3 select the 16-bit formats, and every other code is read as 32-bit.
        switch (raw.format) {
        case 1: image.format = PixelFormat::R5G6B5; break;
        case 2: image.format = PixelFormat::A4R4G4B4; break;
        case 3: image.format = PixelFormat::A1R5G5B5; break;
        default: image.format = PixelFormat::A8R8G8B8; break;
        }
        image.pixels = raw.pixels;
        return true;
    }
    bool ok = false;
    if (data[0] == 0xFF && data[1] == 0xD8)
        ok = decodeJpeg(data, size, image.width, image.height, image.owned);
    else if (size >= 3 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N')
        ok = decodePng(data, size, image.width, image.height, image.owned);
    else if (size >= 3 && (data[0] == 0x8A || data[0] == 0x8B) && data[2] == 'N')
        ok = decodeMng(data, size, image.width, image.height, image.owned); // MNG, JNG
    if (!ok)
        return false;
    image.format = PixelFormat::A8R8G8B8;
    // Taken only after decoding, because filling the vector may move its storage.
    image.pixels = image.owned.data();
    return true;
}

// Turns one stored pixel into floats from 0 to 1 by dividing each channel by its largest value.
// The 16-bit formats are read low byte first.
DXColor unpackPixel(const uint8_t* p, PixelFormat format)
{
    auto channel = [](unsigned v, unsigned max) { return float(v) / float(max); };
    switch (format) {
    // Bytes 00 F8 give v = 0xF800: red is 31/31 = 1, green and blue are 0. The format has no alpha
    // bits, so alpha is 1.
    case PixelFormat::R5G6B5: {
        const unsigned v = p[0] | p[1] << 8;
        return {channel(v >> 11, 31), channel((v >> 5) & 63, 63), channel(v & 31, 31), 1.f};
    }
    // v = 0x8F00 gives alpha 8/15, about 0.53, red 15/15 = 1, and no green or blue.
    case PixelFormat::A4R4G4B4: {
        const unsigned v = p[0] | p[1] << 8;
        return {channel((v >> 8) & 15, 15), channel((v >> 4) & 15, 15), channel(v & 15, 15), channel(v >> 12, 15)};
    }
    // The single top bit is the alpha, so it comes out as exactly 0 or 1.
    case PixelFormat::A1R5G5B5: {
        const unsigned v = p[0] | p[1] << 8;
        return {channel((v >> 10) & 31, 31), channel((v >> 5) & 31, 31), channel(v & 31, 31), float(v >> 15)};
    }
    // The 32-bit layout lies in memory as blue, green, red, alpha, hence the reversed indices.
    default: return {channel(p[2], 255), channel(p[1], 255), channel(p[0], 255), channel(p[3], 255)};
    }
}

} // namespace

// For an 800x600 picture in a 1280x1024 window the ratios are 1.6 and about 1.71. The smaller one
// wins, so the picture becomes 1280x960 with offsets 0 and 32. Taking the larger would push the
// picture past the window's edge.
sScreenLayout computeScreenLayout(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight)
{
    sScreenLayout s;
    s.width = logicalWidth;
    s.height = logicalHeight;
    // Kept at 1 or more so that the early return below never hands out an empty back buffer size.
    s.letterboxWidth = std::max(logicalWidth, 1);
    s.letterboxHeight = std::max(logicalHeight, 1);
    if (logicalWidth <= 0 || logicalHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return s; // nothing to fit into: the picture at its own size
    const double scale = std::min(double(windowWidth) / logicalWidth, double(windowHeight) / logicalHeight);
    // Whole pixels, so that the picture's edges and the bars meet exactly.
    s.letterboxWidth = std::clamp(int(std::lround(logicalWidth * scale)), 1, windowWidth);
    // The lower bound matters for extreme shapes: a logical 800x100 in a window 3 pixels wide
    // gives a height of 0.375, which rounds to 0 and is raised to 1.
    s.letterboxHeight = std::clamp(int(std::lround(logicalHeight * scale)), 1, windowHeight);
    // Integer division keeps the offset on a whole pixel. With 5 spare pixels, 2 go to the left
    // and 3 to the right.
    s.letterboxOffsetX = float((windowWidth - s.letterboxWidth) / 2);
    s.letterboxOffsetY = float((windowHeight - s.letterboxHeight) / 2);
    // Derived from the rounded sizes, so the axes can differ slightly from scale and from each
    // other. An 800x600 picture in a 1001x1000 window is 1001x751, with factors 1.25125 and about
    // 1.25167. Pointer mapping needs these, not the ideal factor.
    s.letterboxScaleX = float(s.letterboxWidth) / float(logicalWidth);
    s.letterboxScaleY = float(s.letterboxHeight) / float(logicalHeight);
    s.scale = float(scale);
    return s;
}

// Builds the display from the given window and supplies a factory that makes the GL device; the
// shared work is in create. Failure is thrown as a string literal, so a handler has to catch const
// char*.
cGraphics::cGraphics(const sEngineParams& params)
{
    m_display = createSdlDisplay(params.m_hWnd);
    if (!m_display) {
        log("(EE) The graphics device owner was given no window");
        throw "Can't create Direct3D.";
    }
    create([](void* window, const PresentParams& present, std::string* error) -> std::unique_ptr<iRenderDevice> {
        std::unique_ptr<iRenderDevice> device = createGLDevice(window, present, error);
        if (!device)
            return nullptr;
        // The keeper takes ownership of the device and stands in for it from here on. create finds
        // it again with a dynamic_cast.
        auto keeper = std::make_unique<cFrameKeeper>(std::move(device));
        keeper->setKeeping(true);
        return keeper;
    });
}

// Takes ready-made parts in place of a window handle, so any display and device factory can be
// plugged in.
cGraphics::cGraphics(std::unique_ptr<iDisplay> display, tDeviceFactory factory) : m_display(std::move(display))
{
    if (!m_display)
        throw "Can't create Direct3D.";
    create(std::move(factory));
}

// The order matters: the work area and desktop size must be known before buildPresentParams tests
// the fit and centres the window, and the present parameters must be filled before the factory
// gets them.
void cGraphics::create(tDeviceFactory factory)
{
    const ScreenRect work = m_display->getWorkArea();
    m_workAreaX = work.x;
    m_workAreaY = work.y;
    m_workAreaWidth = work.width;
    m_workAreaHeight = work.height;
    const ScreenRect desktop = m_display->getDesktop();
    m_desktopWidth = desktop.width;
    m_desktopHeight = desktop.height;
    // Without a usable desktop size the work area stands in, raised to at least 800x600. A work
    // area of 1024x500 gives 1024x600.
    if (m_desktopWidth <= 0 || m_desktopHeight <= 0) {
        m_desktopWidth = std::max(work.width, 800);
        m_desktopHeight = std::max(work.height, 600);
    }
    buildPresentParams();
    m_display->show();
    std::string error;
    if (factory)
        m_device = factory(m_display->getNativeWindow(), m_presentParams, &error);
    // An empty factory ends up here as well, with no error text, which is why the log has its own
    // wording for that case.
    if (!m_device) {
        log("(EE) Can't create the render device: %s", error.empty() ? "no device factory" : error.c_str());
        getLastError() = "Can't create the render device: " + error;
        throw "Can't create Direct3D.";
    }
    // A borrowed pointer that lives as long as m_device. It is null when the factory returned some
    // other kind of device, and its users check for that.
    m_keeper = dynamic_cast<cFrameKeeper*>(m_device.get());
    m_device->clear(clear::Target | clear::Depth | clear::Stencil, 0xFF000000u, 0, 0);
    applyRenderStates();
}

// Saves the mode actually in use, including a fullscreen that buildPresentParams forced, along
// with the sprite reserve. Nothing is saved if the settings are already gone.
cGraphics::~cGraphics()
{
    if (iSettings* settings = iSettings::getInstance()) {
        settings->setBool(kSection, "fullscreen", m_fullscreen);
        settings->setUInt(kSection, "reserve_sprite_count", m_spriteReserve);
    }
    m_vertexPrograms.clear();
    m_device.reset();
}

// Runs from buildPresentParams, so at creation and again on every reset attempt. That is how a
// changed fullscreen setting takes effect. Most reads of the constants pass the present value as
// the default.
void cGraphics::readConfiguration()
{
    if (iSettings* s = iSettings::getInstance()) {
        m_configuredWidth = readSetting(*s, settingNumbers::kWidth, kDefaultWidth);
        m_configuredHeight = readSetting(*s, settingNumbers::kHeight, kDefaultHeight);
        s->getBool(kSection, "fullscreen", m_fullscreen);
        m_spriteReserve = unsigned(readSetting(*s, settingNumbers::kSpriteReserve, int(m_spriteReserve)));
    }
    iConstants* c = iConstants::getInstance();
    if (!c)
        return;
    DXColor colour;
    if (c->getColor(kSection, "sys_font_color", colour))
        m_sysFontColor = colour.toARGB();
    c->getBool(kSection, "show_triangles", m_showTriangles, m_showTriangles);
    c->getBool(kSection, "show_fps", m_showFps, m_showFps);
    c->getBool(kSection, "show_cursor_pos", m_showCursorPos, m_showCursorPos);
    if (c->getColor(kSection, "back_color", colour))
        m_backColor = colour.toARGB();
    // The count starts from the present number of configurations and is held to 0..64: 100 becomes
    // 64 and -3 becomes 0. The resize keeps the entries that remain.
    int count = int(m_lightConfigs.size());
    c->getInt("lightConfig", "count", count, count);
    m_lightConfigs.resize(size_t(std::clamp(count, 0, 64)));
    for (size_t i = 0; i < m_lightConfigs.size(); ++i) {
        const std::string section = "lights" + std::to_string(i);
        sLightConfig& config = m_lightConfigs[i];
        uint32_t lights = uint32_t(config.lights.size());
        c->getULong(section, "count", lights, lights);
        c->getColor(section, "ambient", config.ambient);
        // At most 8 lights per configuration. The count is unsigned, so only the upper bound needs
        // a check.
        config.lights.resize(std::min<uint32_t>(lights, 8));
        for (size_t j = 0; j < config.lights.size(); ++j) {
            Light& l = config.lights[j];
            const std::string p = "light_" + std::to_string(j) + "_";
            c->getULong(section, p + "type", l.type, l.type);
            // One scratch colour serves all three reads. It is copied out only when a read
            // succeeds, so a missing specular does not pick up the diffuse value.
            DXColor col(l.diffuse[0], l.diffuse[1], l.diffuse[2], l.diffuse[3]);
            if (c->getColor(section, p + "diffuse", col))
                copyColor(l.diffuse, col);
            if (c->getColor(section, p + "specular", col))
                copyColor(l.specular, col);
            if (c->getColor(section, p + "ambient", col))
                copyColor(l.ambient, col);
            Vector3 v;
            if (c->getVector3(section, p + "position", v)) {
                l.position[0] = v.x;
                l.position[1] = v.y;
                l.position[2] = v.z;
            }
            if (c->getVector3(section, p + "direction", v)) {
                // The direction is stored with length 1 and its y sign flipped: (0, 3, 4) has
                // length 5 and becomes (0, -0.6, 0.8). A zero vector would divide by zero, so it
                // leaves the old direction in place.
                const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
                if (len > 0) {
                    l.direction[0] = v.x / len;
                    l.direction[1] = -v.y / len;
                    l.direction[2] = v.z / len;
                }
            }
            c->getFloat(section, p + "range", l.range, l.range);
            c->getFloat(section, p + "falloff", l.falloff, l.falloff);
            c->getFloat(section, p + "attenuation0", l.attenuation0, l.attenuation0);
            c->getFloat(section, p + "attenuation1", l.attenuation1, l.attenuation1);
            c->getFloat(section, p + "attenuation2", l.attenuation2, l.attenuation2);
            c->getFloat(section, p + "theta", l.theta, l.theta);
            c->getFloat(section, p + "phi", l.phi, l.phi);
        }
    }
}

// Adds the frame's borders to the logical size and compares with the work area, not the whole
// desktop. With borders of 4, 24, 4 and 4 an 800x600 window needs 808x628; an exact fit counts as
// fitting.
bool cGraphics::windowFitsDesktop()
{
    int l = 0, t = 0, r = 0, b = 0;
    m_display->getFrame(l, t, r, b);
    return m_width + l + r <= m_workAreaWidth && m_height + t + b <= m_workAreaHeight;
}

// Rebuilds the window placement and the present parameters from the settings. Both creation and
// resetDevice depend on it, so it may run several times in one frame and must give the same result
// for the same settings.
void cGraphics::buildPresentParams()
{
    readConfiguration();
    // Set before the fit test, because windowFitsDesktop reads these two members.
    m_width = m_configuredWidth;
    m_height = m_configuredHeight;
    // A window that does not fit switches to fullscreen. The choice is written to the settings
    // too, since the next readConfiguration reads the flag from there again.
    if (!m_fullscreen && !windowFitsDesktop()) {
        m_fullscreen = true;
        if (iSettings* s = iSettings::getInstance())
            s->setBool(kSection, "fullscreen", true);
    }
    if (m_fullscreen) {
        m_display->setFullscreen(true);
        // Uses the desktop size without asking the window, which may not have grown yet.
        // followWindowSize corrects any difference after a later present.
        fitWindow(m_desktopWidth, m_desktopHeight);
        m_presentParams.vsync = false;
    } else {
        m_display->setFullscreen(false);
        int fl = 0, ft = 0, fr = 0, fb = 0;
        m_display->getFrame(fl, ft, fr, fb);
        ScreenRect client;
        // Centres the client area, not the frame: 800x600 in a 1920x1040 work area at the origin
        // lands at 560, 220.
        client.x = m_workAreaX + int(float(m_workAreaWidth - m_width) * 0.5f);
        client.y = m_workAreaY + int(float(m_workAreaHeight - m_height) * 0.5f);
        client.width = m_width;
        client.height = m_height;
        // A frame that would stick out above or left of the screen moves in.
        if (client.y - ft < 0)
            client.y = ft;
        if (client.x - fl < 0)
            client.x = fl;
        m_display->placeClient(client);
        fitWindow(m_width, m_height);
        m_presentParams.vsync = true;
    }
}

// Updates everything that depends on the window's size in one go, so the layout, back buffer and
// screen matrix cannot disagree. m_width and m_height come out as the configured logical size,
// whatever the window measures.
void cGraphics::fitWindow(int windowWidth, int windowHeight)
{
    m_windowWidth = windowWidth;
    m_windowHeight = windowHeight;
    m_layout = computeScreenLayout(windowWidth, windowHeight, m_configuredWidth, m_configuredHeight);
    m_scale = m_layout.scale;
    m_width = m_layout.width;
    m_height = m_layout.height;
    m_presentParams.width = m_layout.letterboxWidth;
    m_presentParams.height = m_layout.letterboxHeight;
    // The offsets are already whole numbers held as floats, so the conversion drops nothing.
    m_presentParams.x = int(m_layout.letterboxOffsetX);
    m_presentParams.y = int(m_layout.letterboxOffsetY);
    m_screenMatrix = Matrix4();
    m_screenMatrix.setScaling(Vector3(m_layout.letterboxScaleX, m_layout.letterboxScaleY, 1));
}

// The device keeps its states through the reset, the game's projection
// among them: the logical size it was made for has not changed.
void cGraphics::followWindowSize()
{
    const ScreenRect client = m_display->getClientRect();
    // An empty client area is ignored, so there is never a reset to zero size. An unchanged size
    // returns here, which keeps the check cheap on ordinary frames.
    if (client.width <= 0 || client.height <= 0 || (client.width == m_windowWidth && client.height == m_windowHeight))
        return;
    fitWindow(client.width, client.height);
    if (!m_device->reset(m_presentParams)) {
        // Zero can never equal a usable client size, so the comparison above fails next time and
        // the reset is repeated.
        m_windowWidth = m_windowHeight = 0; // tried again after the next present
        return;
    }
    if (cQuadBatcher* batcher = cQuadBatcher::getInstance())
        batcher->onDeviceReset();
}

void cGraphics::applyRenderStates()
{
    iRenderDevice& d = *m_device;
    d.setRenderState(RenderState::AlphaBlend, 1);
    d.setRenderState(RenderState::AlphaTest, 1);
    d.setRenderState(RenderState::AlphaFunc, uint32_t(CompareFunc::Greater));
    // Together with the Greater test, a reference of 0 drops only pixels whose alpha is zero.
    d.setRenderState(RenderState::AlphaRef, 0);
    d.setRenderState(RenderState::SrcBlend, uint32_t(BlendFactor::SrcAlpha));
    d.setRenderState(RenderState::DestBlend, uint32_t(BlendFactor::InvSrcAlpha));
    d.setRenderState(RenderState::Lighting, 0);
    d.setRenderState(RenderState::Cull, uint32_t(CullMode::None));
    d.setRenderState(RenderState::DepthTest, 0);
    d.setRenderState(RenderState::DepthWrite, 0);
    d.setStageState(0, StageState::ColorOp, uint32_t(Combine::Modulate));
    d.setStageState(0, StageState::AlphaOp, uint32_t(Combine::Modulate));
    d.setStageState(0, StageState::AddressU, uint32_t(Address::Clamp));
    d.setStageState(0, StageState::AddressV, uint32_t(Address::Clamp));

    // Puts the origin at the top left with y growing downwards, one unit per logical pixel. It
    // uses the logical size, so drawing code does not notice the window's scale.
    m_projection = orthoOffCenter(0, float(m_width), float(m_height), 0, -8000, 8000);
    m_view = Matrix4();
    d.setMaterial(m_material);
    d.setTransform(Transform::Projection, &m_projection.m00);
    d.setTransform(Transform::View, &m_view.m00);
    // The view has just been set to identity, so it serves as the world matrix too.
    d.setTransform(Transform::World, &m_view.m00);
}

// 16-bit indices bound the reserve; the batcher, when there is one, takes the
// new size at once.
void cGraphics::setSpriteReserve(unsigned quads)
{
    // The clamped value is the one kept, so the destructor saves a size the batcher can take.
    m_spriteReserve = cQuadBatcher::clampSpriteReserve(quads);
    if (cQuadBatcher* batcher = cQuadBatcher::getInstance())
        batcher->setSpriteReserve(m_spriteReserve);
}

// Tries up to kResetAttemptsPerFrame times, sleeping 100 ms before each try but the first. Success
// clears both pending flags; failure sets m_resetPending, which makes the next presentStep try a
// reset instead of presenting.
bool cGraphics::resetDevice()
{
    for (int attempt = 0; attempt < kResetAttemptsPerFrame; ++attempt) {
        if (attempt > 0)
            sleep(100);
        buildPresentParams();
        float projection[16];
        // Must be read before the reset, because applyRenderStates replaces the projection with
        // the default one.
        m_device->getTransform(Transform::Projection, projection);
        if (m_device->reset(m_presentParams)) {
            applyRenderStates();
            // The logical screen is the same in every mode, so the projection
            // the game set for it still holds.
            m_device->setTransform(Transform::Projection, projection);
            // The batcher's dynamic buffers do not survive a reset.
            if (cQuadBatcher* batcher = cQuadBatcher::getInstance())
                batcher->onDeviceReset();
            m_resetPending = false;
            m_modeChangePending = false;
            m_display->show();
            return true;
        }
    }
    log("(WW) The render device could not be reset; trying again next frame");
    m_resetPending = true;
    return false;
}

// Presentation with device-loss handling; false when the frame was not shown
// and nothing should be drawn.
bool cGraphics::presentStep(bool fromBeginFrame)
{
    // While a reset is outstanding it takes the place of the present call. Once it succeeds, the
    // step carries on as if the frame had been shown.
    if (m_resetPending) {
        if (!resetDevice())
            return false;
    } else if (m_device->present() == DeviceStatus::Lost) {
        // NotReset means the device can be reset now. Any other status falls to the branch below,
        // which only waits or asks for a different mode.
        if (m_device->testStatus() == DeviceStatus::NotReset) {
            if (!resetDevice())
                return false;
        } else {
            iSettings* settings = iSettings::getInstance();
            bool fullscreenSetting = false;
            if (settings)
                settings->getBool(kSection, "fullscreen", fullscreenSetting);
            iLogic* logic = iLogic::getInstance();
            // A game that keeps running in the background gives up fullscreen here: the setting is
            // changed first, because the reset will read it. settings cannot be null inside, since
            // fullscreenSetting becomes true only through it.
            if (logic && logic->m_runInBackground && fullscreenSetting) {
                settings->setBool(kSection, "fullscreen", false);
                requestModeChange(true);
                sleep(200);
                m_display->show();
            } else {
                // A short pause keeps the loop from spinning at full speed while the device stays
                // lost.
                sleep(10);
            }
            return false;
        }
    }
    // Tells beginFrame that the last frame is already out; endFrame clears it once there is a new
    // one.
    if (fromBeginFrame)
        m_presented = true;
    followWindowSize();
    // Leaving fullscreen waits until the window would fit the work area, since buildPresentParams
    // would otherwise force fullscreen again. From a window the change goes ahead at once.
    if (m_modeChangePending && (!m_fullscreen || windowFitsDesktop()))
        resetDevice();
    if (!fromBeginFrame)
        m_modeChangePending = false;
    return true;
}

// Does not set m_presented, so a beginFrame that follows may present again.
void cGraphics::present() { presentStep(false); }

void cGraphics::invalidateFrame()
{
    if (m_keeper)
        m_keeper->invalidate();
}

// Without a keeper the answer is 0, the same as for a frame that has just changed.
unsigned cGraphics::getUnchangedFrames() const
{
    return m_keeper ? m_keeper->getUnchangedStreak() : 0;
}

// Shows the previous frame before starting the new one, so presentation happens here and not in
// endFrame. If that fails, m_inFrame stays false and the matching endFrame does nothing.
void cGraphics::beginFrame()
{
    if (!m_presented && !presentStep(true))
        return;
    // With triangles shown the background is black instead of the configured colour.
    m_device->clear(clear::Target | clear::Depth | clear::Stencil, m_showTriangles ? 0xFF000000u : m_backColor, 0,
                    0);
    m_device->beginScene();
    m_inFrame = true;
}

void cGraphics::endFrame()
{
    if (!m_inFrame)
        return;
    m_device->endScene();
    m_presented = false;
    m_inFrame = false;
}

// These two give the back buffer's size, which differs from the logical size whenever the picture
// is scaled.
int cGraphics::getScreenWidth() const { return m_presentParams.width; }
int cGraphics::getScreenHeight() const { return m_presentParams.height; }

// Writes left, top, right and bottom, with right and bottom one past the last pixel, and returns
// the same array. In a window it covers the client area only, without the frame.
float* cGraphics::getWindowRect(float out[4])
{
    const ScreenRect r = m_fullscreen ? m_display->getWindowRect() : m_display->getClientRect();
    out[0] = float(r.x);
    out[1] = float(r.y);
    out[2] = float(r.x + r.width);
    out[3] = float(r.y + r.height);
    return out;
}

void cGraphics::setWireframe(bool wireframe)
{
    m_wireframe = wireframe;
    m_device->setRenderState(RenderState::Wireframe, wireframe ? 1 : 0);
}

// Takes a point relative to the window's drawing area. In the 1280x1024 example, (640, 512)
// becomes (640/1.6, (512-32)/1.6) = (400, 300). A point on a bar falls outside the picture: y = 0
// gives -20.
void cGraphics::screenToLogical(const Vector2& in, Vector2& out)
{
    out = Vector2((in.x - m_layout.letterboxOffsetX) / m_layout.letterboxScaleX,
                  (in.y - m_layout.letterboxOffsetY) / m_layout.letterboxScaleY);
}

// Always gives a usable point inside the picture, and the return value says whether the pointer
// really was there. A pointer on the upper bar at logical y = -20 is moved to 0 and reported as
// outside.
bool cGraphics::pointerToLogical(const Vector2& in, Vector2& out)
{
    Vector2 p;
    screenToLogical(in, p);
    const float w = float(std::max(m_width, 1)), h = float(std::max(m_height, 1));
    // Tested before the clamp below, which would make every point look inside.
    const bool inside = p.x >= 0 && p.y >= 0 && p.x < w && p.y < h;
    // Just short of the far edges, so that the point truncates to the last
    // logical pixel.
    out = Vector2(std::clamp(p.x, 0.f, std::nextafter(w, 0.f)), std::clamp(p.y, 0.f, std::nextafter(h, 0.f)));
    return inside;
}

// Scales and shifts like screenToLogical in reverse, but also adds the window's corner, so the
// result is a desktop position. With the corner at (100, 50), a scale of 1.6 and a bar of 32,
// (400, 300) becomes (740, 562).
void cGraphics::logicalToScreen(const Vector2& in, Vector2& out)
{
    float rect[4];
    getWindowRect(rect);
    out = Vector2(rect[0] + m_layout.letterboxOffsetX + in.x * m_layout.letterboxScaleX,
                  rect[1] + m_layout.letterboxOffsetY + in.y * m_layout.letterboxScaleY);
}

// Looks at signatures only and decodes nothing, so a damaged picture can still pass. Sizes up to 3
// are refused because the tests read four bytes.
bool cGraphics::isSupportedImage(const void* data, size_t size) const
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || size <= 3)
        return false;
    if (std::memcmp(p, "RAW", 3) == 0)
        return true;
    if (p[0] == 0x8B && p[1] == 0x4A && p[2] == 0x4E && p[3] == 0x47)
        return true;
    if (p[0] == 0x89 && p[1] == 0x50 && p[2] == 0x4E && p[3] == 0x47)
        return true;
    if (p[0] == 0xFF && p[1] == 0xD8)
        return true;
    // The size test comes first so that the comparison at offset 44 stays inside the data.
    return size > 48 && std::memcmp(p + 44, "PVR!", 4) == 0;
}

// Logs the message and also keeps it in getLastError for whoever reports the failure later.
void cGraphics::reportDeviceError(const char* call, const char* reason)
{
    std::string message = std::string("Direct3D function call failed\n") + call + "\n" + reason;
    log("(EE) %s", message.c_str());
    getLastError() = message;
}

// On failure out keeps whatever it held. The same goes for the vertex buffer version below.
bool cGraphics::createIndexBuffer(unsigned count, std::unique_ptr<iIndexBuffer>& out, Pool pool)
{
    auto buffer = m_device->createIndexBuffer(count, false, pool);
    // A refused Default pool gets a second try in Managed; a caller that asked for another pool
    // gets no retry.
    if (!buffer && pool == Pool::Default)
        buffer = m_device->createIndexBuffer(count, false, Pool::Managed);
    if (!buffer)
        return false;
    out = std::move(buffer);
    return true;
}

bool cGraphics::createVertexBuffer(unsigned count, unsigned stride, std::unique_ptr<iVertexBuffer>& out, Pool pool)
{
    // Multiplied in 64 bits so that the limit can be checked: 200,000,000 vertices of 32 bytes are
    // 6.4 billion bytes, which would wrap in 32 bits and yield a far smaller buffer.
    const uint64_t bytes = uint64_t(count) * stride;
    if (bytes > 0xFFFFFFFFu)
        return false;
    auto buffer = m_device->createVertexBuffer(unsigned(bytes), false, pool);
    if (!buffer && pool == Pool::Default)
        buffer = m_device->createVertexBuffer(unsigned(bytes), false, Pool::Managed);
    if (!buffer)
        return false;
    out = std::move(buffer);
    return true;
}

bool cGraphics::createVertexShader(const void* tokens, uint32_t size, uint32_t& handle)
{
    // Cleared first, so every failure leaves the caller with 0.
    handle = 0;
    std::string error;
    auto program = tokens ? createVertexProgram(tokens, size, &error) : nullptr;
    if (!program) {
        log("(EE) Vertex shader not created: %s", error.empty() ? "no code" : error.c_str());
        return false;
    }
    // The counter only moves forward, so a deleted number is not soon given to another program.
    handle = m_nextVertexProgram++;
    m_vertexPrograms[handle] = std::move(program);
    return true;
}

// Erasing a number the map does not hold does nothing, and zeroing the caller's copy keeps it from
// being used again.
void cGraphics::deleteVertexShader(uint32_t& handle)
{
    m_vertexPrograms.erase(handle);
    handle = 0;
}

// The map keeps ownership; the pointer is good until the program is deleted or this object goes
// away. An unknown handle gives null.
iVertexProgram* cGraphics::getVertexProgram(uint32_t handle) const
{
    auto it = m_vertexPrograms.find(handle);
    return it == m_vertexPrograms.end() ? nullptr : it->second.get();
}

// out and imageSize are written only after the texture exists, so a failure leaves both as they
// were.
bool cGraphics::decodeImage(const void* data, uint32_t size, std::unique_ptr<iTexture>& out, uint32_t imageSize[2])
{
    sImage image;
    if (!decodeToImage(static_cast<const uint8_t*>(data), size, image)) {
        log("Failed to create texture");
        return false;
    }
    // Made with its pixels: one upload, where an empty texture filled through
    // a lock would be written three times.
    auto texture = m_device->createTexture(image.width, image.height, image.format, image.pixels);
    if (!texture) {
        log("Failed to create texture");
        return false;
    }
    imageSize[0] = image.width;
    imageSize[1] = image.height;
    out = std::move(texture);
    return true;
}

// Works in two ways. With data the picture sets size and format, and pool, width and height are
// ignored. Without data it makes a cleared A8R8G8B8 texture of the given size and leaves imageSize
// alone.
bool cGraphics::createTexture(const void* data, uint32_t size, std::unique_ptr<iTexture>& out, Pool pool,
                              uint32_t imageSize[2], unsigned width, unsigned height)
{
    if (data) {
        const uint32_t start = profilerClock();
        const bool made = decodeImage(data, size, out, imageSize);
        sProfiler& profiler = getProfiler();
        // Failed decodes are timed and counted as well.
        profiler.textureTime += profilerClock() - start;
        ++profiler.textureCount;
        return made;
    }
    auto texture = m_device->createTexture(width, height, PixelFormat::A8R8G8B8, pool);
    if (!texture && pool == Pool::Default)
        texture = m_device->createTexture(width, height, PixelFormat::A8R8G8B8, Pool::Managed);
    if (!texture) {
        reportDeviceError("CreateTexture(...)", "the device refused the texture");
        return false;
    }
    unsigned pitch = 0;
    if (uint8_t* dst = texture->lock(pitch, false)) {
        // Clears by pitch and the texture's own height, because a row may be longer than its
        // pixels and the height may differ from the one requested.
        std::memset(dst, 0, size_t(pitch) * texture->getHeight());
        texture->unlock();
    }
    out = std::move(texture);
    return true;
}

// The mask is indexed by column first, mask[x][y]. It stays untouched when the file cannot be read
// or decoded, so callers should start with an empty one.
void cGraphics::getAlphaMask(const std::string& path, std::vector<std::vector<bool>>& mask)
{
    std::vector<uint8_t> data;
    if (!readFile(path, data))
        return;
    // PVR files are recognised by the tag at byte 44 and skipped before decoding.
    if (data.size() >= 48 && std::memcmp(&data[44], "PVR!", 4) == 0)
        return;
    sImage image;
    if (!decodeToImage(data.data(), data.size(), image))
        return;
    const unsigned bpp = bytesPerPixel(image.format);
    mask.assign(image.width, std::vector<bool>(image.height, false));
    // Rows follow each other without padding: in a 64 pixel wide 32-bit image, pixel (3, 2) starts
    // at (2*64+3)*4 = 524. The threshold 0.001 lies below the smallest non-zero alpha, 1/255, so
    // only fully transparent pixels give false.
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            mask[x][y] = unpackPixel(image.pixels + (size_t(y) * image.width + x) * bpp, image.format).a > 0.001f;
}

// Unlike the alpha mask, the result is one flat array, row by row: pixel (x, y) is at y*width+x.
// On failure colours, width and height keep their old values.
void cGraphics::getColorMask(const std::string& path, std::vector<DXColor>& colours, unsigned& width,
                             unsigned& height)
{
    std::vector<uint8_t> data;
    if (!readFile(path, data))
        return;
    // The tag test below reads bytes 44 to 47, so anything shorter is refused here, even a small
    // picture getAlphaMask would still try to decode.
    if (data.size() < 48) {
        log("[cGraphics::getColorMask] ERROR. Bad size file.");
        return;
    }
    if (std::memcmp(&data[44], "PVR!", 4) == 0)
        return;
    sImage image;
    if (!decodeToImage(data.data(), data.size(), image))
        return;
    const unsigned bpp = bytesPerPixel(image.format);
    width = image.width;
    height = image.height;
    // Widened before multiplying, so that a large picture's pixel count does not wrap in 32 bits
    // where size_t is larger.
    colours.resize(size_t(width) * height);
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = unpackPixel(image.pixels + i * bpp, image.format);
}

} // namespace Engine
