// Outside input read by the resource area: a resource log (loaded back into
// the cache) and a localised strings file. Both arrive as XML documents.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "cResource.h"
#include "cResourceManager.h"
#include "cStringManager.h"
#include "cXML.h"
#include "log.h"

namespace {

class FuzzResource : public Engine::cResource {
public:
    FuzzResource(int kind, const std::string& name) : cResource(name), m_kind(kind) {}
    int getType() const override { return m_kind; }

private:
    int m_kind;
};

Engine::sResourceKind kindOf(int kind)
{
    return Engine::makeResourceKind<FuzzResource>(
        [kind](const std::string& name, const std::string&) { return new FuzzResource(kind, name); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (Engine::setLogSink([](std::string_view, std::string_view) {}), true);
    (void)quiet;

    Engine::cXML document(reinterpret_cast<const char*>(data), size);

    std::map<std::wstring, std::wstring> table;
    Engine::cStringManager::readTable(&document, table);

    Engine::cResourceManager manager;
    using C = Engine::eResourceClass;
    manager.setResourceKind(C::Texture, kindOf(Engine::RESOURCE_TEXTURE));
    manager.setResourceKind(C::WebTexture, kindOf(Engine::RESOURCE_TEXTURE));
    manager.setResourceKind(C::Font, kindOf(Engine::RESOURCE_FONT));
    manager.setResourceKind(C::Shader, kindOf(Engine::RESOURCE_SHADER));
    manager.setResourceKind(C::Sound, kindOf(Engine::RESOURCE_SOUND));
    manager.setResourceKind(C::Mesh, kindOf(Engine::RESOURCE_MESH));
    manager.setResourceKind(C::Animation, kindOf(Engine::RESOURCE_ANIMATION));
    try {
        manager.loadResourceLog(&document, 0, 0xFFFFFFFFu);
    } catch (const char*) {
        // A path listed twice under different kinds: "Wrong resource type."
    }
    manager.deleteUnusedResources();
    return 0;
}
