#pragma once

#include "cResource.h"
#include "iXML.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// XML element tree. The document object is the root element itself: its
// attributes and children are the root element's; the root's tag name is not
// kept (writers call the top element "root"). A node does not know its own
// tag name: it is the key under which its parent keeps it.
//
// Where documents come from. A document read by path, and the source of a
// `copy` that names another file, are obtained through two replaceable
// sources, so the parser works the same with in-memory documents (tests, or
// before the file and resource services exist):
//   - setFileReader: bytes of a path. Default: the file manager's openFile.
//   - setDocumentSource: the cached document of a path. Default: the resource
//     manager's getXML.
// With no such service alive the default finds nothing (the file is missing).
//
// Limits on outside input: a document nested deeper than 256 levels (copies
// included), or whose copies would add more than 2^18 nodes, stops parsing
// with an error; a copy that leads back into a document still being built,
// or to the copying element or one enclosing it, copies nothing and is
// logged.
namespace Engine {

class iFile;

class cXML : public iXML, public cResource {
public:
    // Reads the whole file into bytes; false when it cannot be opened.
    using FileReader = std::function<bool(const std::string& path, std::string& bytes)>;
    // The document of a path (owned elsewhere, e.g. by the resource manager)
    // or null when there is none.
    using DocumentSource = std::function<iXML*(const std::string& path)>;

    // An empty node: no name, no attributes, no children, empty text.
    cXML();
    // Reads and parses the file. A missing file leaves the document empty and
    // logs "Cannot open file. Filename: <path>"; a malformed one keeps the
    // nodes built before the error, and the last-error text gets
    // ", filename: <path>" appended.
    explicit cXML(const std::string& path);
    // Throws an Engine::cString copy of the last-error text on failure. The
    // stream stays the caller's.
    cXML(iFile* file, const std::string& name);
    // Empty name; the result of the parse is only in the last-error text.
    cXML(const char* text, size_t size);
    ~cXML() override;

    // Documents stay cached when given back: true, and nothing changes.
    bool release() override;
    int getType() const override { return RESOURCE_XML; }

    int findChildren(const std::string& name, const XMLAttributes& criteria, XMLNodeList& out) const override;
    int getChildren(const std::string& name, XMLNodeList& out) const override;
    bool getChild(const std::string& name, iXML*& out) const override;
    bool getChildAt(int index, iXML*& out, std::string* name = nullptr) const override;
    bool getChildValue(const std::string& name, bool& out) const override;
    bool getChildValue(const std::string& name, DXColor& out) const override;
    bool getChildValue(const std::string& name, Vector2& out) const override;
    bool getChildValue(const std::string& name, int64_t& out) const override;
    bool getChildValue(const std::string& name, double& out) const override;
    bool getChildValue(const std::string& name, float& out) const override;
    bool getChildValue(const std::string& name, uint32_t& out) const override;
    bool getChildValue(const std::string& name, int32_t& out) const override;
    bool getChildText(const std::string& name, std::wstring& out) const override;
    bool getChildText(const std::string& name, std::string& out) const override;
    int findDescendants(const std::string& name, XMLNodeList& out) const override;
    XMLChildren::const_iterator childrenBegin() const override;
    std::string getString() const override;
    std::wstring getWString() const override;
    float getFloat() const override;
    double getDouble() const override;
    int getInt() const override;
    unsigned getUInt() const override;
    int32_t getLong() const override;
    uint32_t getULong() const override;
    int64_t getInt64() const override;
    Vector2 getVector2() const override;
    DXColor getColor() const override;
    bool getBool() const override;
    XMLAttributes::const_iterator getAttributeAt(int index) const override;
    const std::wstring& getAttribute(const char* name) const override;
    const std::wstring& getAttribute(const std::string& name) const override;
    XMLAttributes::const_iterator attributesBegin() const override;
    int getChildCount() const override;
    int getChildCountByName(const std::string& name) const override;
    const XMLAttributes& getAttributes() const override;
    int getAttributeCount() const override;
    int countChildren() const override;
    void dump() const override;
    const XMLChildren& getChildrenMap() const override;

    // Building documents (the level editor).
    // A new empty child after the existing children of that name.
    cXML* addChild(const std::string& name);
    void clearChildren();
    // Nothing happens for the end position.
    void removeChild(XMLChildren::const_iterator position);
    void setAttribute(const std::string& name, const std::wstring& value);
    const std::wstring& getText() const { return m_text; }
    void setText(const std::wstring& text) { m_text = text; }
    bool isInherited() const { return m_inherited; }

    // Makes this node a deep copy of source's attributes and children (never
    // its text) and marks it and the copied subtree inherited. Copying a node
    // into itself does nothing; a source inside this node's own subtree is
    // copied before anything is replaced.
    void copyFrom(const cXML& source);

    // Clears the last-error text first; false with the reason in `error`.
    // A first byte '>' selects the binary form.
    bool parse(iFile* file, std::string& error);
    // Bytes already in memory, text or binary form; clears the last-error
    // text first.
    bool parseBuffer(const char* data, size_t size, std::string& error);
    bool parseText(const char* data, size_t size, std::string& error);
    // Reads one node of the binary form into `node` and returns the bytes
    // consumed; with `top` the data starts with '>'. Every count and length
    // is checked against the bytes left: on truncated or inconsistent data it
    // returns 0, sets `error` and keeps what was read before.
    static size_t parseBinary(cXML& node, const char* data, size_t size, bool top, std::string& error);

    // Text form: UTF-8, attributes only, four spaces per level; depth 0
    // writes the declaration and "<name".
    void write(std::string& out, int depth, const std::string& name) const;
    bool write(iFile* file, int depth, const std::string& name) const;
    // Writes the file in the user folder through the file manager and makes
    // the resource manager forget its cached document of that path. False
    // when the file cannot be created or a write falls short.
    bool save(const std::string& path) const;
    void writeBinary(std::string& out, bool top) const;
    bool writeBinary(iFile* file, bool top) const;
    bool saveBinary(const std::string& path) const;

    // An empty function restores the default; each returns the previous one.
    static FileReader setFileReader(FileReader reader);
    static DocumentSource setDocumentSource(DocumentSource source);

private:
    struct sParseContext;

    XMLAttributes m_attributes;
    // Sorted by tag name, except while the parser appends to an open element
    // in document order (m_childrenUnsorted); such a node is sorted when it
    // closes, and any reader sorts it first.
    mutable XMLChildren m_children;
    std::wstring m_text;
    sParseContext* m_parser = nullptr;
    bool m_inherited = false;
    mutable bool m_childrenUnsorted = false;

    const XMLChildren& sortedChildren() const
    {
        if (m_childrenUnsorted)
            sortChildren();
        return m_children;
    }
    void sortChildren() const;
    // A new empty child after every child (the parser's document order).
    cXML* appendChild(std::string_view name);
    // The first child of that name in document order, sorted or not.
    cXML* firstChild(std::string_view name) const;
    void loadFromPath(const std::string& path);
    void onElementStart(const char* name, const char** attributes);
    void onElementEnd();
    void onCharacterData(const char* text, int length);
    void applyCopy(cXML* node, const std::string& directive);
    void dumpLevel() const;

    friend struct sXMLHandlers;
};

} // namespace Engine
