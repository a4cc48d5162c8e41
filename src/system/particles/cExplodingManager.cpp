// The particle manager.
//
// Rules and why they hold:
// - The kit emitters of an effect refer to its loaded file, so managed
//   emitters go before the files, and the files before the kit and the atlas
//   loader. External emitters outlive nothing of ours: when the manager goes,
//   they lose their kit emitters and show nothing until their owners delete
//   them.
// - A failure of the kit or of one effect never stops the game: it is logged
//   and the effect is simply not there (spawns answer null).
// - External emitters are decoration: on a machine drawing fewer than 20
//   frames per second they are not started unless the caller forces them.
#include "cExplodingManager.h"

#include "PyroBitmapsFileLoader.h"
#include "cDirectRenderHost.h"
#include "iGraphics.h"
#include "cPyroFile.h"
#include "cXML.h"
#include "converters.h"
#include "gfxparticle_d3d8.h"
#include "iFileManager.h"
#include "iResourceManager.h"
#include "log.h"
#include "textUtils.h"

#include <algorithm>

cExplodingManager* g_explodingManager = nullptr;

namespace {

constexpr float kLowestFrameRate = 20.0f;

// Skips leading blanks and cuts at the next one, so " fire big " gives "fire"; blank text gives an
// empty string.
std::string firstWord(const std::wstring& text)
{
    const std::string utf8 = Engine::toUtf8(text);
    const size_t start = utf8.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return {};
    const size_t end = utf8.find_first_of(" \t\r\n", start);
    return utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

cExplodingManager::cExplodingManager()
{
    start(sParticleSetup{});
}

cExplodingManager::cExplodingManager(const sParticleSetup& setup)
{
    start(setup);
}

// Builds the parts in the order they need each other: device, host, library, graphics device,
// atlas loader, then init, which takes the last two. The catalogue is loaded even if the kit
// failed, so effects can still be looked up and listed.
void cExplodingManager::start(const sParticleSetup& setup)
{
    m_speedUpFactor = setup.speedUpFactor;
    platform::iRenderDevice* device = setup.device;
    if (!device) {
        if (auto* graphics = Engine::iGraphics::getInstance())
            device = graphics->getDevice();
    }
    m_host = setup.host;
    // After this, m_host can be null only when there is no device, so the code below may
    // dereference it wherever device is set.
    if (!m_host && device) {
        m_ownHost = std::make_unique<cDirectRenderHost>(*device);
        m_host = m_ownHost.get();
    }
    try {
        m_library = PyroParticles::CreateParticleLibrary(PyroParticles::PYRO_SDK_VERSION,
                                                         PyroParticles::PYRO_FLAG_UNTRANSFORMED);
        if (device)
            m_device = std::make_unique<PyroParticles::CGraphicsDevice_D3D8>(*device, *m_host,
                                                                              m_library->getMaxQuads());
        m_loader = std::make_unique<PyroBitmapsFileLoader>(m_device.get());
        m_library->setWarningSink([](const std::string& text) { Engine::log("(WW) particles: %s", text.c_str()); });
        m_library->init(m_device.get(), m_loader.get());
    } catch (const PyroParticles::CPyroException& e) {
        Engine::log("(EE) the particle kit did not start (%s); the game runs without particle effects", e.what());
        // The library goes first because init may already have given it the loader and the device.
        // From here on a null m_library is the sign that the kit is not running, which
        // createEmitter and flushKit test.
        m_library.reset();
        m_loader.reset();
        m_device.reset();
    }
    loadCatalogue(setup.performanceLevel);
}

cExplodingManager::~cExplodingManager()
{
    clear();
    for (cEmitter* external : g_externalEmitters)
        external->detachKit();
    for (auto& [name, prototype] : m_catalogue) {
        if (!prototype->m_file)
            continue;
        Engine::log("Deleting %s", name.c_str());
        prototype->m_file->destroyDeviceObjects();
        prototype->m_file.reset();
    }
    m_catalogue.clear();
    if (m_library)
        m_library->releaseBuffers();
    // The library was given the loader and the device, and the loader was given the device, so
    // each goes before what it was handed.
    m_library.reset();
    m_loader.reset();
    m_device.reset();
    // Another manager may have become the global one, and its pointer must survive the end of this
    // one.
    if (g_explodingManager == this)
        g_explodingManager = nullptr;
}

void cExplodingManager::loadCatalogue(int performanceLevel)
{
    const std::string full = "particles/particles.xml";
    const std::string simplified = "particlesSimplified/particles.xml";
    auto* files = Engine::iFileManager::getInstance();
    auto* resources = Engine::iResourceManager::getInstance();
    std::unique_ptr<Engine::cXML> own;
    Engine::iXML* document = nullptr;
    auto open = [&](const std::string& path) -> Engine::iXML* {
        if (!files || !files->isExist(path))
            return nullptr;
        if (resources)
            return resources->getXML(path);
        own = std::make_unique<Engine::cXML>(path);
        return own.get();
    };
    // When there is no simplified catalogue, the lowest level falls through to the full one.
    if (performanceLevel <= 0)
        document = open(simplified);
    if (!document)
        document = open(full);
    if (!document) {
        Engine::log("(EE) no particle catalogue; the game runs without particle effects");
        return;
    }

    Engine::iXML* root = nullptr;
    if (!document->getChild("particles", root) || !root) {
        Engine::log("(EE) the particle catalogue has no 'particles' element");
        document->release();
        return;
    }
    Engine::stringToInt(m_maxParticles, root->getAttribute("max_particles"));

    // Every child counts as an entry, whatever its tag. Placement and loop attributes left empty
    // keep the defaults of sParticlePrototype.
    for (const auto& tagAndChild : root->getChildrenMap()) {
        const Engine::iXML* child = tagAndChild.second.get();
        auto entry = std::make_unique<sParticlePrototype>();
        entry->m_name = firstWord(child->getAttribute("name"));
        entry->m_filename = firstWord(child->getAttribute("filename"));
        auto text = [child](const char* key) -> const std::wstring& { return child->getAttribute(key); };
        if (!text("position").empty())
            Engine::stringToVector2(entry->m_position, text("position"));
        if (!text("offset").empty())
            Engine::stringToVector2(entry->m_offset, text("offset"));
        if (!text("loop").empty())
            Engine::stringToInt(entry->m_loop, text("loop"));
        if (!text("period").empty())
            Engine::stringToFloat(entry->m_period, text("period"));
        int flag = 0;
        if (!text("random").empty())
            entry->m_random = Engine::stringToInt(flag = 0, text("random")) != 0;
        if (!text("without_acceleration").empty())
            entry->m_withoutAcceleration = Engine::stringToInt(flag = 0, text("without_acceleration")) != 0;

        // When a name appears twice the later entry replaces the earlier one whole, settings
        // included.
        auto it = m_catalogue.find(entry->m_name);
        if (it != m_catalogue.end()) {
            Engine::log("** Particle '%s' already exist. Recreating using file '%s'", entry->m_name.c_str(),
                        entry->m_filename.c_str());
            if (it->second->m_file)
                it->second->m_file->destroyDeviceObjects();
            it->second = std::move(entry);
        } else {
            const std::string name = entry->m_name;
            m_catalogue.emplace(name, std::move(entry));
        }
    }
    document->release();
}

std::vector<std::string> cExplodingManager::getEffectNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, prototype] : m_catalogue)
        names.push_back(name);
    return names;
}

