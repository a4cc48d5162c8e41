#pragma once

#include "system/widgets/cDialog.h"

#include <memory>
#include <string>
#include <vector>

class guiImage;

// The promo comics ("promocomics/promocomics.xml"): a sequence of comic
// pictures, each with its own music, that advances by time or by the
// next-frame button; the last frame offers a web page (see menuLinks.h).
// Sounds pause while it shows; hiding it plays the menu's music again.
//
// Its update always answers false: the owner asks isVisible.
class cPromoComics : public cDialog {
public:
    enum : int { BTN_OPEN_PAGE = 1, BTN_NEXT_FRAME = 2, BTN_CLOSE = 3 };

    cPromoComics();
    ~cPromoComics() override;

    void draw() override;
    bool update(float dt) override;
    void show(bool visible) override;

    int getFrame() const { return m_frame; }
    int getFrameCount() const { return m_frameCount; }
    bool isLastFrameReached() const { return m_lastFrameReached; }
    const std::string& getLink() const { return m_link; }
    guiManager* getButtons() const { return m_buttons.get(); }

private:
    void build();
    void clear();
    void start();
    void nextFrame();
    void showFrame();

    Engine::iXML* m_layout = nullptr; // held for the dialog's life
    int m_frameCount = 0;
    float m_frameDuration = 0;
    float m_timeOnFrame = 0;
    std::vector<Engine::iXML*> m_frames; // nodes of the layout
    std::vector<std::string> m_music;
    int m_frame = 0;
    bool m_musicStarted = false;
    bool m_lastFrameReached = false;
    std::string m_link;
    std::unique_ptr<guiImage> m_picture;
    std::unique_ptr<guiManager> m_buttons;
};
