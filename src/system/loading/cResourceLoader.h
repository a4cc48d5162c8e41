#pragma once

#include <list>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class cProgressBar;

// The preloading part of a screen: the texture and file names its layout
// files mention, loaded through the resource manager one per frame (or all
// in one frame) while the global loading bar follows, and given back when
// the screen is purged.
//
// A screen either derives from it or holds one:
//
//     void prepare() override { m_loader.setResourceFiles({"mainmenu/mainmenu.xml"}); }
//     bool loadStep() override { return m_loader.loadStep(); }
//     void unload() override { m_loader.unloadResources(); }
//
// Every loaded name holds one use of its resource until unloadResources, so
// the screen's own sprites find their textures in the cache.
class cResourceLoader {
public:
    cResourceLoader();
    // Gives nothing back: unloadResources does.
    virtual ~cResourceLoader();
    cResourceLoader(const cResourceLoader&) = delete;
    cResourceLoader& operator=(const cResourceLoader&) = delete;

    // Screens queue their names here (by setResourceFiles).
    virtual void prepareResources() {}
    // Every loaded name is released, the last loaded first.
    virtual void unloadResources();
    // Loads the last pending name (every pending name without one-per-step);
    // true once nothing is pending, the bar then hidden.
    virtual bool loadStep();

    // The pending list is made anew from these layout files (a missing file
    // adds nothing); the bar is shown with one-per-step, hidden without.
    void setResourceFiles(const char* const names[], unsigned count);
    void setResourceFiles(const std::vector<std::string>& names);
    // Queues the node's "texture" (and with it its "filename") unless either
    // is already pending, then walks the children in order.
    void collectResources(Engine::iXML* node);
    void setOnePerStep(bool onePerStep) { m_onePerStep = onePerStep; }

    const std::list<std::string>& getPending() const { return m_pending; }
    const std::list<std::string>& getLoaded() const { return m_loaded; }
    int getTotal() const { return m_total; }

protected:
    cProgressBar* m_progressBar;
    int m_total = 0;
    bool m_onePerStep = true;
    std::list<std::string> m_pending;
    std::list<std::string> m_loaded;
};
