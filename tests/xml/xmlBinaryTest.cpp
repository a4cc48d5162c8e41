/*
 * Checks the binary form of an XML document byte by byte, its reader against damaged input, and
 * the text writer. Most binary tests build a tree, turn it into bytes with toBinary and read those
 * or altered bytes back through parseBuffer. A node is stored as attribute count, attributes,
 * child count, children and text. Counts and lengths take four bytes, low byte first, and the
 * document starts with a '>' marker. The writer tests compare exact text or parse it again and
 * compare the trees.
 */
#include "iFile.h"
#include "xmlTestUtils.h"

#include <gtest/gtest.h>

#include <random>

using namespace Engine;
using xmltest::describe;

namespace {

std::string bytes(std::initializer_list<unsigned char> b) { return std::string(b.begin(), b.end()); }

std::string toBinary(const cXML& doc)
{
    std::string out;
    doc.writeBinary(out, true);
    return out;
}

// A stream that keeps what is written; optionally accepts only `limit` bytes.
class cMemoryStream : public iFile {
public:
    int32_t getSize() override { return int32_t(data.size()); }
    // Seeking fails and reading yields nothing, so a writer that passes with this stream works
    // strictly forwards.
    int32_t seek(int32_t, int) override { return -1; }
    uint32_t read(void*, uint32_t) override { return 0; }
    uint32_t write(const void* buffer, uint32_t count) override
    {
        // Takes what still fits below limit and reports it, as a full disk would. With limit 10, 8
        // bytes held and 5 offered, 2 are taken. The inner min keeps the subtraction from wrapping
        // when data is already longer than limit.
        const uint32_t taken = std::min<uint32_t>(count, uint32_t(limit - std::min(limit, data.size())));
        data.append(static_cast<const char*>(buffer), taken);
        return taken;
    }
    void close() override {}

    std::string data;
    size_t limit = size_t(-1);
};

// Builds a tree from awkward parts: a non-ASCII attribute name, a surrogate pair, a zero character
// inside a value, names that differ only in case and an empty element name. Text lengths grow as i
// * textScale, so with 300 they run from 0 to 1200 characters.
std::unique_ptr<cXML> richDocument(size_t textScale = 300)
{
    auto doc = std::make_unique<cXML>();
    doc->setAttribute("name", L"top");
    doc->setAttribute("\xC3\xA9", std::wstring {wchar_t(0xD83D), wchar_t(0xDE00), wchar_t(0xFFFF), wchar_t(0)});
    doc->setText(L"root text");
    for (int i = 0; i < 5; ++i) {
        cXML* item = doc->addChild(i % 2 ? "item" : "Item");
        item->setAttribute("id", std::to_wstring(i));
        item->setText(std::wstring(size_t(i) * textScale, wchar_t(L'a' + i)));
        item->addChild("sub")->addChild("leaf")->setAttribute("x", L"\"&<>'");
    }
    doc->addChild("");
    return doc;
}

} // namespace

