#pragma once

#include "iResource.h"

namespace Engine {

// One use of a resource taken or given back; the last use deletes it (its
// destructor makes the resource manager forget it).
template <class T>
T* takeUse(T* resource)
{
    if (resource)
        resource->addRef();
    return resource;
}

inline void giveBack(iResource* resource)
{
    if (resource && resource->release())
        delete resource;
}

} // namespace Engine
