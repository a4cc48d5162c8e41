/*
 * Checks a base class that keeps one global pointer per interface type, set while an object is
 * constructed and cleared when it is destroyed. A second object of the same interface throws a
 * text instead of replacing the first. Scopes and unique_ptr control the lifetimes, and each test
 * has to leave the pointers empty for the next.
 */
#include "cSingleton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Engine::cSingleton;

namespace {

class iService : public cSingleton<iService> {
public:
    ~iService() override = default;
};
class cService : public iService {};

class iGraphicsLike : public cSingleton<iGraphicsLike> {
public:
    ~iGraphicsLike() override = default;
};
class iCreatorLike : public cSingleton<iCreatorLike> {
public:
    ~iCreatorLike() override = default;
};
// Has two singleton bases, each with its own pointer to its own part of the object.
class cBoth : public iGraphicsLike, public iCreatorLike {};

// Returns the thrown text, or null when nothing was thrown. Exceptions of another type pass
// through. The pointer stays valid only if the text outlives the throw, as a string literal does.
const char* thrownText(const std::function<void()>& make)
{
    try {
        make();
    } catch (const char* text) {
        return text;
    }
    return nullptr;
}

} // namespace

TEST(Singleton, LivesExactlyAsLongAsItsObject)
{
    EXPECT_EQ(iService::getInstance(), nullptr);
    {
        auto first = std::make_unique<cService>();
        EXPECT_EQ(iService::getInstance(), first.get());
    }
    EXPECT_EQ(iService::getInstance(), nullptr);
    auto again = std::make_unique<cService>();
    EXPECT_EQ(iService::getInstance(), again.get());
}

TEST(Singleton, SecondObjectThrowsAndFirstStaysRegistered)
{
    auto first = std::make_unique<cService>();
    const char* text = thrownText([] { cService second; });
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Object already exist.");
    // The failed construction must not clear the pointer on its way out.
    EXPECT_EQ(iService::getInstance(), first.get());
}

TEST(Singleton, TwoInterfacesOfOneObjectFillBothPointers)
{
    {
        cBoth both;
        EXPECT_EQ(iGraphicsLike::getInstance(), static_cast<iGraphicsLike*>(&both));
        EXPECT_EQ(iCreatorLike::getInstance(), static_cast<iCreatorLike*>(&both));
        // Bases are built in declaration order, so iGraphicsLike throws before iCreatorLike is
        // started. Both pointers must still refer to the first object.
        const char* text = thrownText([] { cBoth second; });
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "Object already exist.");
        EXPECT_EQ(iGraphicsLike::getInstance(), static_cast<iGraphicsLike*>(&both));
        EXPECT_EQ(iCreatorLike::getInstance(), static_cast<iCreatorLike*>(&both));
    }
    EXPECT_EQ(iGraphicsLike::getInstance(), nullptr);
    EXPECT_EQ(iCreatorLike::getInstance(), nullptr);
}
