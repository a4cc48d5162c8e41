// Text documents and the copy/remove directives.
//
// expat reads the whole buffer in one final call through its UTF-8 interface
// (any encoding it detects on input); names stay UTF-8 and values and
// character data become UTF-16 units. The element handlers build the tree on
// the document node; the parse context holds a stack of open elements: the
// node (null for an element being skipped), the run of same-named child
// elements started so far, and its character data not yet converted.
//
// Loading cost: an element's children are appended in document order and
// sorted once, stably, when it closes (if they came out of name order); its
// attributes are added in one go and sorted once; its character data, which
// expat hands over in pieces, is converted once when it closes. The stack's
// entries are reused, so their buffers keep their capacity.
//
// Inheritance: an element with copy="[file]|path" starts as a deep copy of
// another element, of this document (only what precedes it exists yet) or of
// another file obtained through the document source. Elements written inside
// a copied element merge with its inherited children of the same tag name by
// their position in the current run of that name; a run restarts after an
// element of another name. remove="" drops every child of that name when its
// position has a match.
//
// A copy never recurses into a document that is still being built (a cycle
// of files) or into an element that encloses the copying one: such a source
// is treated as missing and logged. Nesting deeper than kMaxDepth aborts the
// parse, so that no recursive walk over a tree can exhaust the stack.
#include "cXML.h"

#include "iFile.h"
#include "iFileManager.h"
#include "iResourceManager.h"
#include "log.h"
#include "platformHelpers.h"
#include "textUtils.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <tuple>

namespace Engine {

struct cXML::sParseContext {
    struct sOpen {
        cXML* node = nullptr;
        std::string runTag; // tag of the current run of same-named children
        int32_t runLength = 0;
        std::string text;   // UTF-8, not yet added to the node's text
    };

    XML_Parser parser = nullptr;
    std::string abortReason;
    size_t copiedNodes = 0;
    std::vector<sOpen> stack; // entries [0, depth) are open
    size_t depth = 0;
    std::vector<const char**> attributes; // scratch of the element starting

    sOpen& push(cXML* node)
    {
        if (depth == stack.size())
            stack.emplace_back();
        sOpen& open = stack[depth++];
        open.node = node;
        open.runTag.clear();
        open.runLength = 0;
        open.text.clear();
        return open;
    }
};

namespace {

constexpr size_t kMaxDepth = 256;
// Copies can double a document with every line of text; this many copied
// nodes in one document is far beyond any data and stops the parse.
constexpr size_t kMaxCopiedNodes = size_t(1) << 18;

struct sTreeSize {
    size_t nodes = 0;
    size_t depth = 0;
};

sTreeSize measure(const iXML& node)
{
    sTreeSize size {1, 1};
    for (const auto& entry : node.getChildrenMap()) {
        const sTreeSize child = measure(*entry.second);
        size.nodes += child.nodes;
        size.depth = std::max(size.depth, child.depth + 1);
    }
    return size;
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// Lower-case paths of the documents whose text is being parsed right now.
std::set<std::string>& documentsInProgress()
{
    static std::set<std::string> paths;
    return paths;
}

class cInProgressGuard {
public:
    explicit cInProgressGuard(const std::string& path)
    {
        if (!path.empty())
            m_inserted = documentsInProgress().insert(lowerAscii(path));
    }
    ~cInProgressGuard()
    {
        if (m_inserted.second)
            documentsInProgress().erase(m_inserted.first);
    }
    cInProgressGuard(const cInProgressGuard&) = delete;
    cInProgressGuard& operator=(const cInProgressGuard&) = delete;

private:
    std::pair<std::set<std::string>::iterator, bool> m_inserted {{}, false};
};

cXML::FileReader& fileReader()
{
    static cXML::FileReader reader;
    return reader;
}

cXML::DocumentSource& documentSource()
{
    static cXML::DocumentSource source;
    return source;
}

bool readThroughFileManager(const std::string& path, std::string& bytes)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        return false;
    std::unique_ptr<iFile> file(files->openFile(path, GENERIC_READ));
    if (!file)
        return false;
    const int32_t size = file->getSize();
    bytes.assign(size > 0 ? size_t(size) : 0, '\0');
    if (size > 0)
        bytes.resize(file->read(bytes.data(), uint32_t(size)));
    return true;
}

bool readFile(const std::string& path, std::string& bytes)
{
    if (fileReader())
        return fileReader()(path, bytes);
    return readThroughFileManager(path, bytes);
}

iXML* findDocument(const std::string& path)
{
    if (documentSource())
        return documentSource()(path);
    iResourceManager* resources = iResourceManager::getInstance();
    return resources ? resources->getXML(path) : nullptr;
}

void appendAscii(std::wstring& out, const char* text, size_t length)
{
    const size_t start = out.size();
    out.resize(start + length);
    wchar_t* dst = out.data() + start;
    for (size_t i = 0; i < length; ++i)
        dst[i] = wchar_t(text[i]);
}

// fromUtf8 with a fast path for ASCII, which most names and values are.
void appendUtf8(std::wstring& out, const char* text, size_t length)
{
    size_t ascii = 0;
    while (ascii < length && static_cast<unsigned char>(text[ascii]) - 1u < 0x7Fu)
        ++ascii;
    if (ascii == length)
        appendAscii(out, text, length);
    else
        out += fromUtf8(std::string(text, length));
}

// The same for a zero-terminated value.
void assignUtf8(std::wstring& out, const char* text)
{
    size_t length = 0;
    unsigned char high = 0;
    for (; text[length]; ++length)
        high |= static_cast<unsigned char>(text[length]);
    if (high < 0x80)
        appendAscii(out, text, length);
    else
        out = fromUtf8(text);
}

std::vector<std::string> splitNodePath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!part.empty())
                parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(std::move(part));
    return parts;
}

} // namespace

