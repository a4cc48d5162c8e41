/*
 * Helpers for the XML tests: a printer that turns a tree into one comparable string, an in-memory
 * stream, a log recorder and an in-memory source of documents. The recorder and the document
 * source install hooks that are global to the engine and put the former ones back in their
 * destructors. Such objects must therefore end in the reverse order of their creation.
 */
#pragma once

#include "cXML.h"
#include "iFile.h"
#include "log.h"
#include "textUtils.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xmltest {

// A compact, order-preserving picture of a tree: attributes in map order,
// children in children order, texts only when asked for.
//   {a=1,b=2}[item{id=1},item{id=2}[sub]]
inline std::string describe(const Engine::iXML& node, bool withText = false)
{
    std::string out;
    if (node.getAttributeCount() > 0) {
        out += "{";
        bool first = true;
        for (const auto& [name, value] : node.getAttributes()) {
            out += (first ? "" : ",") + name + "=" + Engine::toUtf8(value);
            first = false;
        }
        out += "}";
    }
    if (withText && !node.getWString().empty())
        out += "'" + Engine::toUtf8(node.getWString()) + "'";
    if (node.getChildCount() > 0) {
        out += "[";
        bool first = true;
        for (const auto& [tag, child] : node.getChildrenMap()) {
            out += (first ? "" : ",") + tag + describe(*child, withText);
            first = false;
        }
        out += "]";
    }
    return out;
}

// A read-only stream over bytes in memory.
class cBytesFile : public Engine::iFile {
public:
    explicit cBytesFile(std::string bytes) : m_bytes(std::move(bytes)) {}
    int32_t getSize() override { return int32_t(m_bytes.size()); }
    // Seeking fails, so a reader has to take the bytes front to back.
    int32_t seek(int32_t, int) override { return -1; }
    uint32_t read(void* buffer, uint32_t count) override
    {
        // Cuts the request to what is left. With 5 bytes and requests of 3, the calls return 3, 2
        // and then 0 at the end.
        const size_t n = std::min<size_t>(count, m_bytes.size() - m_pos);
        m_bytes.copy(static_cast<char*>(buffer), n, m_pos);
        m_pos += n;
        return uint32_t(n);
    }
    uint32_t write(const void*, uint32_t) override { return 0; }
    void close() override {}

private:
    std::string m_bytes;
    size_t m_pos = 0;
};

// Captures log lines for the lifetime of the object.
class cLogCapture {
public:
    cLogCapture()
    {
        // The line is a view, so it is copied into a string before the call returns. The sink
        // holds this, so the object must stay at its address while installed.
        m_previous = Engine::setLogSink([this](std::string_view, std::string_view line) { m_lines.emplace_back(line); });
    }
    ~cLogCapture() { Engine::setLogSink(std::move(m_previous)); }

    bool contains(const std::string& part) const
    {
        for (const auto& line : m_lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::string all() const
    {
        std::string out;
        for (const auto& line : m_lines)
            out += line + "\n";
        return out;
    }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
    Engine::LogSink m_previous;
};

// Files and a document cache standing in for the file and resource managers:
// documents are created on first request by path (lower-cased) and kept.
class cDocumentWorld {
public:
    cDocumentWorld()
    {
        m_previousReader = Engine::cXML::setFileReader([this](const std::string& path, std::string& bytes) {
            // Looks the path up exactly as given, case included.
            const auto it = files.find(path);
            if (it == files.end())
                return false;
            bytes = it->second;
            return true;
        });
        m_previousSource = Engine::cXML::setDocumentSource([this](const std::string& path) -> Engine::iXML* {
            // Counts under the path as asked for, before lower-casing: A.xml and a.xml get two
            // counters but share one document.
            ++requests[path];
            std::string key = path;
            for (char& c : key)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            auto it = cache.find(key);
            if (it == cache.end())
                it = cache.emplace(key, std::make_unique<Engine::cXML>(key)).first;
            // The cache keeps ownership; the pointer is good until the entry is erased or this
            // object ends.
            return it->second.get();
        });
    }
    ~cDocumentWorld()
    {
        // Documents go first, while both hooks still work. The hooks must then be replaced before
        // the maps they use are destroyed.
        cache.clear();
        Engine::cXML::setFileReader(std::move(m_previousReader));
        Engine::cXML::setDocumentSource(std::move(m_previousSource));
    }

    std::map<std::string, std::string> files;
    std::map<std::string, std::unique_ptr<Engine::cXML>> cache;
    std::map<std::string, int> requests;

private:
    Engine::cXML::FileReader m_previousReader;
    Engine::cXML::DocumentSource m_previousSource;
};

} // namespace xmltest
