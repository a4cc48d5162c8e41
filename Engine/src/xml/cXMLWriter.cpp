// The two stored forms of a document besides its source text.
//
// Binary form: '>' then the top node; a node is its attribute count and
// attributes (narrow name, wide value), its child count and children (narrow
// tag name, node), and its wide text. Counts and lengths are u32
// little-endian; wide strings are 16-bit little-endian units whatever the size
// of wchar_t. The reader trusts nothing: every count and length is checked
// against the bytes that remain before anything is allocated or read, and a
// truncated or inconsistent document fails with the last-error text set.
//
// Text form: indented UTF-8 with attributes only (texts are not written), the
// top element named by the caller ("root" for save).
#include "cXML.h"

#include "iFile.h"
#include "iFileManager.h"
#include "iResourceManager.h"
#include "log.h"
#include "platformHelpers.h"
#include "textUtils.h"

namespace Engine {
namespace {

// The deepest nesting the readers accept, as in the text parser.
constexpr size_t kMaxDepth = 256;
// Smallest encodings: an attribute is two empty strings, a child an empty
// name and an empty node (three zero counts).
constexpr size_t kMinAttributeBytes = 8;
constexpr size_t kMinChildBytes = 16;

void putU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

void putNarrow(std::string& out, const std::string& text)
{
    putU32(out, uint32_t(text.size()));
    out += text;
}

void putWide(std::string& out, const std::wstring& text)
{
    putU32(out, uint32_t(text.size()));
    for (wchar_t unit : text) {
        const uint32_t u = uint32_t(unit) & 0xFFFF;
        out += char(u & 0xFF);
        out += char(u >> 8);
    }
}

// An attribute value as it must stand between double quotes so that a parser
// gives back the same units: the five entities, the three white-space
// characters that attribute normalisation would turn into spaces as
// character references, and characters XML cannot carry at all dropped.
std::string attributeText(const std::wstring& value)
{
    const std::wstring escaped = escapeXml(value);
    std::wstring out;
    out.reserve(escaped.size());
    for (wchar_t unit : escaped) {
        const uint32_t u = uint32_t(unit) & 0xFFFF;
        if (u == '\t')
            out += L"&#9;";
        else if (u == '\n')
            out += L"&#10;";
        else if (u == '\r')
            out += L"&#13;";
        else if (u >= 0x20 && u != 0xFFFE && u != 0xFFFF)
            out += wchar_t(u);
    }
    // Surrogate pairs become one 4-byte sequence (a lone one U+FFFD), the
    // only UTF-8 a parser accepts.
    return toUtf8(out);
}

bool writeAll(iFile* file, const std::string& bytes)
{
    return file->write(bytes.data(), uint32_t(bytes.size())) == bytes.size();
}

iFile* createUserFile(const std::string& path)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        return nullptr;
    try {
        return files->createFile(path, true);
    } catch (const std::string& message) {
        log("(EE) Cannot create file %s: %s", path.c_str(), message.c_str());
    } catch (const std::wstring& message) {
        log("(EE) Cannot create file %s: %s", path.c_str(), toUtf8(message).c_str());
    }
    return nullptr;
}

void forgetCached(const std::string& path)
{
    if (iResourceManager* resources = iResourceManager::getInstance())
        resources->forget(path);
}

} // namespace

