// Control and state descriptions from layout data: any node and any animation
// file must load into a control that builds its quads without faults.
#include "cControl.h"
#include "cResourceManager.h"
#include "cScavenger.h"
#include "cXML.h"
#include "log.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace Engine;

namespace {

// Served as "a.xml" by the file reader, which is installed once per process, so each run has to
// reassign this before loading.
std::string g_animation;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        setLogSink([](std::string_view, std::string_view) {});
        cXML::setFileReader([](const std::string& path, std::string& bytes) {
            if (path != "a.xml")
                return false;
            bytes = g_animation;
            return true;
        });
        return true;
    }();
    (void)ready;
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The first 0x01 byte divides the input: "N\x01A" gives node "N" and animation "A". Without
    // one, split is npos, so the whole input becomes the node and the animation is empty.
    const size_t split = input.find('\x01');
    const std::string node = input.substr(0, split);
    g_animation = split == std::string::npos ? std::string() : input.substr(split + 1);

    cResourceManager manager;
    cXML xml(node.data(), node.size());
    cControl* control = new cControl(nullptr);
    control->load(&xml);
    for (float t : {0.0f, 0.37f, 1.5f, -2.25f, 1e30f}) {
        control->setAnimationTime(&t);
        control->getQuad();
        control->getQuadList();
        control->setFrame(control->getFrame() + 1);
        control->hitTest(Vector2(t, -t));
    }
    // Discarded and flushed within the same run, while the manager and the XML the control was
    // loaded from still exist.
    cScavenger::discard(control);
    cScavenger::flush();
    return 0;
}
