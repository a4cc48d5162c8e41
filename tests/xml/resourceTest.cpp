/*
 * Checks the use count of a resource and the hook that its destructor calls.
 */
#include "cResource.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

class cTestResource : public cResource {
public:
    explicit cTestResource(const std::string& name) : cResource(name) {}
    int getType() const override { return RESOURCE_SOUND; }
};

std::vector<iResource*> g_forgotten;
void recordForget(iResource* resource) { g_forgotten.push_back(resource); }

} // namespace

// The count starts at 1, and release returns true once it is 0 or lower. It runs 1, 2, 1, 0, -1
// and back to 0, so one addRef after an extra release does not make the resource used again.
TEST(Resource, UseCountIsNotHeldAtZero)
{
    cTestResource r("sounds/a.ogg");
    EXPECT_EQ(r.getName(), "sounds/a.ogg");
    EXPECT_EQ(r.getUseCount(), 1);
    EXPECT_TRUE(r.isUsed());
    EXPECT_EQ(r.addRef(), &r);
    EXPECT_EQ(r.getUseCount(), 2);
    EXPECT_FALSE(r.release());
    EXPECT_TRUE(r.release());
    EXPECT_FALSE(r.isUsed());
    EXPECT_TRUE(r.release());
    EXPECT_EQ(r.getUseCount(), -1);
    r.addRef();
    EXPECT_EQ(r.getUseCount(), 0);
    EXPECT_FALSE(r.isUsed());
}

// Only second is deleted while the hook is installed. first dies after the previous hook is back,
// so the list stays at one entry. The recorded pointer is compared but not followed, as its object
// is gone.
TEST(Resource, DestructorTellsTheInstalledHookOnly)
{
    g_forgotten.clear();
    auto* first = new cTestResource("a");
    const cResource::ForgetHook previous = cResource::setForgetHook(&recordForget);
    auto* second = new cTestResource("b");
    delete second;
    ASSERT_EQ(g_forgotten.size(), 1u);
    EXPECT_EQ(g_forgotten[0], static_cast<iResource*>(second));

    cResource::setForgetHook(previous);
    delete first;
    EXPECT_EQ(g_forgotten.size(), 1u);
}
