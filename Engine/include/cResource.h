#pragma once

#include "iResource.h"

#include <cstdint>
#include <string>

// Base of every resource kind: the name (the lower-case path for resources the
// manager creates, empty for XML nodes below a document) and the use count,
// which is 1 from construction.
//
// Forget hook. A resource deleted by any owner must leave the resource
// manager's tables, but the manager is built on top of this class. So the
// destructor calls a plain function pointer instead of the manager itself:
//   - the resource manager installs it in its constructor with
//     cResource::setForgetHook(&fn), where fn(r) calls its forgetResource(r);
//   - it installs nullptr again at the end of its destructor, after it has
//     deleted the resources it still holds (those deletions must still reach
//     forgetResource so the manager's own loop terminates).
// With no hook installed (no manager, or after the manager is gone) the
// destructor calls nothing.
namespace Engine {

class cResource : public iResource {
public:
    using ForgetHook = void (*)(iResource* resource);

    explicit cResource(const std::string& name);
    ~cResource() override;

    cResource(const cResource&) = delete;
    cResource& operator=(const cResource&) = delete;

    void unload() override {}
    void reload() override {}
    iResource* addRef() override;
    // The count is not held at 0: a release on 0 makes it -1 and is true again.
    bool release() override;
    bool isUsed() const override;
    const std::string& getName() const override;

    int32_t getUseCount() const { return m_use_count; }

    // Returns the hook that was installed before.
    static ForgetHook setForgetHook(ForgetHook hook);

protected:
    int32_t m_use_count = 1;
    std::string m_name;
};

} // namespace Engine