struct sXMLHandlers {
    static void XMLCALL start(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        auto* document = static_cast<cXML*>(user);
        guarded(document, [&] { document->onElementStart(name, attributes); });
    }

    static void XMLCALL end(void* user, const XML_Char*)
    {
        auto* document = static_cast<cXML*>(user);
        guarded(document, [&] { document->onElementEnd(); });
    }

    static void XMLCALL characters(void* user, const XML_Char* text, int length)
    {
        auto* document = static_cast<cXML*>(user);
        guarded(document, [&] { document->onCharacterData(text, length); });
    }

    // Nothing may unwind through expat's C frames: a failure inside a handler
    // (a copy source that throws, memory) stops the parse with its reason.
    template <class F>
    static void guarded(cXML* document, F&& handler)
    {
        cXML::sParseContext* context = document->m_parser;
        try {
            handler();
        } catch (const char* message) {
            abort(context, message ? message : "exception");
        } catch (const std::string& message) {
            abort(context, message);
        } catch (const std::exception& e) {
            abort(context, e.what());
        } catch (...) {
            abort(context, "exception");
        }
    }

    static void abort(cXML::sParseContext* context, const std::string& reason)
    {
        if (context->abortReason.empty())
            context->abortReason = reason;
        XML_StopParser(context->parser, XML_FALSE);
    }
};

cXML::cXML(const std::string& path)
    : cResource(path)
{
    loadFromPath(path);
}

cXML::cXML(iFile* file, const std::string& name)
    : cResource(name)
{
    cInProgressGuard guard(name);
    if (!parse(file, getLastError()))
        throw std::string(getLastError());
}

void cXML::loadFromPath(const std::string& path)
{
    cInProgressGuard guard(path);
    std::string bytes;
    if (!readFile(path, bytes)) {
        logString(("Cannot open file. Filename: " + path).c_str());
        return;
    }
    std::string& error = getLastError();
    if (!parseBuffer(bytes.data(), bytes.size(), error)) {
        error += ", filename: " + path;
        log("(EE) XML error: %s.", error.c_str());
    }
}