sParticlePrototype* cExplodingManager::findPrototype(const char* name)
{
    // The map's key is a std::string, which must not be built from null. The pointer returned
    // stays good while the entry is in the catalogue, since the map holds entries through
    // unique_ptr.
    if (!name)
        return nullptr;
    auto it = m_catalogue.find(name);
    return it == m_catalogue.end() ? nullptr : it->second.get();
}

// Common path of spawn and spawnExternal: loads the effect's file if needed, makes a kit emitter
// from the first emitter in it, wraps that with the catalogue's settings and gives it to
// m_emitters or to the caller. Null means the kit is not running, the file could not be loaded or
// the kit made no emitter.
cEmitter* cExplodingManager::createEmitter(sParticlePrototype& prototype, const Engine::Vector2* position,
                                           bool managed)
{
    if (!m_library)
        return nullptr;
    if (!prototype.m_file) {
        PyroParticles::cPyroFile file(prototype.m_filename.c_str());
        if (!file.isOpen()) {
            // Each spawn tries the file again, but only the first failure of a prototype is
            // logged, so an effect spawned every frame does not flood the log.
            if (prototype.m_loadFailures++ == 0)
                Engine::log("(EE) particle effect '%s': file '%s' not found", prototype.m_name.c_str(),
                            prototype.m_filename.c_str());
            return nullptr;
        }
        try {
            // The prototype takes the file only once its device objects exist. If either call
            // throws, loaded is freed and m_file stays null, so the next spawn starts over.
            auto loaded = m_library->loadEffect(file);
            loaded->createDeviceObjects();
            prototype.m_file = std::move(loaded);
        } catch (const PyroParticles::CPyroException& e) {
            if (prototype.m_loadFailures++ == 0)
                Engine::log("(EE) ** Particle '%s' can't be loaded: %s.", prototype.m_name.c_str(), e.what());
            return nullptr;
        }
    }
    const char* emitterName = prototype.m_file->getEmitterName(0);
    auto kit = prototype.m_file->createEmitter(emitterName);
    if (!kit)
        return nullptr;
    const bool accelerates = !prototype.m_withoutAcceleration;
    // The emitter always gets a point to follow, the caller's or the catalogue's. Passing the
    // address of a local is fine because the constructor reads the flag at once.
    auto emitter = std::make_unique<cEmitter>(std::move(kit), position ? position : &prototype.m_position,
                                              !managed, prototype.m_name, &accelerates);
    emitter->setLoop(prototype.m_loop, prototype.m_period, prototype.m_random);
    emitter->getKitEmitter()->setOffset(prototype.m_offset.x, prototype.m_offset.y, 0.0f);
    if (managed) {
        m_emitters.push_back(std::move(emitter));
        return m_emitters.back().get();
    }
    // Listed while the unique_ptr still owns it, so a throwing push_back would free the emitter.
    // After release the caller must delete it, and the cEmitter destructor takes it off the list.
    g_externalEmitters.push_back(emitter.get());
    return emitter.release();
}

