// XML nodes and their queries. The children keep tag names in byte order and
// equal names in insertion order, which is document order for a parsed file.
// Game data relies on that order for ids, frame order and mission indices, so
// a child is always added after the others of its name, and a node the parser
// filled in document order is re-sorted only by a stable sort.
#include "cXML.h"

#include "converters.h"
#include "log.h"
#include "platformHelpers.h"
#include "textUtils.h"

#include <cwctype>

namespace Engine {
namespace {

cXML* asNode(const std::unique_ptr<iXML>& child)
{
    // Only cXML ever inserts children, so every child is a cXML.
    return static_cast<cXML*>(child.get());
}

// Gives 0 to 15, or -1, which readHex() uses as its stop sign: L'b' is 1 + 10 = 11.
int hexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return int(c - L'0');
    if (c >= L'a' && c <= L'f')
        return int(c - L'a') + 10;
    if (c >= L'A' && c <= L'F')
        return int(c - L'A') + 10;
    return -1;
}

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// The hexadecimal reading of a text stream: blanks skipped, "0x" accepted,
// stops at the first non-digit. False when no digit was read or the value
// does not fit 32 bits.
bool readHex(const std::wstring& text, uint32_t& value)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    // The prefix is skipped only when a hex digit follows it. "0x1F" thus reads as 0x1F, while
    // "0xg" keeps its leading zero as a digit and reads as 0.
    if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')
        && i + 2 < text.size() && hexDigit(text[i + 2]) >= 0)
        i += 2;
    uint64_t result = 0;
    size_t digits = 0;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i, ++digits) {
        result = result * 16 + uint64_t(hexDigit(text[i]));
        // Checked after each digit, so result is at most 0xFFFFFFFF before the next multiplication
        // and cannot overflow 64 bits. "100000000" fails at its ninth digit; extra leading zeros
        // do no harm.
        if (result > 0xFFFFFFFFull)
            return false;
    }
    if (digits == 0)
        return false;
    value = uint32_t(result);
    return true;
}

} // namespace

cXML::cXML()
    : cResource(std::string())
{
}

// Malformed text does not throw: the result is dropped, the message goes to getLastError(), and
// the node keeps what was read before the error.
cXML::cXML(const char* text, size_t size)
    : cResource(std::string())
{
    parseText(text, size, getLastError());
}

cXML::~cXML()
{
    // Destroys the whole subtree recursively, so a forget hook that is set hears of the
    // descendants before it hears of this node.
    m_children.clear();
}

// Leaves m_use_count alone, unlike cResource::release(), and returns true on each call, so the
// result does not show that the last use is gone.
bool cXML::release()
{
    return true;
}

// A child must carry each attribute in criteria with exactly the same value; empty criteria accept
// every child of that name. Matches are appended to out, which is not cleared, and the result is 0
// whether or not there were any, so callers must look at out.
int cXML::findChildren(const std::string& name, const XMLAttributes& criteria, XMLNodeList& out) const
{
    const auto range = sortedChildren().equal_range(name);
    for (auto it = range.first; it != range.second; ++it) {
        const XMLAttributes& attributes = asNode(it->second)->m_attributes;
        bool matches = true;
        for (const auto& [key, value] : criteria) {
            const auto found = attributes.find(key);
            if (found == attributes.end() || found->second != value) {
                matches = false;
                break;
            }
        }
        if (matches)
            out.push_back(it->second.get());
    }
    return 0;
}

// Appends to out and returns how many this call added, not the size of out.
int cXML::getChildren(const std::string& name, XMLNodeList& out) const
{
    int count = 0;
    const auto range = sortedChildren().equal_range(name);
    for (auto it = range.first; it != range.second; ++it, ++count)
        out.push_back(it->second.get());
    return count;
}

// Leaves out untouched when no child has the name, so a caller can set a default beforehand; the
// getChildValue() and getChildText() overloads keep the same rule. The child still belongs to this
// node.
bool cXML::getChild(const std::string& name, iXML*& out) const
{
    cXML* child = firstChild(name);
    if (!child)
        return false;
    out = child;
    return true;
}

cXML* cXML::firstChild(std::string_view name) const
{
    if (m_childrenUnsorted) {
        // An element still open in the parser (a copy path walks through its
        // ancestors): its children are in document order, so look without
        // sorting, which the next child would undo.
        for (const auto& [tag, child] : m_children)
            if (tag == name)
                return asNode(child);
        return nullptr;
    }
    // The first in document order is the lower bound of the equal range.
    const auto it = m_children.find(name);
    return it == m_children.end() ? nullptr : asNode(it->second);
}

// The index counts in name order, not document order: for children written as b, a, b, index 0 is
// a, and 1 and 2 are the two b in their written order.
bool cXML::getChildAt(int index, iXML*& out, std::string* name) const
{
    const XMLChildren& children = sortedChildren();
    if (index < 0 || size_t(index) >= children.size())
        return false;
    const auto& entry = children.entryAt(size_t(index));
    out = entry.second.get();
    if (name)
        *name = entry.first;
    return true;
}

