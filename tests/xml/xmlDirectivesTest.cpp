/*
 * Checks the copy and remove directives that the XML reader carries out while it parses, and the
 * ways to open a document. Most tests put files into a document world, open one of them by name
 * and compare the resulting tree with the string that describe gives. A copy path names a node of
 * the same document or, after "file.xml|", one of another file, which the world then supplies.
 * Errors are read from the last-error text and from captured log lines, so the capture has to
 * exist before the document is opened.
 */
#include "xmlTestUtils.h"

#include <gtest/gtest.h>

using namespace Engine;
using xmltest::describe;

namespace {

// One row of the table below. The text is opened as main.xml, with otherFiles present beside it.
struct sDirectiveCase {
    const char* title;
    std::map<std::string, std::string> otherFiles;
    std::string text;
    std::string expected; // describe() of the document, texts included
    std::string error;    // expected last-error text; empty for a well-formed document
    std::string logged;   // a part of some log line, or empty
};

// The node that most cases copy. It has two children of the same name, the second with a child of
// its own, so that merging by position and at depth can be seen.
const char* const kBase = "<base a='1' b='1'><item id='1' v='a'/><item id='2' v='b'><deep x='1'/></item><other/></base>";

// Puts rest after the base node, because a copy within a document finds only nodes that were
// parsed before it.
std::string withBase(const std::string& rest)
{
    return std::string("<r>") + kBase + rest + "</r>";
}

// The describe form is the name, attributes in braces, text in quotes and children in brackets,
// with children sorted by name. The table uses this string while it is being built, so it must
// stay defined above it.
const std::string kBaseDescribed = "base{a=1,b=1}[item{id=1,v=a},item{id=2,v=b}[deep{x=1}],other]";

// A copy brings attributes and children, but no text. Child elements are then matched to inherited
// ones by their position in a run of equal names: the second item in a row meets the second
// inherited item, and any other name starts the run again at 0. So item, other, item changes the
// first inherited item twice. A position with no inherited partner appends a new child, while a
// remove that finds a partner drops all children of that name.
const sDirectiveCase kCases[] = {
    {"copy within the document", {}, withBase("<d copy='base'/>"),
     "[" + kBaseDescribed + ",d{a=1,b=1}[item{id=1,v=a},item{id=2,v=b}[deep{x=1}],other]]", "", ""},
    {"separators in the node path do no harm", {}, withBase("<d copy='\\base//item/'/>"),
     "[" + kBaseDescribed + ",d{id=1,v=a}]", "", ""},
    {"copy of a deeper node", {}, withBase("<d copy='base/item'/>"), "[" + kBaseDescribed + ",d{id=1,v=a}]", "", ""},
    {"copy of another file's root: attributes and children, not its text",
     {{"other.xml", "<top k='v'>text<x>inner</x></top>"}}, "<r><d copy='other.xml|'>own</d></r>",
     "[d{k=v}'own'[x]]", "", ""},
    {"copy of a node in another file", {{"other.xml", "<top><x><y z='1'/></x></top>"}},
     "<r><d copy='other.xml|x/y'/></r>", "[d{z=1}]", "", ""},
    {"own attributes override copied ones, the others stay", {}, withBase("<d copy='base' a='2' c='3'/>"),
     "[" + kBaseDescribed + ",d{a=2,b=1,c=3}[item{id=1,v=a},item{id=2,v=b}[deep{x=1}],other]]", "", ""},
    {"elements merge with inherited children by run position", {},
     withBase("<d copy='base'><item v='X'/><item v='Y'><deep y='2'/></item></d>"),
     "[" + kBaseDescribed + ",d{a=1,b=1}[item{id=1,v=X},item{id=2,v=Y}[deep{x=1,y=2}],other]]", "", ""},
    {"an element of another name restarts the run", {},
     withBase("<d copy='base'><item v='X'/><other o='1'/><item v='Z'/></d>"),
     "[" + kBaseDescribed + ",d{a=1,b=1}[item{id=1,v=Z},item{id=2,v=b}[deep{x=1}],other{o=1}]]", "", ""},
    {"children beyond the inherited ones are appended", {},
     withBase("<d copy='base'><item/><item/><item v='new'/><fresh/></d>"),
     "[" + kBaseDescribed + ",d{a=1,b=1}[fresh,item{id=1,v=a},item{id=2,v=b}[deep{x=1}],item{v=new},other]]", "",
     ""},
    {"remove with a match drops every child of that name", {},
     withBase("<d copy='base'><item/><item remove='no matter'><ignored/>text</item></d>"),
     "[" + kBaseDescribed + ",d{a=1,b=1}[other]]", "", ""},
    {"remove takes no position: the next element starts again at 0", {},
     withBase("<d copy='base'><item remove=''/><item v='N'/></d>"),
     "[" + kBaseDescribed + ",d{a=1,b=1}[item{v=N},other]]", "", ""},
    {"remove without a match changes nothing", {},
     withBase("<d copy='base'><item/><item/><item remove='1'/><item v='N'/></d>"),
     "[" + kBaseDescribed + ",d{a=1,b=1}[item{id=1,v=a},item{id=2,v=b}[deep{x=1}],item{v=N},other]]", "", ""},
    {"remove under a parent that is not inherited has no effect", {}, "<r><p><item remove='1' a='1'>t</item></p></r>",
     "[p[item{a=1}'t']]", "", ""},
    {"removed children of a new node are not searched", {},
     withBase("<d copy='base'><fresh><item remove='1'/></fresh></d>"),
     "[" + kBaseDescribed + ",d{a=1,b=1}[fresh[item],item{id=1,v=a},item{id=2,v=b}[deep{x=1}],other]]", "", ""},
    {"merged text is appended to an inherited node's empty text", {},
     "<r><base>base text<item>item text</item></base><d copy='base'>d<item>merged</item></d></r>",
     "[base'base text'[item'item text'],d'd'[item'merged']]", "", ""},
    {"copy on the root element from another file", {{"other.xml", "<top k='v'><item n='1'/></top>"}},
     "<r copy='other.xml|' own='1'><item n='2'/><item n='3'/></r>", "{k=v,own=1}[item{n=2},item{n=3}]", "", ""},
    {"a later node of this document is not there yet", {}, "<r><d copy='later'/><later a='1'/></r>",
     "[d,later{a=1}]", "", "currrentXML"},
    {"a missing step in the node path", {}, withBase("<d copy='base/none' k='1'/>"),
     "[" + kBaseDescribed + ",d{k=1}]", "", "not found"},
    {"a node copying its own ancestor gets nothing", {}, "<r><p a='1'><c copy='p' k='1'/></p></r>",
     "[p{a=1}[c{k=1}]]", "", "encloses"},
    {"a node copying the document's root gets nothing", {}, "<r a='1'><p><c copy='/'/></p></r>", "{a=1}[p[c]]",
     "", "encloses"},
    {"a node copying itself gets nothing", {}, "<r copy='' a='1'/>", "{a=1}", "", "encloses"},
    {"a merged node may copy from inside its own inherited subtree", {},
     "<r><t><b><c v='1'><e/></c></b></t><u copy='t'><b copy='u/b/c' w='2'/></u></r>",
     "[t[b[c{v=1}[e]]],u[b{v=1,w=2}[e]]]", "", ""},
    {"a copy path through open elements whose children came out of name order", {},
     "<r><z/><a><x v='1'/></a><m><y/><b copy='a/x'/></m></r>", "[a[x{v=1}],m[b{v=1},y],z]", "", ""},
    {"merging and removing under an inherited node whose children came out of name order", {},
     withBase("<d copy='base'><alpha/><item v='X'/><zeta/><other remove=''/></d>"),
     "[" + kBaseDescribed + ",d{a=1,b=1}[alpha,item{id=1,v=X},item{id=2,v=b}[deep{x=1}],zeta]]", "", ""},
    {"a malformed document keeps the nodes before the error", {}, "<r><a n='1'/><b>\n<c x='1'></b></r>",
     "[a{n=1},b'\n'[c{x=1}]]", "mismatched tag line 2 char 11, filename: main.xml", ""},
    {"nesting beyond the limit stops the parse", {},
     [] {
         std::string deep;
         // The 300 elements are never closed, so the parse must stop at the depth limit before it
         // reaches the missing end tags. The remaining fields are empty because the loop below
         // treats this row separately.
         for (int i = 0; i < 300; ++i)
             deep += "<n>";
         return deep;
     }(),
     "", "", ""},
};

} // namespace