bool cXML::parse(iFile* file, std::string& error)
{
    getLastError().clear();
    if (!file) {
        error = "file object is null";
        return false;
    }
    const int32_t size = file->getSize();
    if (size <= 0)
        return true;
    std::string bytes(size_t(size), '\0');
    bytes.resize(file->read(bytes.data(), uint32_t(size)));
    return parseBuffer(bytes.data(), bytes.size(), error);
}

bool cXML::parseBuffer(const char* data, size_t size, std::string& error)
{
    getLastError().clear();
    if (!data || size == 0)
        return true;
    if (data[0] == '>')
        return parseBinary(*this, data, size, true, error) != 0;
    return parseText(data, size, error);
}

bool cXML::parseText(const char* data, size_t size, std::string& error)
{
    if (!data || size == 0)
        return true;
    if (size > size_t(INT_MAX)) {
        error = "document too large line 1 char 0";
        return false;
    }
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser) {
        error = "out of memory line 1 char 0";
        return false;
    }
    sParseContext context;
    context.parser = parser.get();
    m_parser = &context;
    XML_SetUserData(parser.get(), this);
    XML_SetElementHandler(parser.get(), &sXMLHandlers::start, &sXMLHandlers::end);
    XML_SetCharacterDataHandler(parser.get(), &sXMLHandlers::characters);

    const bool ok = XML_Parse(parser.get(), data, int(size), XML_TRUE) == XML_STATUS_OK;
    // After an error the elements still open keep what was read, in order.
    while (context.depth > 0)
        onElementEnd();
    if (!ok) {
        std::string message = context.abortReason;
        if (message.empty()) {
            const XML_LChar* text = XML_ErrorString(XML_GetErrorCode(parser.get()));
            message = text ? text : "unknown error";
        }
        error = message + " line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + " char "
            + std::to_string(XML_GetCurrentColumnNumber(parser.get()));
    }
    m_parser = nullptr;
    return ok;
}

void cXML::onCharacterData(const char* text, int length)
{
    if (length <= 0)
        return;
    sParseContext& context = *m_parser;
    if (context.depth == 0) {
        appendUtf8(m_text, text, size_t(length));
        return;
    }
    sParseContext::sOpen& open = context.stack[context.depth - 1];
    if (open.node)
        open.text.append(text, size_t(length));
}

void cXML::onElementEnd()
{
    sParseContext& context = *m_parser;
    if (context.depth == 0)
        return;
    sParseContext::sOpen& open = context.stack[--context.depth];
    cXML* node = open.node;
    if (!node)
        return;
    if (!open.text.empty()) {
        // fromUtf8 stops at a zero byte; expat never hands one over.
        appendUtf8(node->m_text, open.text.data(), open.text.size());
        open.text.clear();
    }
    if (node->m_childrenUnsorted)
        node->sortChildren();
}