namespace {

// True means that the child exists, not that its text was a valid value; out then holds whatever
// the reader made of the text.
template <class T, class Reader>
bool readChild(const cXML& node, const std::string& name, T& out, Reader reader)
{
    iXML* child = nullptr;
    if (!node.getChild(name, child))
        return false;
    out = (child->*reader)();
    return true;
}

} // namespace

bool cXML::getChildValue(const std::string& name, bool& out) const { return readChild(*this, name, out, &iXML::getBool); }
bool cXML::getChildValue(const std::string& name, DXColor& out) const { return readChild(*this, name, out, &iXML::getColor); }
bool cXML::getChildValue(const std::string& name, Vector2& out) const { return readChild(*this, name, out, &iXML::getVector2); }
bool cXML::getChildValue(const std::string& name, int64_t& out) const { return readChild(*this, name, out, &iXML::getInt64); }
bool cXML::getChildValue(const std::string& name, double& out) const { return readChild(*this, name, out, &iXML::getDouble); }
bool cXML::getChildValue(const std::string& name, float& out) const { return readChild(*this, name, out, &iXML::getFloat); }
bool cXML::getChildValue(const std::string& name, uint32_t& out) const { return readChild(*this, name, out, &iXML::getULong); }
bool cXML::getChildValue(const std::string& name, int32_t& out) const { return readChild(*this, name, out, &iXML::getInt); }

bool cXML::getChildText(const std::string& name, std::wstring& out) const
{
    return readChild(*this, name, out, &iXML::getWString);
}

bool cXML::getChildText(const std::string& name, std::string& out) const
{
    iXML* child = nullptr;
    if (!getChild(name, child))
        return false;
    // This overload yields UTF-8, whereas getString() on the child would go through wideToAnsi().
    out = toUtf8(child->getWString());
    return true;
}

// Adds the matching children of this node before descending, so the order is not document order:
// if x1 contains x2 and is followed by x3, out receives x1, x3, x2. The result is the full size of
// out, including entries the caller already had there.
int cXML::findDescendants(const std::string& name, XMLNodeList& out) const
{
    getChildren(name, out);
    for (const auto& entry : sortedChildren())
        asNode(entry.second)->findDescendants(name, out);
    return int(out.size());
}

XMLChildren::const_iterator cXML::childrenBegin() const
{
    return sortedChildren().begin();
}

std::string cXML::getString() const
{
    // Reserves three bytes per wide unit plus one, so 4 units get 13 bytes and empty text still
    // has a buffer. The resize then cuts it to the length wideToAnsi() returns.
    std::string buffer(m_text.size() * 3 + 1, '\0');
    buffer.resize(wideToAnsi(buffer.data(), buffer.size(), m_text));
    return buffer;
}

std::wstring cXML::getWString() const
{
    return m_text;
}

float cXML::getFloat() const
{
    float value = 0.0f;
    return stringToFloat(value, m_text);
}

double cXML::getDouble() const
{
    double value = 0.0;
    return stringToDouble(value, m_text);
}

int cXML::getInt() const
{
    int32_t value = 0;
    return stringToInt(value, m_text);
}

unsigned cXML::getUInt() const
{
    uint32_t value = 0;
    return stringToUInt(value, m_text);
}

int32_t cXML::getLong() const
{
    int32_t value = 0;
    return stringToLong(value, m_text);
}

uint32_t cXML::getULong() const
{
    uint32_t value = 0;
    return stringToULong(value, m_text);
}

int64_t cXML::getInt64() const
{
    int64_t value = 0;
    return stringToLongLong(value, m_text);
}

Vector2 cXML::getVector2() const
{
    Vector2 value(0.0f, 0.0f);
    return stringToVector2(value, m_text);
}

// The text is always read as hexadecimal, with or without "0x", so "10" is 16. Reading stops at
// the first other character, and text without digits or beyond 32 bits gives a color with all four
// components zero.
DXColor cXML::getColor() const
{
    uint32_t packed = 0;
    if (!readHex(m_text, packed))
        return DXColor(0.0f, 0.0f, 0.0f, 0.0f);
    return DXColor(packed);
}

bool cXML::getBool() const
{
    bool value = false;
    return stringToBool(value, m_text);
}

// An index out of range gives the end iterator, which the caller must compare with
// getAttributes().end() before use.
XMLAttributes::const_iterator cXML::getAttributeAt(int index) const
{
    if (index < 0 || size_t(index) >= m_attributes.size())
        return m_attributes.end();
    return m_attributes.begin() + index;
}

namespace {

const std::wstring& attributeValue(const XMLAttributes& attributes, std::string_view name)
{
    // Static because a reference to it is returned and must outlive the call. A missing attribute
    // therefore looks the same as one with an empty value; search getAttributes() to tell them
    // apart.
    static const std::wstring empty;
    const auto it = attributes.find(name);
    return it == attributes.end() ? empty : it->second;
}

} // namespace

const std::wstring& cXML::getAttribute(const char* name) const
{
    // A string_view must not be built from a null pointer, so a null name is looked up as an empty
    // one.
    return attributeValue(m_attributes, name ? std::string_view(name) : std::string_view());
}

