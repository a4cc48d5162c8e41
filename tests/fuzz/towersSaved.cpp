// The towers' share of a saved mission read from arbitrary bytes into the
// towers manager: counts, kinds, hero records, branch depths and tower values
// all come from the stream. What loads is stepped, written back and read
// again.
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/towers/cTowersManager.h"

#include "cXML.h"
#include "iFile.h"
#include "log.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The branches differ in depth: gun has two children and one grandchild, while cannon and frost
// have none. A branch depth taken from the stream can therefore meet nodes that exist and nodes
// that do not.
const char kTree[] = R"(<root><towers sell_coefficient="0.5" repair_coefficient="0.5">
    <a tower_name="gun" price="100 50 60" experience="10 20 30" attack_radius="100 110 120" health="200 300 400">
      <a tower_name="gatling" price="200 70 80" health="500 500 500"><a tower_name="deep" health="1 1 1"/></a>
      <b tower_name="sniper" price="300 90 95" health="450 450 450"/>
    </a>
    <b tower_name="cannon" price="120 60 70" health="200 200 200"/>
    <c tower_name="frost" price="80 40 40" health="100 100 100"/>
  </towers></root>)";

// A growing byte buffer with its own read position. Writes append and do not move that position,
// so a block just saved can be loaded without a seek.
class Block : public Engine::iFile {
public:
    std::vector<uint8_t> bytes;
    size_t position = 0;
    int32_t getSize() override { return int32_t(bytes.size()); }
    int32_t seek(int32_t offset, int) override
    {
        // In a block of 10 bytes, an offset of -5 gives 0 and one of 100 gives 10.
        position = std::min(bytes.size(), size_t(std::max(0, offset)));
        return int32_t(position);
    }
    uint32_t read(void* buffer, uint32_t count) override
    {
        const size_t n = std::min<size_t>(count, bytes.size() - position);
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (n)
            std::memcpy(buffer, bytes.data() + position, n);
        position += n;
        return uint32_t(n);
    }
    uint32_t write(const void* buffer, uint32_t count) override
    {
        const auto* p = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), p, p + count);
        return count;
    }
    void close() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        Engine::setLogSink([](std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    static Engine::cXML treeDocument(kTree, sizeof kTree - 1);
    static cTowersHierarchy tree(&treeDocument);
    // The manager is not passed the tree, so the global has to be set before one is built.
    g_towersHierarchy = &tree;

    cTowersManager manager(nullptr, nullptr, nullptr);
    Block in;
    in.bytes.assign(data, data + size);
    // A refused stream ends the run here, leaving the manager's destructor to release whatever was
    // read before the refusal.
    if (!manager.load(&in))
        return 0;
    // Stepping first means that the state written below is one the game has run, not just a copy
    // of the input.
    for (int i = 0; i < 3; ++i)
        manager.update(1.0f / 60.0f);
    Block out;
    if (manager.save(&out)) {
        cTowersManager again(nullptr, nullptr, nullptr);
        // The result is ignored: this second load only has to get through without crashing.
        again.load(&out);
    }
    // Comes after the save, so its changes are not part of the written block.
    manager.resurrectAll();
    manager.clear();
    return 0;
}