TEST(XMLDirectives, Table)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.title);
        xmltest::cDocumentWorld world;
        world.files = c.otherFiles;
        world.files["main.xml"] = c.text;
        xmltest::cLogCapture capture;
        // A parse that succeeds must clear this text, as rows without an error expect it to be
        // empty.
        getLastError() = "stale";
        cXML doc("main.xml");
        // The row is picked by a word in its title. Another title containing "nesting" would skip
        // the comparisons below as well.
        if (std::string(c.title).find("nesting") != std::string::npos) {
            EXPECT_NE(getLastError().find("nested too deep"), std::string::npos) << getLastError();
            continue;
        }
        EXPECT_EQ(describe(doc, true), c.expected);
        EXPECT_EQ(getLastError(), c.error);
        if (!c.error.empty()) {
            EXPECT_TRUE(capture.contains("(EE) XML error: " + c.error + ".")) << capture.all();
        }
        if (!c.logged.empty()) {
            EXPECT_TRUE(capture.contains(c.logged)) << capture.all();
        } else if (c.error.empty()) {
            EXPECT_FALSE(capture.contains("(EE)")) << capture.all();
        }
        EXPECT_EQ(doc.getName(), "main.xml");
    }
}

// Both attributes are instructions to the reader. They must not show up on a node, whether the
// directive had an effect there or not.
TEST(XMLDirectives, DirectiveAttributesAreNeverStored)
{
    xmltest::cDocumentWorld world;
    world.files["main.xml"] = withBase("<d copy='base' remove='1'><item copy='base/other' remove='' x='1'/></d>");
    cXML doc("main.xml");
    // The list returned by the lambda lives until the loop ends, so the pointers can be used
    // without a named variable.
    for (const iXML* node : [&] {
             XMLNodeList all;
             doc.findDescendants("d", all);
             doc.findDescendants("item", all);
             return all;
         }()) {
        EXPECT_TRUE(node->getAttribute("copy").empty());
        EXPECT_TRUE(node->getAttribute("remove").empty());
    }
}