const std::wstring& cXML::getAttribute(const std::string& name) const
{
    return attributeValue(m_attributes, name);
}

XMLAttributes::const_iterator cXML::attributesBegin() const { return m_attributes.begin(); }
int cXML::getChildCount() const { return int(m_children.size()); }
int cXML::getChildCountByName(const std::string& name) const { return int(sortedChildren().count(name)); }
const XMLAttributes& cXML::getAttributes() const { return m_attributes; }
int cXML::getAttributeCount() const { return int(m_attributes.size()); }
int cXML::countChildren() const { return int(m_children.size()); }
const XMLChildren& cXML::getChildrenMap() const { return sortedChildren(); }

// Logs tags and attributes but no element text. The top element is written as "root" because a
// node does not know its own tag: the name is stored only beside it in the parent's children.
void cXML::dump() const
{
    log("Total tags=%d  attributes=%d", getChildCount(), getAttributeCount());
    logString("<?xml version='1.0' encoding='utf-8'?><root");
    dumpLevel();
    logString("</root>");
    logString("- End of xml dump -------------");
}

// Expects the caller to have logged the opening "<tag " without its ">"; it adds the attributes,
// the ">" and the children, and leaves the closing tag to the caller.
void cXML::dumpLevel() const
{
    for (const auto& [name, value] : m_attributes)
        log("%s='%s'", name.c_str(), toUtf8(value).c_str());
    logString(">");
    for (const auto& [tag, child] : sortedChildren()) {
        log("<%s ", tag.c_str());
        asNode(child)->dumpLevel();
        log("</%s>", tag.c_str());
    }
}

cXML* cXML::addChild(const std::string& name)
{
    // upper_bound() below searches by name order, so children appended out of order must be sorted
    // first.
    sortedChildren();
    auto node = std::make_unique<cXML>();
    cXML* raw = node.get();
    // After the others of that name (the upper end of their range); appending
    // in name order costs no move.
    auto& entries = m_children.m_entries;
    const auto at = entries.begin() + (m_children.upper_bound(name) - m_children.begin());
    // With a, b, b, c, a new b lands at index 3, before c. Inserting shifts entries, so child
    // iterators taken earlier are no longer valid; raw stays good because the entry owns the node
    // through a pointer.
    entries.emplace(at, name, std::move(node));
    return raw;
}

cXML* cXML::appendChild(std::string_view name)
{
    auto& entries = m_children.m_entries;
    // While the flag is clear the list is in order, so comparing with the last name is enough.
    // After a, c, a new b sets the flag and another c does not; once set, it stays until the
    // children are sorted or replaced.
    if (!entries.empty() && !m_childrenUnsorted && name < std::string_view(entries.back().first))
        m_childrenUnsorted = true;
    auto node = std::make_unique<cXML>();
    cXML* raw = node.get();
    entries.emplace_back(std::string(name), std::move(node));
    return raw;
}

// Const although it reorders the children, so that queries can sort on demand. Reading a node that
// is still unsorted therefore modifies it, and two threads must not do so at once.
void cXML::sortChildren() const
{
    m_children.sort();
    m_childrenUnsorted = false;
}

void cXML::clearChildren()
{
    m_children.clear();
    m_childrenUnsorted = false;
}

void cXML::removeChild(XMLChildren::const_iterator position)
{
    // Positions come from the sorted children (getChildrenMap, childrenBegin).
    auto& entries = m_children.m_entries;
    // The end position is accepted and does nothing. Otherwise the child and its subtree are
    // destroyed, and pointers to them obtained earlier dangle; the remaining entries keep their
    // order, so no sort is needed.
    if (position != m_children.end())
        entries.erase(entries.begin() + (position - m_children.begin()));
}

void cXML::setAttribute(const std::string& name, const std::wstring& value)
{
    m_attributes.insert_or_assign(name, value);
}

// Replaces the attributes and children with deep copies; m_text is not part of the copy and stays
// as it was.
void cXML::copyFrom(const cXML& source)
{
    if (&source == this)
        return;
    // Build the copy before replacing anything: the source may lie inside this
    // node's own subtree, which the replacement destroys.
    XMLAttributes attributes = source.m_attributes;
    XMLChildren children;
    const XMLChildren& sourceChildren = source.sortedChildren();
    children.m_entries.reserve(sourceChildren.size());
    for (const auto& [tag, child] : sourceChildren) {
        auto node = std::make_unique<cXML>();
        node->copyFrom(*asNode(child));
        // The source list is already sorted, so appending in its order gives a sorted copy, which
        // is why the unsorted flag can be cleared below.
        children.m_entries.emplace_back(tag, std::move(node));
    }
    // Tells the parser to match elements written inside this node with the copied children by name
    // and position instead of just appending them. The recursion sets it on each copied descendant
    // too.
    m_inherited = true;
    m_attributes.swap(attributes);
    // The old children move into the local and die when the function returns; if source was among
    // them, it must not be used after that.
    m_children.swap(children);
    m_childrenUnsorted = false;
}

} // namespace Engine