// An empty node is three zero fields: attribute count, child count and text length. Name lengths
// count bytes, but value and text lengths count 16-bit units: "b" has length 1 and takes two
// bytes, and 0x20AC is stored as AC 20. A node's text follows its children, so the last four bytes
// of the nested case belong to the root.
TEST(XMLBinary, ExactBytes)
{
    cXML empty;
    EXPECT_EQ(toBinary(empty), ">" + std::string(12, '\0'));

    cXML one;
    one.setAttribute("a", L"b");
    EXPECT_EQ(toBinary(one), bytes({0x3E, 1, 0, 0, 0, 1, 0, 0, 0, 0x61, 1, 0, 0, 0, 0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    cXML nested;
    nested.addChild("c")->setText(std::wstring(1, wchar_t(0x20AC)));
    EXPECT_EQ(toBinary(nested),
              bytes({0x3E, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'c', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xAC, 0x20, 0,
                     0, 0, 0}));
}

TEST(XMLBinary, WriteReadWriteGivesTheSameBytes)
{
    const auto doc = richDocument();
    const std::string first = toBinary(*doc);
    cXML read;
    std::string error;
    ASSERT_TRUE(read.parseBuffer(first.data(), first.size(), error)) << error;
    EXPECT_TRUE(toBinary(read) == first);
    EXPECT_EQ(describe(read, true), describe(*doc, true));
    cXML again;
    // The return value is the number of bytes consumed, which must be the whole input with nothing
    // left over.
    EXPECT_EQ(cXML::parseBinary(again, first.data(), first.size(), true, error), first.size());

    cMemoryStream stream;
    EXPECT_TRUE(read.writeBinary(&stream, true));
    EXPECT_EQ(stream.data.size(), first.size());
    EXPECT_TRUE(stream.data == first);
    cMemoryStream full;
    // One byte short of what is needed, so that only the very end of the output is refused.
    full.limit = first.size() - 1;
    EXPECT_FALSE(read.writeBinary(&full, true)) << "a short write is reported";
}

// Two attributes are both named "a", with the values "1" and "2". The document is still accepted,
// and the second value is ignored.
TEST(XMLBinary, DuplicateAttributeKeepsTheFirstValue)
{
    const std::string data = bytes({0x3E, 2, 0, 0, 0, 1, 0, 0, 0, 'a', 1, 0, 0, 0, '1', 0, 1, 0, 0, 0, 'a', 1, 0, 0, 0,
                                    '2', 0, 0, 0, 0, 0, 0, 0, 0, 0});
    cXML doc;
    std::string error;
    ASSERT_TRUE(doc.parseBuffer(data.data(), data.size(), error)) << error;
    EXPECT_EQ(doc.getAttribute("a"), L"1");
}

// Every prefix of a valid document is a truncated document: each must fail
// with the last-error text set and read nothing past its end (ASan watches;
// the copy is exactly as long as the prefix).
TEST(XMLBinary, TruncatedDocumentsFailCleanly)
{
    const std::string full = toBinary(*richDocument(3));
    // Starts at 1 because an empty file counts as an empty document and not as an error. A text
    // scale of 3 keeps the document small, since every prefix is parsed in full.
    for (size_t length = 1; length < full.size(); ++length) {
        xmltest::cDocumentWorld world;
        world.files["b.xml"] = full.substr(0, length);
        xmltest::cLogCapture capture;
        cXML doc("b.xml");
        ASSERT_NE(getLastError().find("Unexpected end of source"), std::string::npos) << length;
        ASSERT_NE(getLastError().find(", filename: b.xml"), std::string::npos) << length;
        ASSERT_TRUE(capture.contains("(EE) XML error: ")) << length;
    }
}

// Each case declares more than the data holds. The largest 32-bit count must be refused by
// comparing it with the bytes that remain, before anything is allocated for it. With an odd byte
// left, one declared character needs two bytes and only one is there.
TEST(XMLBinary, InconsistentCountsFailCleanly)
{
    const std::string z4(4, '\0');
    const std::string ff4(4, '\xFF');
    const struct {
        const char* title;
        std::string data;
        const char* reason;
    } cases[] = {
        {"attribute count beyond the data", ">" + ff4 + z4 + z4, "(attribute count)"},
        {"child count beyond the data", ">" + z4 + ff4 + z4, "(child count)"},
        {"name length beyond the data", ">" + bytes({1, 0, 0, 0}) + ff4 + std::string(8, 'x'), "Unexpected end"},
        {"wide length beyond the data", ">" + bytes({1, 0, 0, 0, 0, 0, 0, 0}) + bytes({9, 0, 0, 0}) + "ab",
         "Unexpected end"},
        {"wide length with an odd byte left", ">" + z4 + z4 + bytes({1, 0, 0, 0}) + "a", "Unexpected end"},
        {"only the marker", ">", "Unexpected end"},
        {"marker and text", ">garbage", "Unexpected end"},
    };
    for (const auto& c : cases) {
        cXML doc;
        // A reference to the shared last-error text, which parseBuffer then fills directly.
        std::string& error = getLastError();
        EXPECT_FALSE(doc.parseBuffer(c.data.data(), c.data.size(), error)) << c.title;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.title << ": " << error;
    }
}

TEST(XMLBinary, DeepNestingIsRefused)
{
    std::string data = ">";
    for (int i = 0; i < 1000; ++i)
        data += bytes({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'n'});
    // Completes the document: 12 zero bytes for the innermost node and a 4-byte text length for
    // each of its 1000 ancestors. Nothing is cut short, so the depth alone must cause the refusal.
    data += std::string(12 + 1000 * 4, '\0');
    cXML doc;
    std::string error;
    EXPECT_FALSE(doc.parseBuffer(data.data(), data.size(), error));
    EXPECT_NE(error.find("nested too deep"), std::string::npos) << error;
}

TEST(XMLBinary, RandomCorruptionNeverReadsPastTheEnd)
{
    const std::string valid = toBinary(*richDocument());
    // The fixed seed makes every run try the same 1000 inputs, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 1000; ++round) {
        std::string data = valid.substr(0, 1 + random() % valid.size());
        for (int flips = 1 + int(random() % 4); flips > 0; --flips)
            data[1 + random() % (data.size() > 1 ? data.size() - 1 : 1) % data.size()] = char(random());
        // A copy of exactly the data's size has no terminating zero behind it, so a memory checker
        // can notice a read of even one byte too many.
        std::vector<char> exact(data.begin(), data.end());
        cXML doc;
        std::string error;
        // Damage may hit only characters of a text and leave the document readable, so success is
        // accepted. A failure must come with a message.
        if (!doc.parseBuffer(exact.data(), exact.size(), error)) {
            EXPECT_FALSE(error.empty());
        }
    }
}

// Attributes and children come out in name order, not in the order they were added: a before b, c
// before z. An element without children closes itself even if it has text, because text is not
// written at all. Each level indents by four spaces.
TEST(XMLWriter, TextLayout)
{
    cXML top;
    top.setAttribute("b", L"2");
    top.setAttribute("a", L"1");
    top.setText(L"never written");
    std::string out;
    top.write(out, 0, "root");
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root a=\"1\" b=\"2\"/>\n");

    cXML doc;
    doc.addChild("z");
    cXML* c = doc.addChild("c");
    c->setAttribute("k", L"v");
    c->addChild("d")->addChild("e");
    out.clear();
    doc.write(out, 0, "root");
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                   "<root>\n"
                   "    <c k=\"v\">\n"
                   "        <d>\n"
                   "            <e/>\n"
                   "        </d>\n"
                   "    </c>\n"
                   "    <z/>\n"
                   "</root>\n");

    cMemoryStream stream;
    EXPECT_TRUE(doc.write(&stream, 0, "root"));
    EXPECT_EQ(stream.data, out);

    xmltest::cLogCapture capture;
    out.clear();
    // A negative level is refused as a whole: not even the XML header is written, and the failed
    // condition is logged.
    doc.write(out, -1, "root");
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(capture.contains("_level >= 0"));
}