cEmitter* cExplodingManager::spawn(const char* name, const Engine::Vector2* position, bool)
{
    sParticlePrototype* prototype = findPrototype(name);
    if (!prototype)
        return nullptr;
    return createEmitter(*prototype, position, true);
}

cEmitter* cExplodingManager::spawnExternal(const char* name, const Engine::Vector2* position, bool force)
{
    // Tested before the name is looked up, so a refusal logs nothing. A rate of exactly 20 passes,
    // and without a host there is no rate to test.
    if (!force && m_host && m_host->getFramesPerSecond() < kLowestFrameRate)
        return nullptr;
    sParticlePrototype* prototype = findPrototype(name);
    if (!prototype) {
        Engine::log("(WW) Can't load %s", name ? name : "(null)");
        return nullptr;
    }
    return createEmitter(*prototype, position, false);
}

float cExplodingManager::emitterStep(const cEmitter& emitter, float dt, int speedUp) const
{
    // An effect marked without_acceleration has the speed-up divided out: at factor 4 a dt of 0.08
    // becomes 0.02. Factors 0 and 1 leave dt alone, which also keeps 0 out of the division.
    return speedUp > 1 && !emitter.accelerates() ? dt / float(speedUp) : dt;
}

void cExplodingManager::update(float dt)
{
    // Returns before the total is cleared, so getParticleTotal keeps the last count while time
    // stands still.
    if (dt == 0.0f)
        return;
    // Calling an empty std::function throws, so an unset factor counts as 0.
    const int speedUp = m_speedUpFactor ? m_speedUpFactor() : 0;
    m_particleTotal = 0;
    size_t i = 0;
    while (i < m_emitters.size()) {
        cEmitter& emitter = *m_emitters[i];
        if (emitter.update(emitterStep(emitter, dt, speedUp))) {
            m_particleTotal += emitter.getParticleCount();
            ++i;
            continue;
        }
        // The last emitter fills the gap and i stays put so that it is updated next: with A, B, C
        // and A finished, C takes slot 0 and is updated before B. If the finished one is itself
        // last, the self-move leaves the unique_ptr unchanged and pop_back deletes it.
        m_emitters[i] = std::move(m_emitters.back());
        m_emitters.pop_back();
    }
    // The answer of update is ignored: a finished external emitter stays listed until its owner
    // deletes it. These particles are not added to m_particleTotal.
    for (size_t k = 0; k < g_externalEmitters.size(); ++k) {
        cEmitter* emitter = g_externalEmitters[k];
        emitter->update(emitterStep(*emitter, dt, speedUp));
    }
}

void cExplodingManager::drawAll()
{
    // Emitters are drawn in the order of the vector, which changes when a removal moves the last
    // one into a gap.
    for (auto& emitter : m_emitters)
        emitter->draw(-1);
}

void cExplodingManager::destroyEmitter(cEmitter* emitter)
{
    // Only addresses are compared, so null or an external emitter is simply not found.
    auto it = std::find_if(m_emitters.begin(), m_emitters.end(),
                           [emitter](const std::unique_ptr<cEmitter>& e) { return e.get() == emitter; });
    if (it == m_emitters.end())
        return;
    *it = std::move(m_emitters.back());
    m_emitters.pop_back();
}

void cExplodingManager::clear()
{
    m_emitters.clear();
}

void cExplodingManager::reload()
{
    // An effect not loaded yet is skipped, since createEmitter makes its device objects on the
    // first spawn.
    for (auto& [name, prototype] : m_catalogue) {
        if (!prototype->m_file)
            continue;
        prototype->m_file->destroyDeviceObjects();
        prototype->m_file->createDeviceObjects();
    }
}

void cExplodingManager::flushKit()
{
    if (m_library)
        m_library->flush();
}

bool cExplodingManager::isKitPendingOver(float left, float top, float right, float bottom) const
{
    return !m_library || m_library->isPendingOver(left, top, right, bottom);
}

void cExplodingManager::setMergeBlends(bool merge)
{
    if (m_library)
        m_library->setMergeBlends(merge);
}

void cExplodingManager::dumpEmitters() const
{
    Engine::log("Emitters=%d ExtEmitters=%d", int(m_emitters.size()), int(g_externalEmitters.size()));
    for (const auto& emitter : m_emitters)
        Engine::log("%s", emitter->getName().c_str());
    Engine::log("------------");
    for (const cEmitter* emitter : g_externalEmitters)
        Engine::log("%s", emitter->getName().c_str());
    Engine::log("------------");
}
