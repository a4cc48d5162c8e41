/*
 * Pins down how a cXML node behaves: child and attribute order, text, typed readers, queries,
 * copying and the stored forms. Documents are mostly parsed from short literals through parse(),
 * then read back through the accessors or flattened with describe() and compared as one string.
 * Children and attributes are expected in byte order of their names, with children of equal name
 * in document order. Many expected values below depend on that order.
 */
#include "xmlTestUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Engine;
using xmltest::describe;

namespace {

// Uses EXPECT because a function that returns a value can't use ASSERT. A parse error is therefore
// reported with its text, and the caller still gets the document as far as it was built.
std::unique_ptr<cXML> parse(const std::string& text)
{
    auto doc = std::make_unique<cXML>();
    std::string error;
    EXPECT_TRUE(doc->parseText(text.data(), text.size(), error)) << error;
    return doc;
}

} // namespace

// Upper case sorts before lower case, as 'B' is 0x42 and 'a' is 0x61. The two a nodes keep their
// order although c and B stand between them in the text.
TEST(XMLNode, ChildrenInByteOrderThenDocumentOrder)
{
    auto doc = parse("<r><a n='1'/><c/><B/><a n='2'/></r>");
    std::vector<std::string> order;
    std::string name;
    iXML* child = nullptr;
    for (int i = 0; doc->getChildAt(i, child, &name); ++i)
        order.push_back(name + toUtf8(child->getAttribute("n")));
    EXPECT_EQ(order, (std::vector<std::string> {"B", "a1", "a2", "c"}));
    // Four children give the indices 0 to 3. An index past the end or below zero returns false,
    // which is also what ends the loop above.
    EXPECT_FALSE(doc->getChildAt(4, child));
    EXPECT_FALSE(doc->getChildAt(-1, child));

    XMLNodeList list;
    EXPECT_EQ(doc->getChildren("a", list), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->getAttribute("n"), L"1");
    EXPECT_EQ(list[1]->getAttribute("n"), L"2");
    EXPECT_EQ(doc->getChildCountByName("a"), 2);
    EXPECT_EQ(doc->getChildCount(), 4);
    EXPECT_EQ(doc->countChildren(), 4);
    ASSERT_TRUE(doc->getChild("a", child));
    EXPECT_EQ(child->getAttribute("n"), L"1");

    cXML empty;
    EXPECT_FALSE(empty.getChildAt(0, child));
    EXPECT_EQ(child->getAttribute("n"), L"1") << "out parameter untouched on false";
}

// The order decides ids, frame order and mission indices all through the game:
// compare it against an independent stable sort over many random documents,
// names including upper case, digits, '_', '-', '.' and multi-byte UTF-8.
TEST(XMLNode, OrderMatchesStableByteSortOnRandomDocuments)
{
    const std::vector<std::string> names = {"a", "B", "ab", "a_", "a-b", "Z", "z", "item", "item2", "Item",
                                            "_x", "x.y", "\xC3\xA9", "\xC3\xA9t\xC3\xA9", "zz", "A1", "a1"};
    // The fixed seed makes each run build the same 200 documents, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        const int count = int(random() % 40);
        std::vector<std::pair<std::string, int>> expected;
        std::string text = "<root>";
        for (int i = 0; i < count; ++i) {
            const std::string& name = names[random() % names.size()];
            expected.emplace_back(name, i);
            // About a third of the elements get a nested child of their own name. It has no i
            // attribute and must not turn up among the root's children.
            text += "<" + name + " i='" + std::to_string(i) + "'>" + (random() % 3 == 0 ? "<" + name + "/>" : "")
                + "</" + name + ">";
        }
        text += "</root>";
        // The cast matters where char is signed: 0xC3 would be negative there and sort before 'A'.
        // A name that is a prefix of another comes first, so the order is a, a-b (0x2D), a_
        // (0x5F), ab.
        std::stable_sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) {
            return std::lexicographical_compare(x.first.begin(), x.first.end(), y.first.begin(), y.first.end(),
                                                [](char p, char q) { return (unsigned char)p < (unsigned char)q; });
        });
        auto doc = parse(text);
        std::vector<std::pair<std::string, int>> actual;
        // The i attribute holds the position in the text, so comparing the pairs checks the order
        // of names and the order among equal names at once.
        for (const auto& [tag, child] : doc->getChildrenMap())
            actual.emplace_back(tag, std::stoi(toUtf8(child->getAttribute("i"))));
        ASSERT_EQ(actual, expected) << text;

        // The same order survives copying and both stored forms.
        cXML copy;
        copy.copyFrom(*doc);
        EXPECT_EQ(describe(copy), describe(*doc));
        std::string binary;
        doc->writeBinary(binary, true);
        cXML fromBinary;
        std::string error;
        ASSERT_TRUE(fromBinary.parseBuffer(binary.data(), binary.size(), error)) << error;
        EXPECT_EQ(describe(fromBinary), describe(*doc));
        std::string written;
        // The caller supplies the root's tag. describe() leaves that tag out, so the trees compare
        // equal whatever name is used here.
        doc->write(written, 0, "root");
        EXPECT_EQ(describe(*parse(written)), describe(*doc));
    }
}