// An XML parser turns a raw tab or line break in an attribute value into a space, so these must go
// out as character references to come back unchanged.
TEST(XMLWriter, EscapedValuesSurviveAReadBack)
{
    const std::wstring values[] = {
        L"say \"hi\" & 'bye'",
        L"<tag attr=\"x\">&amp;</tag>",
        L"tab\there\nline\r\nend  two  spaces",
        std::wstring {L'x', wchar_t(0xE9), wchar_t(0x20AC), wchar_t(0xD83D), wchar_t(0xDE00)},
    };
    cXML doc;
    int i = 0;
    // All four elements share the name "v", so the lookup by position below also proves that
    // children of equal name keep their order.
    for (const auto& value : values)
        doc.addChild("v")->setAttribute("k" + std::to_string(i++), value);
    std::string text;
    doc.write(text, 0, "root");
    EXPECT_NE(text.find("say &quot;hi&quot; &amp; &apos;bye&apos;"), std::string::npos) << text;
    cXML read;
    std::string error;
    ASSERT_TRUE(read.parseText(text.data(), text.size(), error)) << error << "\n" << text;
    EXPECT_EQ(describe(read), describe(doc));
    XMLNodeList nodes;
    read.getChildren("v", nodes);
    ASSERT_EQ(nodes.size(), 4u);
    for (size_t k = 0; k < nodes.size(); ++k)
        EXPECT_EQ(nodes[k]->getAttribute("k" + std::to_string(k)), values[k]) << k;
}

// Of the five units, 1 and 0xFFFE vanish because XML does not allow them. The lone surrogate
// 0xDC00 comes back as the replacement character 0xFFFD, which leaves three.
TEST(XMLWriter, UnwritableCharactersAreDropped)
{
    cXML doc;
    doc.setAttribute("k", std::wstring {L'a', wchar_t(1), wchar_t(0xFFFE), L'b', wchar_t(0xDC00)});
    std::string text;
    doc.write(text, 0, "root");
    cXML read;
    std::string error;
    ASSERT_TRUE(read.parseText(text.data(), text.size(), error)) << error;
    EXPECT_EQ(read.getAttribute("k"), (std::wstring {L'a', L'b', wchar_t(0xFFFD)}));
}
