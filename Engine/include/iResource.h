#pragma once

#include <string>

namespace Engine {

// Kind numbers answered by getType. Resource logs and callers rely on them,
// so they never change; there is no kind 7.
enum eResourceType : int {
    RESOURCE_TEXTURE = 0,
    RESOURCE_XML = 1,
    RESOURCE_FONT = 2,
    RESOURCE_SHADER = 3,
    RESOURCE_SOUND = 4,
    RESOURCE_MESH = 5,
    RESOURCE_ANIMATION = 6,
    RESOURCE_OTHER = 8,
};

// Anything the resource manager loads by path and shares. The manager owns
// every cached resource; a holder gives its use back with release() and, only
// when that returns true, deletes the resource (or asks the manager to).
class iResource {
public:
    virtual ~iResource() = default;

    virtual int getType() const = 0;
    // Drop and re-create what lives on the device or came from the file.
    virtual void unload() = 0;
    virtual void reload() = 0;
    // One more user; returns this resource so a call can be chained.
    virtual iResource* addRef() = 0;
    // One user less; true when nobody uses it any more (count <= 0). It does
    // not delete anything: that is the holder's decision.
    virtual bool release() = 0;
    virtual bool isUsed() const = 0;
    virtual const std::string& getName() const = 0;
};

} // namespace Engine