void cXML::onElementStart(const char* tagName, const char** attributes)
{
    sParseContext* context = m_parser;
    if (context->depth >= kMaxDepth) {
        sXMLHandlers::abort(context, "elements nested too deep");
        return;
    }
    cXML* parent = nullptr;
    if (context->depth > 0) {
        sParseContext::sOpen& open = context->stack[context->depth - 1];
        parent = open.node;
        if (!parent) {
            context->push(nullptr);
            return;
        }
    }

    // The element's own attributes in name order (strcmp compares bytes as
    // unsigned values, as the attribute set does); few enough for an
    // insertion sort of pointers.
    const char* copyDirective = nullptr;
    bool removing = false;
    std::vector<const char**>& own = context->attributes;
    own.clear();
    for (const char** a = attributes; a && a[0]; a += 2) {
        if (a[0][0] == 'c' && std::strcmp(a[0], "copy") == 0) {
            copyDirective = a[1];
        } else if (a[0][0] == 'r' && std::strcmp(a[0], "remove") == 0) {
            removing = true;
        } else {
            size_t i = own.size();
            own.push_back(a);
            for (; i > 0 && std::strcmp(own[i - 1][0], a[0]) > 0; --i)
                own[i] = own[i - 1];
            own[i] = a;
        }
    }

    cXML* node = this;
    if (parent) {
        const std::string_view name(tagName);
        sParseContext::sOpen& run = context->stack[context->depth - 1];
        if (run.runLength > 0 && std::string_view(run.runTag) == name) {
            ++run.runLength;
        } else {
            run.runTag = name;
            run.runLength = 1;
        }
        const int32_t position = run.runLength - 1;
        node = nullptr;
        if (parent->m_inherited) {
            cXML* match = nullptr;
            int32_t i = 0;
            // Document order among that name, sorted or not.
            for (const auto& [tag, child] : parent->m_children) {
                if (tag != name)
                    continue;
                if (i++ == position) {
                    match = static_cast<cXML*>(child.get());
                    break;
                }
            }
            if (removing) {
                if (match) {
                    auto& entries = parent->m_children.m_entries;
                    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                                 [name](const auto& entry) { return entry.first == name; }),
                                  entries.end());
                }
                --run.runLength;
                context->push(nullptr);
                return;
            }
            node = match;
        }
        if (!node)
            node = parent->appendChild(name);
    }

    if (copyDirective)
        applyCopy(node, copyDirective);

    if (!own.empty()) {
        // After any copied ones; an attribute written here replaces a copied
        // one of the same name.
        auto& entries = node->m_attributes.m_entries;
        const bool hadAttributes = !entries.empty();
        entries.reserve(entries.size() + own.size());
        for (const char** a : own) {
            auto& entry = entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(a[0]),
                                               std::forward_as_tuple());
            assignUtf8(entry.second, a[1]);
        }
        if (hadAttributes)
            node->m_attributes.normalize(false);
    }
    context->push(node);
}

void cXML::applyCopy(cXML* node, const std::string& directive)
{
    const size_t bar = directive.find('|');
    const std::string file = bar == std::string::npos ? std::string() : directive.substr(0, bar);
    const std::string nodePath = bar == std::string::npos ? directive : directive.substr(bar + 1);

    const iXML* source = this;
    if (!file.empty()) {
        if (documentsInProgress().count(lowerAscii(file))) {
            log("(EE) XML copy \"%s\": \"%s\" is still being loaded (a copy cycle); nothing copied.", directive.c_str(),
                file.c_str());
            return;
        }
        source = findDocument(file);
    }
    for (const std::string& part : splitNodePath(nodePath)) {
        if (!source)
            break;
        iXML* child = nullptr;
        source = source->getChild(part, child) ? child : nullptr;
    }
    const auto* sourceNode = dynamic_cast<const cXML*>(source);
    if (!sourceNode) {
        assertReport(false, "currrentXML", __FILE__, __LINE__);
        log("(EE) XML copy source \"%s\" not found; nothing copied.", directive.c_str());
        return;
    }
    sParseContext* context = m_parser;
    bool encloses = sourceNode == node;
    for (size_t i = 0; i < context->depth; ++i)
        encloses = encloses || context->stack[i].node == sourceNode;
    if (encloses) {
        log("(EE) XML copy \"%s\" names the copying element or one that encloses it; nothing copied.", directive.c_str());
        return;
    }
    // Every tree the parser builds stays within kMaxDepth, so the walks over
    // it (copy, writers, destruction) cannot exhaust the stack.
    const sTreeSize size = measure(*sourceNode);
    context->copiedNodes += size.nodes;
    if (context->depth + size.depth > kMaxDepth) {
        sXMLHandlers::abort(context, "elements nested too deep");
        return;
    }
    if (context->copiedNodes > kMaxCopiedNodes) {
        sXMLHandlers::abort(context, "too many copied elements");
        return;
    }
    node->copyFrom(*sourceNode);
}

cXML::FileReader cXML::setFileReader(FileReader reader)
{
    FileReader previous = std::move(fileReader());
    fileReader() = std::move(reader);
    return previous;
}

cXML::DocumentSource cXML::setDocumentSource(DocumentSource source)
{
    DocumentSource previous = std::move(documentSource());
    documentSource() = std::move(source);
    return previous;
}

} // namespace Engine