TEST(XMLNode, AddChildAppendsAfterSameNamedChildren)
{
    cXML doc;
    doc.addChild("b")->setAttribute("n", L"1");
    doc.addChild("a")->setAttribute("n", L"2");
    doc.addChild("b")->setAttribute("n", L"3");
    // The second b lands behind the first, and a moves to the front although it was added between
    // them.
    EXPECT_EQ(describe(doc), "[a{n=2},b{n=1},b{n=3}]");
    // Removing end() must change nothing; the next call then takes out a, the first child.
    doc.removeChild(doc.getChildrenMap().end());
    doc.removeChild(doc.childrenBegin());
    EXPECT_EQ(describe(doc), "[b{n=1},b{n=3}]");
    doc.clearChildren();
    EXPECT_EQ(doc.getChildCount(), 0);
}

TEST(XMLNode, TextKeepsAllCharacterData)
{
    // Character data on both sides of a child is joined into one text, with white space kept. In
    // a, "\n  " and "\n" become "\n  \n"; in c, "x" and "y&é" become "xy&é" once the entities are
    // decoded.
    auto doc = parse("<r><a>\n  <b/>\n</a><c>x<d/>y&amp;&#xE9;</c></r>");
    iXML* a = nullptr;
    ASSERT_TRUE(doc->getChild("a", a));
    EXPECT_EQ(a->getWString(), L"\n  \n");
    iXML* b = nullptr;
    ASSERT_TRUE(a->getChild("b", b));
    EXPECT_EQ(b->getWString(), L"");
    std::wstring text;
    ASSERT_TRUE(doc->getChildText("c", text));
    EXPECT_EQ(text, L"xy&\u00E9");
}

TEST(XMLNode, TypedReadersOfTheNodeText)
{
    auto doc = parse("<r><empty/><int> 42 </int><neg>-1</neg><hex>0x1F</hex><big>123456789012</big>"
                     "<f>2.5</f><v>3 4</v><v1>3</v1><b0>0</b0><b2>2</b2><word>true</word>"
                     "<red>FF0000</red><half>80FF0000</half><pre> 0x80000000</pre><bad>#FF</bad><long>FFFFFFFFF</long></r>");
    auto node = [&](const char* name) {
        iXML* n = nullptr;
        EXPECT_TRUE(doc->getChild(name, n)) << name;
        return n;
    };
    // An element without text reads as zero or false in these readers instead of failing.
    EXPECT_EQ(node("empty")->getInt(), 0);
    EXPECT_EQ(node("empty")->getFloat(), 0.0f);
    EXPECT_EQ(node("empty")->getVector2(), Vector2(0, 0));
    EXPECT_FALSE(node("empty")->getBool());
    EXPECT_EQ(node("int")->getInt(), 42);
    EXPECT_EQ(node("int")->getLong(), 42);
    // -1 wraps to 2^32 - 1 when read as unsigned.
    EXPECT_EQ(node("neg")->getUInt(), 4294967295u);
    // getULong understands the 0x prefix (0x1F = 31), while getInt gives 0 for the same text.
    EXPECT_EQ(node("hex")->getULong(), 31u);
    EXPECT_EQ(node("hex")->getInt(), 0);
    EXPECT_EQ(node("big")->getInt64(), 123456789012LL);
    // 123456789012 is above the int32_t maximum of 2147483647. getInt then returns 0, neither a
    // clamped value nor the low bits.
    EXPECT_EQ(node("big")->getInt(), 0);
    EXPECT_EQ(node("f")->getDouble(), 2.5);
    EXPECT_EQ(node("v")->getVector2(), Vector2(3, 4));
    // A missing second component reads as 0.
    EXPECT_EQ(node("v1")->getVector2(), Vector2(3, 0));
    // getBool goes by the number: 2 is true, and the word "true" is false.
    EXPECT_FALSE(node("b0")->getBool());
    EXPECT_TRUE(node("b2")->getBool());
    EXPECT_FALSE(node("word")->getBool());

    // Six digits set red, green and blue and leave alpha at 0, so FF0000 is a red with no opacity.
    // Eight digits begin with alpha: 80FF0000 has alpha 0x80 = 128, scaled by the same float
    // factor so that the comparison can be exact.
    EXPECT_EQ(node("red")->getColor(), DXColor(1, 0, 0, 0));
    EXPECT_EQ(node("half")->getColor().a, 128 * 0.003921569f);
    // Leading space and a 0x prefix are accepted, but a '#' or a ninth digit makes the whole
    // colour zero.
    EXPECT_EQ(node("pre")->getColor().toARGB(), 0x80000000u);
    EXPECT_EQ(node("bad")->getColor(), DXColor(0, 0, 0, 0));
    EXPECT_EQ(node("long")->getColor(), DXColor(0, 0, 0, 0));

    int32_t i = 7;
    EXPECT_TRUE(doc->getChildValue("int", i));
    EXPECT_EQ(i, 42);
    // A missing child returns false and leaves the variable as it was, so callers can set a
    // default beforehand.
    EXPECT_FALSE(doc->getChildValue("missing", i));
    EXPECT_EQ(i, 42);
    uint32_t u = 0;
    // The unsigned overload reads hexadecimal like getULong does.
    EXPECT_TRUE(doc->getChildValue("hex", u));
    EXPECT_EQ(u, 31u);
    float f = 1;
    EXPECT_TRUE(doc->getChildValue("f", f));
    EXPECT_EQ(f, 2.5f);
    bool flag = false;
    EXPECT_TRUE(doc->getChildValue("b2", flag));
    EXPECT_TRUE(flag);
    DXColor colour;
    EXPECT_TRUE(doc->getChildValue("red", colour));
    EXPECT_EQ(colour.r, 1.0f);
    Vector2 v;
    EXPECT_TRUE(doc->getChildValue("v", v));
    EXPECT_EQ(v, Vector2(3, 4));
}

