/*
 * Provides in-memory settings, a resource cache and an audio device whose behaviour a test can set
 * and watch. Sources made by the device enter the shared record behind fakeAudio(), where a test
 * finds them and changes their state, and they leave it when deleted. The resource cache hooks
 * into resource deletion, so a deleted sound also drops out of its map. The shared record and the
 * hook live outside the fakes, so changes to them last until something puts them back.
 */
#pragma once

// Stand-ins for the services the sound code reaches through singletons, and a
// scriptable audio device, so the sound manager can be driven step by step.

#include "cMemoryFile.h"
#include "cSoundResource.h"
#include "iAudioBuffer.h"
#include "iAudioDevice.h"
#include "iAudioSource.h"
#include "support/memoryFileManager.h"
#include "iResourceManager.h"
#include "iSettings.h"

#include <algorithm>
#include <cstdlib>
#include <list>
#include <set>
#include <map>
#include <string>
#include <vector>

namespace soundtest {

using Bytes = std::vector<uint8_t>;

using FakeFileManager = testsupport::cMemoryFileManager;

// Settings as plain text values; a getter on a missing key answers false and
// leaves its output alone, as the real store does.
class FakeSettings : public Engine::iSettings {
public:
    std::map<std::string, std::string> values; // "section/key" -> text

    bool getFloat(const std::string& s, const std::string& k, float& out) override
    {
        auto it = values.find(s + "/" + k);
        if (it == values.end())
            return false;
        // strtof moves `end` only past text it could read. "0.5" sets `out`, while "abc" leaves it
        // untouched and the answer is still true, because the key exists.
        char* end = nullptr;
        const float v = std::strtof(it->second.c_str(), &end);
        if (end != it->second.c_str())
            out = v;
        return true;
    }
    void setFloat(const std::string& s, const std::string& k, const float& v) override
    {
        // to_string writes six decimals, so 0.1234567 comes back as 0.123457. Compare such values
        // with a tolerance.
        values[s + "/" + k] = std::to_string(v);
    }

    // The getters that do not look into `values` answer as if the key were missing.
    bool getColor(const std::string&, const std::string&, Engine::DXColor&) override { return false; }
    bool getWString(const std::string&, const std::string&, std::wstring&) override { return false; }
    bool getString(const std::string& s, const std::string& k, std::string& out) override
    {
        auto it = values.find(s + "/" + k);
        if (it == values.end())
            return false;
        out = it->second;
        return true;
    }
    bool getVector3(const std::string&, const std::string&, Engine::Vector3&) override { return false; }
    bool getULong(const std::string&, const std::string&, uint32_t&) override { return false; }
    bool getLong(const std::string&, const std::string&, int32_t&) override { return false; }
    bool getUInt(const std::string&, const std::string&, uint32_t&) override { return false; }
    bool getInt(const std::string&, const std::string&, int&) override { return false; }
    bool getBool(const std::string&, const std::string&, bool&) override { return false; }
    // These setters drop their value, setString included, although getString reads from `values`.
    // A test that needs a text puts it into the map itself.
    void setColor(const std::string&, const std::string&, const Engine::DXColor&) override {}
    void setWString(const std::string&, const std::string&, const std::wstring&) override {}
    void setString(const std::string&, const std::string&, const std::string&) override {}
    void setVector3(const std::string&, const std::string&, const Engine::Vector3&) override {}
    void setULong(const std::string&, const std::string&, const uint32_t&) override {}
    void setLong(const std::string&, const std::string&, const int32_t&) override {}
    void setUInt(const std::string&, const std::string&, const uint32_t&) override {}
    void setInt(const std::string&, const std::string&, const int&) override {}
    void setBool(const std::string&, const std::string&, const bool&) override {}
};

// A cache of sound resources with the manager's use-count protocol: it owns
// what it caches and deletes what is left at its end.
class FakeResourceManager : public Engine::iResourceManager {
public:
    std::map<std::string, Engine::cSoundResource*> sounds;
    // Counts hits in the cache as well as misses.
    int getSoundCalls = 0;

