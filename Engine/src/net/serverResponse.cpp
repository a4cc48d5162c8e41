#include "serverResponse.h"

#include "log.h"

#include <rapidjson/error/en.h>

namespace Engine {

bool isValidServerResponse(std::vector<char>& body, rapidjson::Document& doc)
{
    // The in-place parse needs a terminator; shrinking afterwards keeps the
    // buffer, so the document's strings stay valid while the body lives.
    const size_t size = body.size();
    body.push_back('\0');
    doc.ParseInsitu(body.data());
    if (doc.HasParseError()) {
        log("JSON parse error:%s", rapidjson::GetParseError_En(doc.GetParseError()));
        body.resize(size);
        return false;
    }
    if (doc.IsObject() && doc.HasMember("errorCode")) {
        log("Srv response error:%s", body.data());
        body.resize(size);
        return false;
    }
    body.resize(size);
    return true;
}

} // namespace Engine
