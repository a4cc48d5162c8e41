/*
 * Plays a sequence of pictures with music and ends on one that offers a link. show(true) builds
 * everything afresh from the held layout and start puts it on the first frame; show(false) clears
 * it all and brings the menu's music back. update starts the frame's music once, handles the
 * buttons and advances by time through nextFrame until the last frame is reached. The frames are
 * borrowed nodes of the layout, so clear must run before the layout is released.
 */
#include "cPromoComics.h"

#include "cMainMenu.h"
#include "menuLinks.h"
#include "menuText.h"

#include "game/state/cGameState.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/particles/cExplodingManager.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiManager.h"

#include "converters.h"
#include "iXML.h"

cPromoComics::cPromoComics()
{
    m_layout = acquireLayout("promocomics/promocomics.xml");
    if (m_layout && m_layout->getChildCount() == 0 && m_layout->getAttributeCount() == 0)
        releaseLayout(&m_layout);
}

cPromoComics::~cPromoComics()
{
    // The base class's show is called instead of this class's own, so destroying a visible dialog
    // neither changes the sound pause nor starts the menu's music.
    if (m_visible)
        cDialog::show(false);
    clear();
    releaseLayout(&m_layout);
}

// Sounds are paused before build; update lifts the pause when a frame with music comes up.
void cPromoComics::show(bool visible)
{
    cDialog::show(visible);
    cApp::setSoundPaused(visible);
    if (visible) {
        build();
    } else {
        clear();
        playMenuMusic();
    }
}

void cPromoComics::build()
{
    if (!m_layout)
        return;
    m_buttons = std::make_unique<guiManager>();
    loadLayout(m_layout);
    m_timeOnFrame = 0;
    m_frames.clear();
    m_music.clear();
    Engine::iXML* frames = nullptr;
    if (m_layout->getChild("frames", frames) && frames) {
        int32_t count = 0;
        Engine::stringToInt(count, frames->getAttribute("frame_count"));
        m_frameCount = count;
        m_frameDuration = 0;
        Engine::stringToFloat(m_frameDuration, frames->getAttribute("frame_duration"));
        for (int i = 0; i < frames->getChildCount(); ++i) {
            Engine::iXML* frame = nullptr;
            if (frames->getChildAt(i, frame) && frame) {
                // Both vectors grow together, so a frame and its music share one index; a frame
                // without music adds an empty path.
                m_frames.push_back(frame);
                m_music.push_back(attributeWord(frame, "music_path"));
            }
        }
    }
    // A count the frames do not back would show pictures that do not exist.
    if (m_frameCount <= 0 || m_frameCount > int(m_frames.size()))
        m_frameCount = int(m_frames.size());
    Engine::iXML* node = nullptr;
    if (m_layout->getChild("btnopenpage", node) && node) {
        m_buttons->add(new guiButton(BTN_OPEN_PAGE, node));
        if (const cGameState* state = cGameState::getInstance())
            m_link = state->getConfigString(attributeWord(node, "link_id").c_str());
    }
    node = nullptr;
    if (m_layout->getChild("btnclosecomics", node) && node)
        m_buttons->add(new guiButton(BTN_CLOSE, node));
    node = nullptr;
    if (m_layout->getChild("btnnextframe", node) && node)
        m_buttons->add(new guiButton(BTN_NEXT_FRAME, node));
    // The buttons are given the address of the dialog's position as their origin, as the picture
    // is in showFrame.
    m_buttons->setOrigin(&m_position);
    m_buttons->show();
    // Comes last because it needs the final frame count and sets the visibility of the buttons
    // just added.
    start();
}

void cPromoComics::start()
{
    m_musicStarted = false;
    m_frame = 0;
    // With one frame or none, the sequence starts at its end: no timing runs and the link button
    // shows at once.
    m_lastFrameReached = m_frameCount <= 1;
    showFrame();
    if (m_buttons) {
        m_buttons->setVisible(BTN_NEXT_FRAME, !m_lastFrameReached);
        m_buttons->setVisible(BTN_OPEN_PAGE, m_lastFrameReached);
    }
}

// Replaces the picture with one for m_frame; with no frames there is none.
void cPromoComics::showFrame()
{
    m_picture.reset();
    if (m_frame >= 0 && m_frame < int(m_frames.size())) {
        m_picture = std::make_unique<guiImage>(0, m_frames[size_t(m_frame)]);
        m_picture->setOrigin(&m_position);
    }
}

// Leaves m_layout and m_link alone, so the next show can build again.
void cPromoComics::clear()
{
    if (m_buttons)
        m_buttons->hide();
    m_buttons.reset();
    if (m_widgets)
        m_widgets->hide();
    m_widgets.reset();
    m_loaded = false;
    m_frames.clear();
    m_music.clear();
    m_picture.reset();
}

// Moves one frame on and lets update start its music. With 3 frames, the step from 0 to 1 changes
// no buttons; the step from 1 to 2 meets 1 + 2 == 3, marks the last frame and swaps the next
// button for the link button.
void cPromoComics::nextFrame()
{
    m_timeOnFrame = 0;
    m_musicStarted = false;
    if (m_frame + 1 >= m_frameCount)
        return;
    if (m_frame + 2 == m_frameCount) {
        m_lastFrameReached = true;
        if (m_buttons) {
            m_buttons->setVisible(BTN_NEXT_FRAME, false);
            m_buttons->setVisible(BTN_OPEN_PAGE, true);
        }
    }
    ++m_frame;
    showFrame();
}

bool cPromoComics::update(float dt)
{
    if (!m_visible)
        return false;
    if (g_explodingManager)
        g_explodingManager->update(dt);
    cDialog::update(dt);
    const int clicked = m_buttons ? m_buttons->update(dt) : 0;
    if (!m_musicStarted) {
        // The conditional yields a temporary string, which this reference keeps alive to the end
        // of the block.
        const std::string& music =
            m_frame < int(m_music.size()) ? m_music[size_t(m_frame)] : std::string();
        if (!music.empty()) {
            cApp::setSoundPaused(false);
            cApp::playMusic(music.c_str());
        }
        // Set even when the frame has no music; whatever was playing is then left as it is.
        m_musicStarted = true;
    }
    switch (clicked) {
    case BTN_OPEN_PAGE:
        // The link is opened before show(false), which destroys the buttons and the frame lists;
        // the update has to return right after it.
        openMenuLink(m_link);
        show(false);
        return false;
    case BTN_NEXT_FRAME: nextFrame(); break;
    case BTN_CLOSE: show(false); return false;
    default: break;
    }
    if (!m_lastFrameReached) {
        m_timeOnFrame += dt;
        // Time beyond the duration is dropped, since nextFrame restarts the count at 0, so one
        // update advances by time at most once.
        if (m_timeOnFrame > m_frameDuration)
            nextFrame();
    }
    return false;
}

void cPromoComics::draw()
{
    cDialog::draw();
    if (!m_visible)
        return;
    if (m_picture)
        m_picture->draw();
    if (m_buttons)
        m_buttons->draw();
}