// The inherited mark reaches the copied children too. The second item meets the second inherited
// one, its first deep merges into deep{x=1}, and its second finds no partner and is appended. The
// node that was copied from stays unmarked.
TEST(XMLDirectives, InheritanceReachesEveryCopiedLevel)
{
    xmltest::cDocumentWorld world;
    world.files["main.xml"] = withBase("<d copy='base'><item/><item><deep y='2'/><deep z='3'/></item></d>");
    cXML doc("main.xml");
    iXML* d = nullptr;
    ASSERT_TRUE(doc.getChild("d", d));
    EXPECT_TRUE(static_cast<cXML*>(d)->isInherited());
    EXPECT_EQ(describe(*d), "{a=1,b=1}[item{id=1,v=a},item{id=2,v=b}[deep{x=1,y=2},deep{z=3}],other]");
    iXML* base = nullptr;
    ASSERT_TRUE(doc.getChild("base", base));
    EXPECT_FALSE(static_cast<cXML*>(base)->isInherited());
}

// tank takes gun from proto and raises hp from 10 to 20 within lib.xml, and only then is it
// copied, so a sees 20 and b puts its own 30 on top. The two spellings of the file name must lead
// to a single cached document.
TEST(XMLDirectives, OtherFilesAreLoadedOnceWithTheirOwnDirectives)
{
    xmltest::cDocumentWorld world;
    world.files["lib.xml"] = "<lib><proto hp='10'><gun/></proto><tank copy='proto' hp='20'/></lib>";
    world.files["main.xml"] = "<r><a copy='LIB.xml|tank'/><b copy='lib.xml|tank' hp='30'/></r>";
    cXML doc("main.xml");
    EXPECT_EQ(describe(doc), "[a{hp=20}[gun],b{hp=30}[gun]]");
    EXPECT_EQ(world.cache.size(), 1u);
}

