// Text and binary XML readers on arbitrary bytes. Whatever a reader accepts
// must survive the binary form unchanged, and a tree read from text must
// survive the text writer with the same attributes.
#include "cXML.h"
#include "log.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Engine;

namespace {

std::string shape(const iXML& node)
{
    std::string out = "{";
    for (const auto& [name, value] : node.getAttributes())
        out += name + "=" + std::to_string(value.size()) + ":" + std::string(value.begin(), value.end()) + ";";
    out += "}[";
    for (const auto& [tag, child] : node.getChildrenMap())
        out += tag + shape(*child) + ",";
    return out + "]";
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool setUp()
{
    setLogSink([](std::string_view, std::string_view) {});
    cXML::setFileReader([](const std::string&, std::string&) { return false; });
    // Another file: a small fixed document for "lib.xml", nothing for the rest.
    cXML::setDocumentSource([](const std::string& path) -> iXML* {
        static cXML* library = [] {
            static const char text[] = "<lib a='1'><x b='2'><y/></x><x c='3'/></lib>";
            return new cXML(text, sizeof text - 1);
        }();
        return path == "lib.xml" ? library : nullptr;
    });
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;

    cXML doc;
    std::string error;
    const bool parsed = doc.parseBuffer(reinterpret_cast<const char*>(data), size, error);
    check(parsed || !error.empty());

    std::string binary;
    doc.writeBinary(binary, true);
    cXML again;
    check(again.parseBuffer(binary.data(), binary.size(), error));
    std::string binaryAgain;
    again.writeBinary(binaryAgain, true);
    check(binary == binaryAgain);

    std::string text;
    doc.write(text, 0, "root");
    if (parsed && size > 0 && data[0] != '>') {
        cXML fromText;
        check(fromText.parseText(text.data(), text.size(), error));
        check(shape(fromText) == shape(doc));
    }
    return 0;
}
