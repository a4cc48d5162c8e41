// Stepping through a node's children by index (getChildAt, getAttributeAt)
// against walking the same children with the map's iterator.
#include "benchRounds.h"

#include "cXML.h"

#include <string>

namespace {

// Builds one node with very many children and sums the lengths of all their attribute values in
// two ways, by index and by iterator. The node is parsed once and shared, so only the stepping is
// timed. The count is large so that a slow index lookup shows: one that walked from the first
// child each time would take about 134 million steps here.
constexpr int kChildren = 16384;

const Engine::cXML& wideNode()
{
    static const Engine::cXML node = [] {
        std::string text = "<list>";
        for (int i = 0; i < kChildren; ++i)
            text += "<item id=\"" + std::to_string(i) + "\" a=\"1\" b=\"2\" c=\"3\"/>";
        text += "</list>";
        return Engine::cXML(text.data(), text.size());
    }();
    return node;
}

void engineIndexed(benchmark::State& state)
{
    const Engine::cXML& node = wideNode();
    for (auto _ : state) {
        size_t sum = 0;
        Engine::iXML* child = nullptr;
        // The child count is not asked for; the loop ends when getChildAt returns false for an
        // index past the last child.
        for (int i = 0; node.getChildAt(i, child); ++i)
            for (int a = 0; a < child->getAttributeCount(); ++a)
                sum += child->getAttributeAt(a)->second.size();
        // Keeps the compiler from dropping the loops as unused work. Item 12 adds 5 to the sum,
        // two digits of id and one character each for a, b and c.
        benchmark::DoNotOptimize(sum);
    }
}

void referenceIterated(benchmark::State& state)
{
    const Engine::cXML& node = wideNode();
    for (auto _ : state) {
        size_t sum = 0;
        for (const auto& entry : node.getChildrenMap())
            for (const auto& attribute : entry.second->getAttributes())
                sum += attribute.second.size();
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(engineIndexed)->Name("children/indexed")->Unit(benchmark::kMillisecond);
BENCHMARK(referenceIterated)->Name("children/iterator")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return qmbench::runRounds(argc, argv, {{"16k children by index", "children/indexed", "children/iterator"}});
}
