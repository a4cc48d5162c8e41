/*
 * Counts the uses of a named resource and tells one shared hook when such an object is destroyed.
 * release() only reports that the count has reached zero; the deleting is left to the caller.
 */
#include "cResource.h"

namespace Engine {
namespace {

cResource::ForgetHook g_forgetHook = nullptr;

} // namespace

cResource::cResource(const std::string& name)
    : m_name(name)
{
}

cResource::~cResource()
{
    if (g_forgetHook)
        g_forgetHook(this);
}

iResource* cResource::addRef()
{
    ++m_use_count;
    return this;
}

bool cResource::release()
{
    --m_use_count;
    return m_use_count <= 0;
}

bool cResource::isUsed() const
{
    return m_use_count > 0;
}

const std::string& cResource::getName() const
{
    return m_name;
}

cResource::ForgetHook cResource::setForgetHook(ForgetHook hook)
{
    ForgetHook previous = g_forgetHook;
    g_forgetHook = hook;
    return previous;
}

} // namespace Engine