    // The hook is shared by all resources, so the earlier one is kept for the destructor. If
    // several of these exist, they must go in the reverse order of their creation.
    FakeResourceManager() { m_previousHook = Engine::cResource::setForgetHook(&forgetHook); }
    ~FakeResourceManager() override
    {
        // The delete erases the map entry through the hook, so begin() is fetched anew each round.
        // This needs the hook still in place; without it the entry would stay and be deleted
        // again.
        while (!sounds.empty())
            delete sounds.begin()->second; // forgets itself through the hook
        Engine::cResource::setForgetHook(m_previousHook);
    }

    // A hit adds a use. A miss returns the new resource with the count its constructor gave it,
    // without an extra addRef.
    Engine::cSoundResource* getSound(const std::string& path) override
    {
        ++getSoundCalls;
        auto it = sounds.find(path);
        if (it != sounds.end()) {
            it->second->addRef();
            return it->second;
        }
        auto* r = new Engine::cSoundResource(path);
        sounds[path] = r;
        return r;
    }
    // The result refers to the key in the map and is valid only until that entry is erased.
    const std::string& getResourceName(Engine::iResource* resource) override
    {
        for (auto& [path, r] : sounds)
            if (r == resource)
                return path;
        // This throws a plain character pointer, which a handler for std::exception does not
        // catch.
        throw "Unknown resource.";
    }
    // The hook delivers only a pointer, hence the search by value. Nothing is deleted here,
    // because the call comes from a resource already being deleted.
    void forgetResource(Engine::iResource* resource) override
    {
        for (auto it = sounds.begin(); it != sounds.end(); ++it)
            if (it->second == resource) {
                sounds.erase(it);
                return;
            }
    }
    // When release reports that the last use is gone, the delete runs the hook, which erases the
    // entry. `it` is invalid from then on and must not be used after the delete.
    void release(const std::string& path) override
    {
        auto it = sounds.find(path);
        if (it != sounds.end() && it->second->release())
            delete it->second;
    }

    std::set<std::string> resolveTextureFiles(const std::set<std::string>&) override { return {}; }
    Engine::cTexture* getTexture(const std::string&) override { return nullptr; }
    Engine::cFont* getFont(const std::string&) override { return nullptr; }
    Engine::iMesh* getMesh(const std::string&) override { return nullptr; }
    Engine::cAnimation* getAnimation(const std::string&) override { return nullptr; }
    Engine::iXML* getXML(const std::string&) override { return nullptr; }
    // Only the map entry goes; the resource itself is not deleted.
    void forget(const std::string& path) override { sounds.erase(path); }
    void deleteDeviceSounds() override {}
    void onDeviceLost() override {}
    void onDeviceReset() override {}
    void reloadTextures() override {}
    void saveResourceLog(const std::string&) override {}
    void loadResourceLog(Engine::iXML*, unsigned, unsigned) override {}
    void deleteUnusedResources() override {}
    void purgeUnusedResources() override {}
    void getResourceNames(std::set<std::string>&) override {}
    Engine::iResource* load(const std::string&) override { return nullptr; }
    bool isUsedAsAtlas(Engine::cTexture*) override { return false; }
    bool isAtlasTexture(const std::string&) override { return false; }
    bool isSubTexture(Engine::iResource*) override { return false; }
    bool isSubTexture(const std::string&) override { return false; }
    const Engine::sSubTextureInfo& getSubTextureInfo(const std::string&) override { return m_info; }
    void getTextureAlias(std::string&) override {}
    bool hasTextureAlias(const std::string&) override { return false; }
    void getAliasRect(const std::string&, Engine::Rect&) override {}
    void getAliasFont(const std::string&, std::string&) override {}

private:
    // The hook is a plain function without an object, so it looks up the current instance. The
    // cast holds only while that instance is of this class.
    static void forgetHook(Engine::iResource* r)
    {
        static_cast<FakeResourceManager*>(getInstance())->forgetResource(r);
    }
    Engine::cResource::ForgetHook m_previousHook = nullptr;
    Engine::sSubTextureInfo m_info{};
};

// ---- scriptable audio device ----

struct FakeBuffer : Engine::iAudioBuffer {
    bool created = false;
    bool filled = false;
    int frequency = 0, bits = 0, channels = 0;
    uint32_t bytes = 0;
    bool create(int f, int b, int c, uint32_t) override
    {
        created = true;
        frequency = f, bits = b, channels = c;
        return true;
    }
    // Data before create is refused, yet `bytes` records the count of the refused call too.
    bool setData(const void*, uint32_t count) override
    {
        filled = created;
        bytes = count;
        return created;
    }
};

// The same four states that an OpenAL source has.
enum class State { Initial, Playing, Paused, Stopped };

struct FakeSource : Engine::iAudioSource {
    Engine::iAudioBuffer* buffer = nullptr;
    State state = State::Initial;
    bool looping = false;
    float gain = 1.0f, pitch = 1.0f;
    int starts = 0;   // plays that began from the start
    int restarts = 0; // plays that began again while playing

