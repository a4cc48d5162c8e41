#pragma once

#include "DXColor.h"
#include "Vector2.h"
#include "cXMLEntries.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class iXML;

// Attribute names and tag names are UTF-8; both sets are in byte order ("B"
// before "a") and read like a std::map / std::multimap (see cXMLEntries).
// Children with equal tag names stay in insertion (document) order.
using XMLAttributes = cXMLEntries<std::wstring>;
using XMLChildren = cXMLEntries<std::unique_ptr<iXML>>;
using XMLNodeList = std::vector<iXML*>;

// Read interface of an XML element. Wide values hold UTF-16 units. A query
// that finds nothing returns false (or an empty list) and leaves its out
// parameters untouched; a text that does not convert gives 0.
// "Long" values are 32 bits on every platform: the long readers return
// int32_t/uint32_t, and int and long share one getChildValue.
class iXML {
public:
    // Giving a document back keeps it cached: always true, changes nothing.
    virtual bool release() = 0;
    virtual ~iXML() = default;

    // Appends each child of that name whose attributes include every criteria
    // entry with an equal value; empty criteria match all. Always returns 0.
    virtual int findChildren(const std::string& name, const XMLAttributes& criteria, XMLNodeList& out) const = 0;
    // Appends the children of that name in document order; returns how many.
    virtual int getChildren(const std::string& name, XMLNodeList& out) const = 0;
    virtual bool getChild(const std::string& name, iXML*& out) const = 0;
    // Position in the children's order (tag names in byte order); name may be null.
    virtual bool getChildAt(int index, iXML*& out, std::string* name = nullptr) const = 0;

    // The first child of that name read with the text reader of the type.
    virtual bool getChildValue(const std::string& name, bool& out) const = 0;
    virtual bool getChildValue(const std::string& name, DXColor& out) const = 0;
    virtual bool getChildValue(const std::string& name, Vector2& out) const = 0;
    virtual bool getChildValue(const std::string& name, int64_t& out) const = 0;
    virtual bool getChildValue(const std::string& name, double& out) const = 0;
    virtual bool getChildValue(const std::string& name, float& out) const = 0;
    virtual bool getChildValue(const std::string& name, uint32_t& out) const = 0;
    virtual bool getChildValue(const std::string& name, int32_t& out) const = 0;
    virtual bool getChildText(const std::string& name, std::wstring& out) const = 0;
    // UTF-8 form of the child's text.
    virtual bool getChildText(const std::string& name, std::string& out) const = 0;

    // Children of that name, then each child's descendants in children order.
    // Returns the list's size afterwards, earlier entries included.
    virtual int findDescendants(const std::string& name, XMLNodeList& out) const = 0;
    virtual XMLChildren::const_iterator childrenBegin() const = 0;

    // Readers of the node's own text; each starts from 0 (false).
    virtual std::string getString() const = 0;
    virtual std::wstring getWString() const = 0;
    virtual float getFloat() const = 0;
    virtual double getDouble() const = 0;
    virtual int getInt() const = 0;
    virtual unsigned getUInt() const = 0;
    virtual int32_t getLong() const = 0;
    // Decimal, or hexadecimal after "0x".
    virtual uint32_t getULong() const = 0;
    virtual int64_t getInt64() const = 0;
    // Two numbers separated by one character; (0, 0) when none.
    virtual Vector2 getVector2() const = 0;
    // One hexadecimal number read as 0xAARRGGBB (six digits give alpha 0);
    // all zeros when there is none.
    virtual DXColor getColor() const = 0;
    virtual bool getBool() const = 0;

    // End position (getAttributes().end()) when the index is out of range.
    virtual XMLAttributes::const_iterator getAttributeAt(int index) const = 0;
    // The value, or one shared empty text when the node lacks the attribute.
    virtual const std::wstring& getAttribute(const char* name) const = 0;
    virtual const std::wstring& getAttribute(const std::string& name) const = 0;
    virtual XMLAttributes::const_iterator attributesBegin() const = 0;
    virtual int getChildCount() const = 0;
    virtual int getChildCountByName(const std::string& name) const = 0;
    virtual const XMLAttributes& getAttributes() const = 0;
    virtual int getAttributeCount() const = 0;
    virtual int countChildren() const = 0;
    // Writes the tree to the engine log.
    virtual void dump() const {}

    // The children themselves, for stepping through childrenBegin() to end().
    virtual const XMLChildren& getChildrenMap() const = 0;
};

} // namespace Engine
