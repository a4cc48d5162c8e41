// Text XML loading: the engine's document against a bare expat parse into a
// plain tree, on the same generated layout file (about 2.3 MB, 20k elements).
#include "benchRounds.h"

#include "cXML.h"

#include <expat.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A layout file shaped like the game's: screens of nested controls, each
// with a handful of attributes, indented four spaces per level.
const std::string& layoutText()
{
    // Generated once from a fixed seed, so both loaders parse the same bytes on every run.
    static const std::string text = [] {
        std::string out = "<?xml version='1.0' encoding='utf-8'?>\n<layout version=\"3\">\n";
        unsigned seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFF;
        };
        // Starts at 1 to count the layout element itself.
        int elements = 1;
        // Each loop checks the same limit, so the count stops at exactly 20106. A full screen is 1
        // + 40 * 4 = 161 elements; 124 of them and the root make 19965, and the last screen takes
        // the remaining 141 with 35 controls.
        for (int screen = 0; elements < 20106; ++screen) {
            out += "    <screen name=\"screen_" + std::to_string(screen) + "\" background=\"data/ui/bg_" +
                   std::to_string(screen % 17) + ".png\" music=\"data/music/theme_" + std::to_string(screen % 5) +
                   ".ogg\">\n";
            ++elements;
            for (int c = 0; c < 40 && elements < 20106; ++c) {
                out += "        <control name=\"button_" + std::to_string(c) + "\" type=\"button\" x=\"" +
                       std::to_string(next() % 800) + "\" y=\"" + std::to_string(next() % 600) +
                       "\" width=\"120\" height=\"32\" texture=\"data/ui/atlas_" + std::to_string(next() % 9) +
                       ".png\" colour=\"0xFFE0C080\" font=\"data/fonts/title.fnt\" tooltip=\"Tooltip text number " +
                       std::to_string(next()) + "\">\n";
                ++elements;
                // The states count themselves in the loop header. Their offsets come out as 0;0,
                // 1;2 and 2;4.
                for (int s = 0; s < 3 && elements < 20106; ++s, ++elements)
                    out += "            <state name=\"" + std::string(s == 0 ? "normal" : s == 1 ? "hover" : "pressed") +
                           "\" frame=\"" + std::to_string(next() % 64) + "\" offset=\"" + std::to_string(s) + ";" +
                           std::to_string(s * 2) + "\"/>\n";
                out += "        </control>\n";
            }
            out += "    </screen>\n";
        }
        out += "</layout>\n";
        return out;
    }();
    return text;
}

// The reference: what any program does with expat to keep a document.
struct sRefNode {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<std::unique_ptr<sRefNode>> children;
};

// The state passed to the expat callbacks. The stack holds the open elements from the root down,
// as plain pointers into the tree; they stay valid while a children vector grows because each
// child is allocated on its own.
struct sRefParse {
    sRefNode root;
    std::vector<sRefNode*> stack;
};

void XMLCALL refStart(void* user, const XML_Char* name, const XML_Char** attributes)
{
    auto* parse = static_cast<sRefParse*>(user);
    sRefNode* node = &parse->root;
    // An empty stack means this is the document element, which fills root itself; any other
    // element becomes the last child of the innermost open one.
    if (!parse->stack.empty()) {
        parse->stack.back()->children.push_back(std::make_unique<sRefNode>());
        node = parse->stack.back()->children.back().get();
    }
    node->name = name;
    // Expat passes names and values alternately in one array that ends with a null name, hence the
    // step of two.
    for (const XML_Char** a = attributes; a[0]; a += 2)
        node->attributes.emplace_back(a[0], a[1]);
    parse->stack.push_back(node);
}

void XMLCALL refEnd(void* user, const XML_Char*)
{
    // Expat reports an end only for the innermost open element, so the top of the stack is the one
    // that closes.
    static_cast<sRefParse*>(user)->stack.pop_back();
}

void XMLCALL refText(void* user, const XML_Char* text, int length)
{
    auto* parse = static_cast<sRefParse*>(user);
    // Expat may deliver one run of text in several pieces, without a terminator, so each is
    // appended by length. The indentation between tags arrives here too and is kept in the
    // enclosing element.
    if (!parse->stack.empty())
        parse->stack.back()->text.append(text, size_t(length));
}

void referenceLoad(benchmark::State& state)
{
    const std::string& text = layoutText();
    for (auto _ : state) {
        // Created anew in each iteration, so freeing the tree is part of the time, as it is for
        // the engine's document.
        sRefParse parse;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &parse);
        XML_SetElementHandler(parser, refStart, refEnd);
        XML_SetCharacterDataHandler(parser, refText);
        // XML_TRUE marks this as the final piece: the whole text goes in with one call, and an
        // unclosed element would be an error.
        if (XML_Parse(parser, text.data(), int(text.size()), XML_TRUE) != XML_STATUS_OK)
            state.SkipWithError("reference parse failed");
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(parse.root.children.size());
    }
    // Lets the library report bytes per second beside the time per load.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void engineLoad(benchmark::State& state)
{
    const std::string& text = layoutText();
    for (auto _ : state) {
        Engine::cXML document;
        std::string error;
        if (!document.parseBuffer(text.data(), text.size(), error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(document.getChildCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace

BENCHMARK(engineLoad)->Name("xml_load/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(referenceLoad)->Name("xml_load/expat_tree")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Besides printing the size, this call generates the text before the benchmarks start.
    std::printf("layout file: %zu bytes\n", layoutText().size());
    return qmbench::runRounds(argc, argv, {{"text XML load", "xml_load/engine", "xml_load/expat_tree"}});
}