// The file cannot be opened, yet d still counts as inherited. That matters for its children: the
// remove finds no partner and its element disappears, where a parent that is not inherited would
// keep it as an ordinary item.
TEST(XMLDirectives, MissingFileWithEmptyPathInheritsNothingButIsInherited)
{
    xmltest::cDocumentWorld world;
    world.files["main.xml"] = "<r><d copy='gone.xml|'><item remove='1'/><item a='1'/></d></r>";
    xmltest::cLogCapture capture;
    cXML doc("main.xml");
    EXPECT_EQ(describe(doc), "[d[item{a=1}]]");
    iXML* d = nullptr;
    ASSERT_TRUE(doc.getChild("d", d));
    EXPECT_TRUE(static_cast<cXML*>(d)->isInherited());
    EXPECT_TRUE(capture.contains("Cannot open file. Filename: gone.xml"));
}

TEST(XMLDirectives, CopyCycleThroughFilesStops)
{
    xmltest::cDocumentWorld world;
    world.files["a.xml"] = "<a><x copy='b.xml|y' ax='1'/><self copy='a.xml|x'/></a>";
    world.files["b.xml"] = "<b><y by='1'/><z copy='c.xml|w'/></b>";
    world.files["c.xml"] = "<c><w copy='a.xml|x' cw='1'/></c>";
    xmltest::cLogCapture capture;
    cXML doc("a.xml");
    // c.xml's copy of a.xml is cut while a.xml is being built; a.xml's copy of
    // itself by name is cut too. Every document is requested once and built.
    EXPECT_EQ(describe(doc), "[self,x{ax=1,by=1}]");
    EXPECT_EQ(describe(*world.cache.at("b.xml")), "[y{by=1},z{cw=1}]");
    EXPECT_EQ(describe(*world.cache.at("c.xml")), "[w{cw=1}]");
    EXPECT_TRUE(capture.contains("copy cycle")) << capture.all();
    // The document opened first is already under construction, so asking the source for it would
    // build it a second time.
    EXPECT_EQ(world.requests.count("a.xml"), 0u);
}

TEST(XMLDirectives, ASourceThatThrowsStopsTheParseCleanly)
{
    xmltest::cDocumentWorld world;
    cXML::DocumentSource previous =
        cXML::setDocumentSource([](const std::string&) -> iXML* { throw "Wrong resource type."; });
    const std::string text = "<r><a/><b copy='x.png|n'/><c/></r>";
    cXML doc;
    std::string error;
    EXPECT_FALSE(doc.parseText(text.data(), text.size(), error));
    // The position is the end of b's tag: 3 characters for r, 4 for a and 19 for b make 26. b was
    // already in the tree when its copy failed, and c was not reached.
    EXPECT_EQ(error, "Wrong resource type. line 1 char 26");
    EXPECT_EQ(describe(doc), "[a,b]");
    // The source is shared by all documents, so the previous one has to be put back.
    cXML::setDocumentSource(std::move(previous));
}