size_t cXML::parseBinary(cXML& node, const char* data, size_t size, bool top, std::string& error)
{
    struct sReader {
        const unsigned char* bytes;
        size_t size;
        size_t pos;
        std::string& error;

        size_t left() const { return size - pos; }

        bool fail(const char* reason)
        {
            error = std::string(reason) + " at byte " + std::to_string(pos);
            return false;
        }

        bool u32(uint32_t& value)
        {
            if (left() < 4)
                return fail("Unexpected end of source");
            value = uint32_t(bytes[pos]) | uint32_t(bytes[pos + 1]) << 8 | uint32_t(bytes[pos + 2]) << 16
                | uint32_t(bytes[pos + 3]) << 24;
            pos += 4;
            return true;
        }

        bool narrow(std::string& text)
        {
            uint32_t count = 0;
            if (!u32(count))
                return false;
            if (count > left())
                return fail("Unexpected end of source");
            text.assign(reinterpret_cast<const char*>(bytes + pos), count);
            pos += count;
            return true;
        }

        bool wide(std::wstring& text)
        {
            uint32_t count = 0;
            if (!u32(count))
                return false;
            if (count > left() / 2)
                return fail("Unexpected end of source");
            text.resize(count);
            for (uint32_t i = 0; i < count; ++i, pos += 2)
                text[i] = wchar_t(uint32_t(bytes[pos]) | uint32_t(bytes[pos + 1]) << 8);
            return true;
        }

        bool readNode(cXML& target, size_t depth)
        {
            uint32_t attributes = 0;
            if (!u32(attributes))
                return false;
            if (attributes > left() / kMinAttributeBytes)
                return fail("Unexpected end of source (attribute count)");
            // Added in file order and sorted once; of equal names the first
            // counts.
            auto& entries = target.m_attributes.m_entries;
            entries.reserve(entries.size() + attributes);
            for (uint32_t i = 0; i < attributes; ++i) {
                std::string name;
                std::wstring value;
                const bool read = narrow(name) && wide(value);
                if (read)
                    entries.emplace_back(std::move(name), std::move(value));
                if (!read || i + 1 == attributes)
                    target.m_attributes.normalize(true);
                if (!read)
                    return false;
            }
            uint32_t children = 0;
            if (!u32(children))
                return false;
            if (children > left() / kMinChildBytes)
                return fail("Unexpected end of source (child count)");
            if (children > 0 && depth + 1 >= kMaxDepth)
                return fail("Elements nested too deep");
            // Appended in file order and sorted once, even when the data
            // breaks off.
            bool read = true;
            for (uint32_t i = 0; read && i < children; ++i) {
                std::string tag;
                read = narrow(tag) && readNode(*target.appendChild(tag), depth + 1);
            }
            if (target.m_childrenUnsorted)
                target.sortChildren();
            return read && wide(target.m_text);
        }
    };

    if (!data || size == 0 || (top && data[0] != '>')) {
        error = "Not a binary XML document";
        return 0;
    }
    sReader reader {reinterpret_cast<const unsigned char*>(data), size, top ? size_t(1) : size_t(0), error};
    if (!reader.readNode(node, 0))
        return 0;
    return reader.pos;
}

void cXML::writeBinary(std::string& out, bool top) const
{
    if (top)
        out += '>';
    putU32(out, uint32_t(m_attributes.size()));
    for (const auto& [name, value] : m_attributes) {
        putNarrow(out, name);
        putWide(out, value);
    }
    putU32(out, uint32_t(m_children.size()));
    for (const auto& [tag, child] : m_children) {
        putNarrow(out, tag);
        static_cast<const cXML*>(child.get())->writeBinary(out, false);
    }
    putWide(out, m_text);
}

bool cXML::writeBinary(iFile* file, bool top) const
{
    if (!file)
        return false;
    std::string bytes;
    writeBinary(bytes, top);
    return writeAll(file, bytes);
}

bool cXML::saveBinary(const std::string& path) const
{
    std::unique_ptr<iFile> file(createUserFile(path));
    if (!file)
        return false;
    const bool written = writeBinary(file.get(), true);
    file->close();
    return written;
}

void cXML::write(std::string& out, int depth, const std::string& name) const
{
    if (depth < 0) {
        assertReport(false, "_level >= 0", __FILE__, __LINE__);
        return;
    }
    if (depth == 0)
        out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + name;
    for (const auto& [key, value] : m_attributes)
        out += " " + key + "=\"" + attributeText(value) + "\"";
    if (m_children.empty()) {
        out += "/>\n";
        return;
    }
    out += ">\n";
    const std::string indent(size_t(depth + 1) * 4, ' ');
    for (const auto& [tag, child] : m_children) {
        out += indent + "<" + tag;
        static_cast<const cXML*>(child.get())->write(out, depth + 1, tag);
    }
    out += std::string(size_t(depth) * 4, ' ') + "</" + name + ">\n";
}

bool cXML::write(iFile* file, int depth, const std::string& name) const
{
    if (!file)
        return false;
    std::string text;
    write(text, depth, name);
    return writeAll(file, text);
}

bool cXML::save(const std::string& path) const
{
    forgetCached(path);
    std::unique_ptr<iFile> file(createUserFile(path));
    if (!file)
        return false;
    const bool written = write(file.get(), 0, "root");
    forgetCached(path);
    file.reset();
    return written;
}

} // namespace Engine