    // Attaching resets the state, so the next play counts as a start even if the source was paused
    // before.
    void attachBuffer(Engine::iAudioBuffer* b) override { buffer = b, state = State::Initial; }
    void detachBuffer() override { buffer = nullptr; }
    bool hasBuffer() override { return buffer != nullptr; }
    // Resuming from a pause counts as neither. The sequence play, pause, play, play gives one
    // start and one restart.
    void play() override
    {
        if (state == State::Playing)
            ++restarts;
        else if (state != State::Paused)
            ++starts;
        state = State::Playing;
    }
    void pause() override
    {
        if (state == State::Playing)
            state = State::Paused;
    }
    // A source that has not played stays Initial, as in OpenAL, so stopping it does not make it
    // look finished.
    void stop() override
    {
        if (state != State::Initial)
            state = State::Stopped;
    }
    void setLooping(bool l) override { looping = l; }
    bool isLooping() override { return looping; }
    void setGain(float g) override { gain = g; }
    float getGain() override { return gain; }
    void setPitch(float p) override { pitch = p; }
    float getPitch() override { return pitch; }
    bool isPlaying() override { return state == State::Playing; }
    bool isPaused() override { return state == State::Paused; }

    // The sound reaches its end.
    void finish() { state = State::Stopped; }
};

// What the device made, for the test to inspect and steer. The manager and
// the resources own the objects; they unregister when deleted.
struct FakeAudio {
    bool opens = true;
    // Limits the sources alive at one time, not those ever made, since deleted ones leave the
    // list. 0 makes createSource answer null at once.
    size_t sourceLimit = 1000;
    // Not owned: a pointer kept from here dangles once its owner deletes the source. The newest is
    // at the back.
    std::vector<FakeSource*> sources;
    int opened = 0;
};

// One record serves the whole program, so a limit or a refused open set by one test reaches the
// next unless it is reset.
FakeAudio& fakeAudio();

struct FakeDevice : Engine::iAudioDevice {
    bool open() override
    {
        ++fakeAudio().opened;
        return fakeAudio().opens;
    }
    void close() override {}
    Engine::iAudioSource* createSource() override
    {
        FakeAudio& a = fakeAudio();
        if (a.sources.size() >= a.sourceLimit)
            return nullptr;
        // The destructor takes the source off the list whoever deletes it. A test must not clear
        // the list while sources are alive, as erasing the end iterator is undefined.
        struct Tracked : FakeSource {
            ~Tracked() override
            {
                auto& v = fakeAudio().sources;
                v.erase(std::find(v.begin(), v.end(), this));
            }
        };
        auto* s = new Tracked();
        a.sources.push_back(s);
        return s;
    }
    // Buffers are not listed; a test reaches one through the `buffer` pointer of the source it is
    // attached to.
    Engine::iAudioBuffer* createBuffer() override { return new FakeBuffer(); }
    void suspend() override {}
    void resume() override {}
};

// The caller owns the device it gets.
inline Engine::iAudioDevice* makeFakeDevice()
{
    return new FakeDevice();
}

} // namespace soundtest