TEST(XMLDirectives, EntryPoints)
{
    xmltest::cDocumentWorld world;
    world.files["empty.xml"] = "";
    // UTF-16 text, low byte first, behind its byte order mark. The length must be given because
    // the literal contains zero bytes: 2 for the mark and 2 for each of the ten characters.
    world.files["bom16.xml"] = std::string("\xFF\xFE<\0r\0 \0a\0=\0'\0\xE9\0'\0/\0>\0", 22);
    getLastError() = "stale";
    cXML empty("empty.xml");
    EXPECT_EQ(describe(empty), "");
    EXPECT_EQ(getLastError(), "");

    cXML wide("bom16.xml");
    EXPECT_EQ(wide.getAttribute("a"), std::wstring(1, wchar_t(0xE9)));

    xmltest::cLogCapture capture;
    // A file that cannot be opened is only logged. The last-error text stays untouched, unlike
    // with the empty file above, which is parsed and clears it.
    getLastError() = "kept";
    cXML missing("missing.xml");
    EXPECT_TRUE(capture.contains("Cannot open file. Filename: missing.xml"));
    EXPECT_EQ(getLastError(), "kept");

    const char text[] = "<r><a/></r>";
    // The size leaves out the literal's terminating zero, which is not part of the document.
    cXML fromBuffer(text, sizeof text - 1);
    EXPECT_EQ(describe(fromBuffer), "[a]");
    EXPECT_TRUE(fromBuffer.getName().empty());

    std::string error;
    EXPECT_FALSE(fromBuffer.parse(nullptr, error));
    EXPECT_EQ(error, "file object is null");

    xmltest::cBytesFile good("<r a='1'/>");
    cXML fromStream(&good, "named");
    EXPECT_EQ(describe(fromStream), "{a=1}");
    EXPECT_EQ(fromStream.getName(), "named");
    xmltest::cBytesFile bad("<r>");
    try {
        // This constructor reports a parse error by throwing a std::string, while opening by name
        // keeps the partial tree and only records the error. The input ends after three
        // characters, hence char 3.
        cXML broken(&bad, "broken");
        ADD_FAILURE() << "no exception";
    } catch (const std::string& message) {
        EXPECT_EQ(message, "no element found line 1 char 3");
        EXPECT_EQ(getLastError(), message);
    }
}

TEST(XMLDirectives, CopiesCannotBlowUpTheTree)
{
    // Each level copies the previous one twice: 2^24 nodes from a few lines.
    std::string doubling = "<r><a0 x='1'/>";
    // a0 is a single node, a1 has 3 with its two copies and a2 has 7, so each level roughly
    // doubles the one before. The parser has to count copied nodes and stop, since the text itself
    // stays short and shallow.
    for (int i = 1; i <= 24; ++i)
        doubling += "<a" + std::to_string(i) + "><p copy='a" + std::to_string(i - 1) + "'/><q copy='a"
            + std::to_string(i - 1) + "'/></a" + std::to_string(i) + ">";
    doubling += "</r>";
    cXML wide;
    std::string error;
    EXPECT_FALSE(wide.parseText(doubling.data(), doubling.size(), error));
    EXPECT_NE(error.find("too many copied elements"), std::string::npos) << error;

    // A copy placed deep inside the document may not carry the tree past the
    // nesting limit either.
    std::string chain;
    for (int i = 0; i < 200; ++i)
        chain += "<n>";
    for (int i = 0; i < 200; ++i)
        chain += "</n>";
    // An opening tag takes 3 characters and a closing one 4, so the two substr calls cut 100 of
    // each and c sits below r, b and 100 levels of n. The original under a reaches a depth of 202,
    // but copied to c it would reach 303. The limit must therefore count from where the copy
    // lands.
    const std::string deep = "<r><a>" + chain + "</a><b>" + chain.substr(0, 100 * 3) + "<c copy='a'/>"
        + chain.substr(chain.size() - 100 * 4) + "</b></r>";
    cXML tall;
    EXPECT_FALSE(tall.parseText(deep.data(), deep.size(), error));
    EXPECT_NE(error.find("nested too deep"), std::string::npos) << error;
}
