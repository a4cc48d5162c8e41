#pragma once

#include "system/render/gfxSprite.h"
#include "system/render/sGfxQuad.h"

#include <memory>
#include <string>
#include <vector>

class guiManager;

// The one loading bar ("progressbar/progressbar.xml"): background pictures,
// a tip chosen at random, the fill, its frame and the logo. Its layout is
// loaded only while it is shown. The shell draws it while a device restore
// runs; screens that preload keep its progress up to date.
class cProgressBar {
public:
    cProgressBar();
    virtual ~cProgressBar();
    cProgressBar(const cProgressBar&) = delete;
    cProgressBar& operator=(const cProgressBar&) = delete;

    // Clears the screen once after every show; then, while shown, the
    // pictures, the fill, the frame and the logo.
    virtual void draw();

    // Showing loads the layout (once), hiding unloads it.
    void show(bool visible);
    // 0..1; nothing while hidden. The fill is cut to that share of its width.
    void setProgress(float fraction);
    // The tip line's text, while shown.
    void setText(const std::wstring& text);
    void showRandomTip();
    // Textures again after a device reset.
    void reload();
    void load();
    void unload();

    bool isVisible() const { return m_visible; }
    bool isLoaded() const { return m_loaded; }
    int getPercent() const { return m_percent; }
    const std::vector<std::wstring>& getTips() const { return m_tips; }
    gfxSprite* getFill() const { return m_fill.get(); }
    guiManager* getWidgets() const { return m_widgets.get(); }

private:
    bool m_visible = true;
    bool m_loaded = false;
    bool m_clearOnce = false;
    int m_percent = 0;
    std::unique_ptr<guiManager> m_widgets;
    std::unique_ptr<gfxSprite> m_fill;
    std::unique_ptr<gfxSprite> m_frame;
    std::unique_ptr<gfxSprite> m_logo;
    sGfxRect m_fullRect;
    std::vector<std::wstring> m_tips;
};

// The global bar (null before the shell made it or after its shutdown).
cProgressBar* getProgressBar();
// The shell installs its bar here; null clears it. Not owned.
void setProgressBar(cProgressBar* bar);