TEST(XMLNode, NarrowTextIsUtf8)
{
    auto doc = parse("<r><e>\xC3\xA9</e></r>");
    std::string narrow;
    ASSERT_TRUE(doc->getChildText("e", narrow));
    EXPECT_EQ(narrow, "\xC3\xA9");
    iXML* e = nullptr;
    ASSERT_TRUE(doc->getChild("e", e));
    // The two bytes C3 A9 decode to the single wide character 0xE9.
    EXPECT_EQ(e->getWString(), std::wstring(1, wchar_t(0xE9)));
    EXPECT_EQ(e->getString(), "\xC3\xA9") << "the narrow code page here is UTF-8";
    EXPECT_FALSE(doc->getChildText("missing", narrow));
    EXPECT_EQ(narrow, "\xC3\xA9");
}

TEST(XMLNode, Attributes)
{
    auto doc = parse("<r b='2' a='1' B='0'/>");
    EXPECT_EQ(doc->getAttribute("a"), L"1");
    EXPECT_EQ(doc->getAttribute(std::string("b")), L"2");
    const std::wstring& none1 = doc->getAttribute("x");
    const std::wstring& none2 = doc->getAttribute("y");
    EXPECT_TRUE(none1.empty());
    // Unknown names share one empty string. The returned reference can thus be kept after the
    // call, as it is not bound to a temporary.
    EXPECT_EQ(&none1, &none2);
    EXPECT_EQ(doc->getAttributeCount(), 3);
    EXPECT_EQ(doc->getAttributeAt(0)->first, "B");
    EXPECT_EQ(doc->getAttributeAt(2)->first, "b");
    // A position outside 0 to 2 gives end(), which must be checked before it is dereferenced.
    EXPECT_EQ(doc->getAttributeAt(3), doc->getAttributes().end());
    EXPECT_EQ(doc->getAttributeAt(-1), doc->getAttributes().end());
    EXPECT_EQ(doc->attributesBegin()->first, "B");
}

// Indexed access keeps positions between calls: every change of the children
// or attributes (building, removing, copying, parsing over inherited nodes)
// must show in the next indexed read.
TEST(XMLNode, IndexedAccessFollowsEveryChange)
{
    // Reads by index alone: each child as its tag, its n value and a space, then each attribute as
    // '@' and its name. A child without n adds just its tag.
    auto names = [](const cXML& node) {
        std::string out;
        std::string name;
        iXML* child = nullptr;
        for (int i = 0; node.getChildAt(i, child, &name); ++i)
            out += name + toUtf8(child->getAttribute("n")) + " ";
        for (int i = 0; i < node.getAttributeCount(); ++i)
            out += "@" + node.getAttributeAt(i)->first;
        return out;
    };
    cXML node;
    node.addChild("b");
    node.setAttribute("y", L"1");
    // This read comes before further changes on purpose: positions remembered here would be out of
    // date after the next addChild.
    EXPECT_EQ(names(node), "b @y");
    node.addChild("a")->setAttribute("n", L"1");
    node.addChild("a")->setAttribute("n", L"2");
    node.setAttribute("x", L"1");
    EXPECT_EQ(names(node), "a1 a2 b @x@y");
    node.removeChild(node.childrenBegin());
    EXPECT_EQ(names(node), "a2 b @x@y");

    cXML copy;
    copy.addChild("z");
    // Indexes z first, so that copyFrom has old positions to replace. The copy takes the place of
    // the former children and does not merge with them.
    EXPECT_EQ(names(copy), "z ");
    copy.copyFrom(node);
    EXPECT_EQ(names(copy), "a2 b @x@y");
    copy.clearChildren();
    EXPECT_EQ(names(copy), "@x@y");

    // A removal and an added attribute while parsing over an inherited node.
    auto doc = parse("<r><base q='1'><a n='1'/><b/></base><d copy='base' w='2'><a remove=''/></d></r>");
    iXML* derived = nullptr;
    ASSERT_TRUE(doc->getChild("d", derived));
    // d inherits q, a and b from base. Its own w is added, and the remove entry takes the
    // inherited a away.
    EXPECT_EQ(names(*static_cast<cXML*>(derived)), "b @q@w");
}

TEST(XMLNode, FindChildrenAndDescendants)
{
    auto doc = parse("<r><item id='7' k='x'/><item id='07'/><item/><y><x n='2'/></y><x n='1'/></r>");
    XMLNodeList found;
    // Values are compared as text, so id 07 does not match 7. The result is 0 although one node
    // was found, so the matches are read from the list.
    EXPECT_EQ(doc->findChildren("item", {{"id", L"7"}}, found), 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->getAttribute("k"), L"x");
    found.clear();
    // Empty criteria match each item, with or without an id.
    doc->findChildren("item", {}, found);
    EXPECT_EQ(found.size(), 3u);

    // Results are appended behind what the list already holds, and the returned 3 includes this
    // null entry. The direct child n=1 comes before the nested n=2, although the nested one stands
    // first in the text.
    XMLNodeList xs {nullptr};
    EXPECT_EQ(doc->findDescendants("x", xs), 3);
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_EQ(xs[1]->getAttribute("n"), L"1");
    EXPECT_EQ(xs[2]->getAttribute("n"), L"2");
}

TEST(XMLNode, ReleaseKeepsTheDocument)
{
    cXML doc;
    iXML& asXml = doc;
    iResource& asResource = doc;
    // The document lives on the stack, so release() through either base must report success
    // without deleting it. The use count stays at 1.
    EXPECT_TRUE(asXml.release());
    EXPECT_TRUE(asResource.release());
    EXPECT_EQ(doc.getUseCount(), 1);
    EXPECT_EQ(doc.getType(), RESOURCE_XML);
    EXPECT_TRUE(doc.getName().empty());
}

TEST(XMLNode, DumpWritesTheTreeToTheLog)
{
    auto doc = parse("<r a='1'><c b='\xC3\xA9'/></r>");
    xmltest::cLogCapture capture;
    doc->dump();
    // The totals cover what lies below the root: c and its b. The root is written as "root", not
    // with its parsed tag r.
    EXPECT_EQ(capture.lines(), (std::vector<std::string> {"Total tags=1  attributes=1",
                                                          "<?xml version='1.0' encoding='utf-8'?><root", "a='1'", ">",
                                                          "<c ", "b='\xC3\xA9'", ">", "</c>", "</root>",
                                                          "- End of xml dump -------------"}));
}

// Attribute sets a caller builds (query criteria) behave as a map.
TEST(XMLNode, AttributeSetsHaveMapSemantics)
{
    XMLAttributes set {{"b", L"1"}, {"\xC3\xA9", L"2"}, {"B", L"3"}, {"b", L"4"}};
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set.entryAt(0).first, "B");
    EXPECT_EQ(set.entryAt(2).first, "\xC3\xA9"); // bytes above 0x7F sort last
    EXPECT_EQ(set.find("b")->second, L"1");       // of equal names the first counts
    // Unlike building from a list, where the first of two equal names wins, this replaces the
    // value: b goes from 1 to 5. The new name a is inserted.
    set.insert_or_assign("b", L"5");
    set.insert_or_assign("a", L"6");
    EXPECT_EQ(set.find("b")->second, L"5");
    EXPECT_EQ(set.count("a"), 1u);
    EXPECT_EQ(set.count("c"), 0u);
    EXPECT_EQ(set.find("c"), set.end());
}
